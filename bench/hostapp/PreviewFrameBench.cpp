// One frame of the host's 3D preview, 1 400 x 860, painted into its window as
// the window system asks: a show of the demo's models and picture with
// `shells` shells spread over the site.
//
// What a frame is here: in BM_PreviewFrame the camera orbits a step at every
// frame, so every frame paints the still picture anew (sky, ground, site
// picture, grid) and, with a path, projects and draws the path anew too. In
// BM_PreviewFrameStillCamera a plug-in's plan moves a shell under a camera
// that stays put: the still picture, path included, is kept and only the
// shells are drawn. Each with a camera path of 1 000 actions handed over as a
// plug-in hands it (the ...WithPath twins), to be read as a ratio to the
// same frame without, in one run (goal: at most 1.1).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QVector3D>
#include <algorithm>
#include <memory>
#include <vector>

#include "BenchShow.h"
#include "PreviewOverlay.h"
#include "PreviewView.h"
#include "core/Host.h"
#include "host/EventsConst.h"

namespace {

struct PreviewShow {
  explicit PreviewShow(int shells) {
    bench_show::EnsureApplication("hostapp_bench");
    skylance::HostOptions options;
    options.RootFolder = dir.path();
    host = std::make_unique<skylance::Host>(options);
    QString error;
    if (!host->LoadProject(QStringLiteral(LUMIVEX_SOURCE_DIR "/examples/demo.skyshow"), &error)) qFatal("%s", qPrintable(error));
    skylance::Project& project = host->project();
    const auto& models = project.Models();
    const double half = project.Site().Size / 2.0;
    bench_show::Random random;
    for (int i = project.Shells()->Size(); i < shells; ++i) {
      const double x = (random.Next() * 2 - 1) * half * 0.95, y = (random.Next() * 2 - 1) * half * 0.95;
      const double tilt = (random.Next() - 0.5) * 0.8, rotation = random.Next() * 2 * bench_show::kPi;
      skylance::Shell* shell = project.AddShell(models[size_t(i) % models.size()].Get(), x, y, tilt, rotation);
      if (i % 50 == 0) host->editor().Selection()->Add(shell);
    }
    skylance::CameraPose pose;
    pose.Position = {0, 70, -170};
    pose.Target = {0, 0, 0};
    host->SetCamera(pose);
    view = std::make_unique<skylance::app::PreviewView>(*host, skylance::LanguageRussian);
    view->resize(1400, 860);
    view->show();
    QApplication::processEvents();
  }
  QTemporaryDir dir;
  std::unique_ptr<skylance::Host> host;
  std::unique_ptr<skylance::app::PreviewView> view;
};

void BM_PreviewFrame(benchmark::State& state) {
  PreviewShow show(int(state.range(0)));
  for (auto _ : state) {
    show.host->SetCamera(skylance::app::OrbitCamera(show.host->Camera(), 0.02, 0));
    show.view->repaint();
  }
}
BENCHMARK(BM_PreviewFrame)->Arg(60)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// A camera 1.8 m long with a wedge of 1.6 m towards its target, as lines.
std::vector<std::vector<TD3DVectorCamera>> CameraOutline(TD3DVectorCamera at, TD3DVectorCamera target) {
  QVector3D forward(target.x - at.x, target.y - at.y, target.z - at.z);
  forward.normalize();
  const QVector3D right = QVector3D::crossProduct({0, 1, 0}, forward).normalized();
  const QVector3D up = QVector3D::crossProduct(forward, right);
  auto point = [&](float along, float across, float high) {
    const QVector3D p = QVector3D(at.x, at.y, at.z) + forward * along + right * across + up * high;
    return TD3DVectorCamera{p.x(), p.y(), p.z()};
  };
  auto corners = [&](float along, float w, float h) {
    return std::vector<TD3DVectorCamera>{point(along, -w, h), point(along, w, h), point(along, w, -h), point(along, -w, -h)};
  };
  const auto front = corners(0, 0.45f, 0.6f), back = corners(-1.8f, 0.45f, 0.6f), rim = corners(1.6f, 0.92f, 0.6f);
  return {{at, rim[0], rim[1], at, rim[2], rim[3], at},
          {rim[1], rim[2]},
          {rim[3], rim[0]},
          {front[0], front[1], front[2], front[3], front[0], back[0], back[1], back[2], back[3], back[0]},
          {front[1], back[1]},
          {front[2], back[2]},
          {front[3], back[3]}};
}

// A scenario's path as the plug-in sends it: per action its flight dashed
// (a curve of 16 steps), its end as a small numbered camera and a dotted
// line to its target. The camera wanders over the site as a show's camera does, each
// move a few tens of metres from the last, between 10 and 60 m high, looking
// at the ground ahead.
struct PathSet {
  explicit PathSet(int actions) {
    bench_show::Random random;
    TD3DVectorCamera at{0, 20, -120};
    for (int i = 0; i < actions; ++i) {
      auto wander = [&](float v, float reach, float low, float high) {
        return std::clamp(v + float((random.Next() * 2 - 1) * reach), low, high);
      };
      const TD3DVectorCamera end{wander(at.x, 30, -140, 140), wander(at.y, 10, 10, 60), wander(at.z, 30, -140, 140)};
      const TD3DVectorCamera target{wander(end.x, 40, -150, 150), 0, wander(end.z, 40, -150, 150)};
      TPreviewShape path{};
      path.FirstPoint = uint32_t(points.size());
      path.PointCount = 17;
      path.Color = 0x33CCFF;
      path.Style = plsDashed;
      for (int k = 0; k <= 16; ++k) {
        const float t = k / 16.0f, lift = 3 * t * (1 - t);
        points.push_back({at.x + (end.x - at.x) * t, at.y + (end.y - at.y) * t + lift, at.z + (end.z - at.z) * t});
        times.push_back(i * 5000 + k * 5000 / 16);
      }
      shapes.push_back(path);
      // Its end as a small camera, the seven lines a plug-in sends: the
      // wedge round from the position, its two sides, the body's two faces
      // in one line and the three edges between them; numbered.
      const QString label = QString::number(i + 1);
      bool first = true;
      for (const auto& line : CameraOutline(end, target)) {
        TPreviewShape mark = path;
        mark.FirstPoint = uint32_t(points.size());
        mark.PointCount = uint32_t(line.size());
        mark.Style = plsSolid;
        for (qsizetype k = 0; first && k < label.size(); ++k) mark.Label[k] = label.utf16()[k];
        first = false;
        for (const TD3DVectorCamera& p : line) {
          points.push_back(p);
          times.push_back(i * 5000 + 5000);
        }
        shapes.push_back(mark);
      }
      TPreviewShape look = path;
      look.FirstPoint = uint32_t(points.size());
      look.PointCount = 2;
      look.Style = plsDotted;
      points.push_back(end);
      points.push_back(target);
      times.push_back(i * 5000 + 5000);
      times.push_back(i * 5000 + 5000);
      shapes.push_back(look);
      at = end;
    }
  }
  void SendTo(skylance::Host& host) {
    TevPreviewOverlay record{MakeGuid("{5A0D6E2B-7C41-4F8A-9B3E-0C2D4E6F8A1B}"), uint32_t(shapes.size()),
                             uint32_t(points.size()), 0, 0, shapes.data(), points.data(), times.data()};
    host.events().Send(evSetPreviewOverlay, &record);
  }
  std::vector<TPreviewShape> shapes;
  std::vector<TD3DVectorCamera> points;
  std::vector<int32_t> times;
};

void BM_PreviewFrameWithPath(benchmark::State& state) {
  PreviewShow show(int(state.range(0)));
  PathSet(1000).SendTo(*show.host);
  for (auto _ : state) {
    show.host->SetCamera(skylance::app::OrbitCamera(show.host->Camera(), 0.02, 0));
    show.view->repaint();
  }
}
BENCHMARK(BM_PreviewFrameWithPath)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_PreviewFrameStillCamera(benchmark::State& state) {
  PreviewShow show(int(state.range(0)));
  skylance::Shell* moved = show.host->project().ShellAt(0);
  int step = 0;
  for (auto _ : state) {
    moved->SetX(++step % 50);
    show.view->repaint();
  }
}
BENCHMARK(BM_PreviewFrameStillCamera)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_PreviewFrameStillCameraWithPath(benchmark::State& state) {
  PreviewShow show(int(state.range(0)));
  PathSet(1000).SendTo(*show.host);
  skylance::Shell* moved = show.host->project().ShellAt(0);
  int step = 0;
  for (auto _ : state) {
    moved->SetX(++step % 50);
    show.view->repaint();
  }
}
BENCHMARK(BM_PreviewFrameStillCameraWithPath)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

namespace {

// The path alone drawn over a still picture's copy: the painter draws the
// lower half of its bands on a thread of the pool.
void BM_PreviewOverlayDraw(benchmark::State& state) {
  PreviewShow show(0);
  PathSet(int(state.range(0))).SendTo(*show.host);
  const skylance::app::ViewProjection view(show.host->Camera(), QSizeF(1400, 860));
  QImage frame(1400, 860, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::black);
  skylance::app::PreviewOverlayPainter painter;
  for (auto _ : state) painter.Draw(frame, view, show.host->Overlays(), 0);
}
BENCHMARK(BM_PreviewOverlayDraw)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
