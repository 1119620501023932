#pragma once
// The camera path view on the in-process host stand-in: the host's root
// reaches the plan, a view of a fixed size is shown offscreen over a scenario
// the test fills, and the events the plan sends are counted.

#include "SiteViewsBinding.h"
#include "core/Host.h"
#include "host/EventsConst.h"
#include "model/CameraActions.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveView.h"
#include "hostaccess/HostAccess.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace camera_move_test {

inline void EnsureApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "scenario_path_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// An action ending at position (px, py, pz) and looking at (tx, ty, tz).
inline std::unique_ptr<TCameraAction> MakeAction(const QString& caption, int32_t time, TD3DVectorCamera p,
                                                 TD3DVectorCamera t) {
  auto action = std::make_unique<TCameraAction>();
  action->Caption = caption;
  action->Time = time;
  action->Duration = DefaultActionDuration;
  action->ActionKind = akSetPos;
  action->Params.asSetPos.pxyz = p;
  action->Params.asSetPos.txyz = t;
  return action;
}

struct CameraMoveHostFixture {
  explicit CameraMoveHostFixture(int width = 400, int height = 300) {
    EnsureApplication();
    skylance::HostOptions options;
    options.RootFolder = dir.path();
    host = std::make_unique<skylance::Host>(options);
    test_support::BindSiteViews(*host);
    // The host's camera stands far off the plan's view, out of the way of the marks.
    skylance::CameraPose pose;
    pose.Position = {-300, 10, -300};
    pose.Target = {-300, 0, -290};
    host->SetCamera(pose);
    host->events().SubscribeHost(evProjectChanged, [this](const TGUID&, void*) {
      ++changed;
      // As the plug-in does: its handler refreshes the scenario and the plan.
      if (followChanges) RefreshScenario();
    });
    view = TPlaceView::Create<TCameraMoveView>(nullptr);
    view->SetActions(&actions);
    view->resize(width + 17, height + 17);
    view->show();
    QApplication::processEvents();
  }
  ~CameraMoveHostFixture() {
    delete view;
    host.reset();
    test_support::UnbindSiteViews();
  }

  TCameraMoveCanvas* Canvas() const { return view->CameraMoveCanvas(); }
  std::vector<TCameraMove*> Moves() const { return Canvas()->ItemsOfClass<TCameraMove>(); }

  // What the window does after a change: sort, chain from the host camera, refresh.
  void RefreshScenario() {
    actions.SortByTime();
    TCameraPos first;
    first.pxyz = host->Camera().Position;
    first.txyz = host->Camera().Target;
    actions.ChainStartPoses(first);
    view->Refresh();
  }

  // The colour of the frame's pixel at P after a paint.
  QColor PixelAt(QPoint p) const { return Canvas()->Image().pixelColor(p); }

  // The pixel of a world point.
  QPoint Pixel(TPointF p) const {
    const TPoint t = Canvas()->PointToPixel(p);
    return {t.X, t.Y};
  }

  QTemporaryDir dir;
  std::unique_ptr<skylance::Host> host;
  TCameraActionList actions;
  TCameraMoveView* view = nullptr;
  int changed = 0;
  bool followChanges = false;
};

}  // namespace camera_move_test
