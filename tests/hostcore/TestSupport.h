#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QString>
#include <memory>

#include "core/Host.h"

namespace hostcore_test {

// Widgets need an application object; one for the whole test program.
inline void EnsureApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "hostcore_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

inline bool WriteText(const QString& file, const QByteArray& text) {
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(text) == text.size();
}

inline QByteArray ReadText(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// A fresh installation root in a temporary folder and a host on it.
struct HostFixture {
  explicit HostFixture(int32_t mode = 0) {
    EnsureApplication();
    skylance::HostOptions options;
    options.Mode = mode;
    options.RootFolder = dir.path();
    host = std::make_unique<skylance::Host>(options);
  }
  QString Root() const { return dir.path() + "/"; }

  QTemporaryDir dir;
  std::unique_ptr<skylance::Host> host;
};

}  // namespace hostcore_test
