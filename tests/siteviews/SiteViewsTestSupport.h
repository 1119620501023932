#pragma once
// A site plan on the in-process host stand-in: the host's root reaches the
// site views, a place view of a fixed size is shown offscreen, and the
// messages the plan sends are recorded in order.

#include "SiteViewsBinding.h"
#include "core/Host.h"
#include "host/EventsConst.h"
#include "siteviews/ShellsCanvasClasses.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace siteviews_test {

inline void EnsureApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "siteviews_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

struct SiteHostFixture {
  explicit SiteHostFixture(int width = 400, int height = 300) {
    EnsureApplication();
    skylance::HostOptions options;
    options.RootFolder = dir.path();
    host = std::make_unique<skylance::Host>(options);
    test_support::BindSiteViews(*host);
    Record(evMoveQuery, "query");
    Record(evProjectChanged, "changed");
    Record(evEditorSelectionChanged, "selection");
    Record(evSetCamera, "camera");
    view = TPlaceView::Create(nullptr);
    view->resize(width + 17, height + 17);
    view->show();
    QApplication::processEvents();
  }
  ~SiteHostFixture() {
    delete view;
    host.reset();
    test_support::UnbindSiteViews();
    options.Restore();
  }

  void Record(const TGUID& id, const char* name) {
    host->events().SubscribeHost(id, [this, name](const TGUID&, void*) { log.push_back(name); });
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& entry : log) n += entry == name;
    return n;
  }

  TPlaceCanvas* Canvas() const { return view->PlaceCanvas(); }
  skylance::Project& Project() const { return host->project(); }

  // The pixel of a world point and back.
  QPoint Pixel(TPointF p) const {
    const TPoint t = Canvas()->PointToPixel(p);
    return {t.X, t.Y};
  }

  // Mouse gestures through the canvas's own handlers.
  void Press(QPoint p, TShiftState shift = {}, TMouseButton button = mbLeft) {
    Canvas()->MouseDown(button, shift, p.x(), p.y());
  }
  void MoveTo(QPoint p, TShiftState shift = {}) { Canvas()->MouseMove(shift, p.x(), p.y()); }
  void Release(QPoint p, TShiftState shift = {}, TMouseButton button = mbLeft) {
    Canvas()->MouseUp(button, shift, p.x(), p.y());
  }
  void Drag(QPoint from, QPoint to, int steps = 4, TShiftState shift = {}) {
    Press(from, shift);
    for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * i / steps, shift);
    Release(to, shift);
  }

  // The display options as they start, restored by every fixture.
  test_support::PlaceOptionsSnapshot options;
  QTemporaryDir dir;
  std::unique_ptr<skylance::Host> host;
  TPlaceView* view = nullptr;
  std::vector<std::string> log;
};

}  // namespace siteviews_test
