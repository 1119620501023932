#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include "core/EventManager.h"

namespace hostapp_test {

// One application object for the whole test program, gone before exit():
// a QApplication left to static destruction outlives parts of Qt it needs.
class AppEnvironment final : public ::testing::Environment {
 public:
  void TearDown() override {
    delete app;
    app = nullptr;
  }
  static inline QApplication* app = nullptr;
};

inline ::testing::Environment* const appEnvironment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

inline QApplication& App() {
  if (!AppEnvironment::app) {
    static int argc = 1;
    static char name[] = "hostapp_tests";
    static char* argv[] = {name, nullptr};
    AppEnvironment::app = new QApplication(argc, argv);
  }
  return *AppEnvironment::app;
}

// Counts deliveries of one event to the host's own listeners.
class EventCounter {
 public:
  EventCounter(skylance::EventManager& events, const TGUID& id) : events_(events) {
    sub_ = events_.SubscribeHost(id, [this](const TGUID&, void* data) {
      ++count;
      lastData = data;
      if (data && recordInt) lastInt = *static_cast<const int32_t*>(data);
    });
  }
  ~EventCounter() { events_.Unsubscribe(sub_); }
  EventCounter(const EventCounter&) = delete;
  EventCounter& operator=(const EventCounter&) = delete;

  int count = 0;
  void* lastData = nullptr;
  bool recordInt = false;
  int32_t lastInt = 0;

 private:
  skylance::EventManager& events_;
  skylance::SubscriptionId sub_ = 0;
};

// A cell of a table view as it shows, and whether a row is selected.
inline QString CellText(const QTreeView* table, int row, int column) {
  return table->model()->index(row, column).data().toString();
}
inline bool RowSelected(const QTreeView* table, int row) { return table->selectionModel()->isRowSelected(row, {}); }
inline int RowCount(const QTreeView* table) { return table->model()->rowCount(); }

// An installation folder of the test's own: styles copied from the sources,
// a settings file, no plug-ins.
inline QString MakeRoot(QTemporaryDir& dir) {
  const QString root = dir.path() + QStringLiteral("/");
  QDir().mkpath(root + QStringLiteral("styles"));
  for (const char* name : {"light.qss", "dark.qss"})
    QFile::copy(QStringLiteral(LUMIVEX_SOURCE_DIR "/host/app/styles/") + QLatin1String(name),
                root + QStringLiteral("styles/") + QLatin1String(name));
  QFile::copy(QStringLiteral(LUMIVEX_SOURCE_DIR "/host/app/skylance.ini"), root + QStringLiteral("skylance.ini"));
  QFile::setPermissions(root + QStringLiteral("skylance.ini"), QFile::ReadOwner | QFile::WriteOwner);
  return root;
}

}  // namespace hostapp_test
