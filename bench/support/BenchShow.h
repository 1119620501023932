#pragma once
// The show the plan benchmarks draw: products of 20 models spread over the
// visible part of a 1600 x 900 plan, a site picture, and camera actions
// wandering over the site. Every benchmark takes its numbers from the same
// seeded sequence, so runs and benchmarks compare like with like.

#include <QApplication>
#include <QImage>
#include <QString>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Project.h"

namespace bench_show {

constexpr double kPi = 3.14159265358979323846;

// One application object per benchmark program, made on first use.
inline void EnsureApplication(const char* programName) {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[64] = {};
  if (!name[0]) qstrncpy(name, programName, sizeof name);
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// A linear congruential sequence in [0, 1): cheap, and the same everywhere.
class Random {
 public:
  double Next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return double(seed_ >> 8) / double(1u << 24);
  }

 private:
  uint32_t seed_ = 2024;
};

// `products` shells of 20 models over 300 x 160 m, and the site picture.
inline void AddProductsAndSite(skylance::Project& project, int products, Random& random) {
  std::vector<skylance::ShellModel*> models;
  for (int m = 0; m < 20; ++m)
    models.push_back(project.AddModel(QString("Model %1").arg(m), RGBColor(uint8_t(m * 12), 80, 160)));
  for (int i = 0; i < products; ++i) {
    const double x = (random.Next() - 0.5) * 300, y = (random.Next() - 0.5) * 160;
    const double tilt = (random.Next() - 0.5) * kPi / 1.5, rotation = random.Next() * 2 * kPi;
    project.AddShell(models[size_t(i) % models.size()], x, y, tilt, rotation);
  }
  skylance::SiteSettings site;
  site.PictureWidth = 400;
  site.PictureHeight = 300;
  QImage picture(800, 600, QImage::Format_RGB32);
  picture.fill(QColor(90, 140, 90));
  project.SetSite(site, picture);
}

// `count` move actions a second apart, a tenth of them far off the view.
template <class ActionList, class Action, class Pose>
void AddWanderingActions(ActionList& actions, int count, Random& random) {
  for (int i = 0; i < count; ++i) {
    auto a = std::make_unique<Action>();
    a->Caption = QStringLiteral("Действие %1").arg(i);
    a->Time = i * 1000;
    a->Duration = 5000;
    const double spread = i % 10 == 0 ? 1200 : 300;
    const float x = float((random.Next() - 0.5) * spread);
    const float z = float((random.Next() - 0.5) * spread * 0.55);
    const double angle = random.Next() * 2 * kPi;
    a->Params.asSetPos = Pose{{x, 20, z}, {x + float(30 * std::cos(angle)), 2, z + float(30 * std::sin(angle))}};
    actions.Add(std::move(a));
  }
}

}  // namespace bench_show
