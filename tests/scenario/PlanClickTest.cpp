// A click is not a move: pressing and releasing on a product, a camera mark or
// the host's camera, wherever it lies against the plan's limits, changes
// nothing in the show and tells nobody that it changed; a drag never takes an
// item further outside the limits than it was, and brings one back in.

#include "CameraMoveTestSupport.h"

#include "core/ProjectFile.h"
#include "siteviews/PlaceCamera.h"
#include "siteviews/PlaceItem.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cstring>
#include <random>
#include <string>

namespace {

using camera_move_test::CameraMoveHostFixture;
using camera_move_test::MakeAction;

enum class Kind { Product, Mark, Camera };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Product:
      return "Product";
    case Kind::Mark:
      return "Mark";
    case Kind::Camera:
      return "Camera";
  }
  return "";
}

struct Place {
  const char* name;
  TRectF limits;  // world Y upwards: Top is the larger Y
  TPointF at;
};

// A 200 m site, and a site of size 0 (all-zero limits). At 1 pixel a metre
// the 400 x 300 view is wider than the site, so points outside it show.
const Place kPlaces[] = {
    {"Inside", {-100, 100, 100, -100}, {10.123457f, 20.654321f}},
    {"OnTheEdge", {-100, 100, 100, -100}, {-100, 100}},
    {"Outside", {-100, 100, 100, -100}, {-150.3f, 120.7f}},
    {"ZeroLimitsAtTheOrigin", {0, 0, 0, 0}, {0, 0}},
    {"ZeroLimitsAway", {0, 0, 0, 0}, {31.7f, -22.9f}},
};

struct PlanClickTest : testing::Test, CameraMoveHostFixture {
  PlanClickTest() {
    host->events().SubscribeHost(evSetCamera, [this](const TGUID&, void*) { ++cameraSends; });
  }

  // An empty show and scenario.
  void Empty() {
    host->project().Clear();
    actions.Clear();
    model = host->project().AddModel("Fan", 0x2020C0);
  }

  // Puts an item of `kind` at `at` (the others stay off the view) and shows
  // the plan at 1 pixel a metre within `limits`.
  void Put(Kind kind, TPointF at, const TRectF& limits) {
    skylance::CameraPose camera;
    camera.Position = {-900, 10, -900};
    camera.Target = {-890, 0, -900};
    // Values that float arithmetic through length and angle would not give back.
    if (kind == Kind::Product) host->project().AddShell(model, at.X + 1e-9, at.Y - 3e-10, 0.3, 0.7);
    if (kind == Kind::Mark)
      actions.Add(MakeAction("mark", 1000, {at.X, 6, at.Y}, {at.X + 3.3333333f, 1.25f, at.Y - 7.7777777f}));
    if (kind == Kind::Camera) {
      camera.Position = {at.X, 12.5f, at.Y};
      camera.Target = {at.X - 41.234567f, 0.5f, at.Y + 0.0001234f};
    }
    host->SetCamera(camera);
    RefreshScenario();
    Canvas()->SetBounds(limits);
    Canvas()->SetZoomX(1);
    Canvas()->SetZoomY(1);
    Canvas()->SetCenter({0, 0});
    Canvas()->Paint();
  }

  TControlCanvasItem* ItemOf(Kind kind) const {
    for (const auto& entry : Canvas()->Items()) {
      TItemsCanvasItem* item = entry.get();
      if (kind == Kind::Product && dynamic_cast<TPlaceItem*>(item)) return item->AsControlItem();
      if (kind == Kind::Mark && dynamic_cast<TCameraMove*>(item)) return item->AsControlItem();
      if (kind == Kind::Camera && dynamic_cast<TPlaceCamera*>(item)) return item->AsControlItem();
    }
    return nullptr;
  }

  // The show as the host would write it (this plan has no plug-in sections).
  std::string SavedShow() const {
    return skylance::ShowToJson(skylance::CaptureShow(host->project(), host->editor()), QString()).dump();
  }

  // Everything a click could change: the show as the host saves it, the
  // scenario's actions and the host's camera.
  std::string Snapshot() const {
    std::string s = SavedShow();
    for (int i = 0; i < actions.Count(); ++i) {
      const TCameraAction& a = actions[i];
      s.append(reinterpret_cast<const char*>(&a.Params), sizeof a.Params);
      s.append(reinterpret_cast<const char*>(&a.StartPos), sizeof a.StartPos);
    }
    const skylance::CameraPose camera = host->Camera();
    s.append(reinterpret_cast<const char*>(&camera), sizeof camera);
    return s;
  }

  void Click(QPoint p) {
    QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, p);
  }

  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(Canvas(), from + (to - from) * i / 4);
    QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, to);
  }

  // The item's plan position as its data gives it.
  TPointF DataPosition(Kind kind) const {
    if (kind == Kind::Mark) return {actions[0].Params.asSetPos.pxyz.x, actions[0].Params.asSetPos.pxyz.z};
    if (kind == Kind::Camera) return {host->Camera().Position.x, host->Camera().Position.z};
    const void* record = host->project().ShellAt(0)->GetData();
    return {float(ShellRecord::ReadDouble(record, ShellRecord::OffsetX)),
            float(ShellRecord::ReadDouble(record, ShellRecord::OffsetY))};
  }

  skylance::ShellModel* model = nullptr;
  int cameraSends = 0;
};

TEST_F(PlanClickTest, AClickAnywhereOnEveryKindOfItemChangesNothingAndTellsNobody) {
  for (const Kind kind : {Kind::Product, Kind::Mark, Kind::Camera}) {
    for (const Place& place : kPlaces) {
      const std::string name = std::string(KindName(kind)) + "/" + place.name;
      Empty();
      followChanges = true;
      Put(kind, place.at, place.limits);
      TControlCanvasItem* item = ItemOf(kind);
      ASSERT_NE(item, nullptr) << name;
      const QPoint p = Pixel(place.at);
      ASSERT_TRUE(Canvas()->rect().contains(p)) << name;
      const std::string before = Snapshot();

      // Selecting it by a click: the selection's own events, but no write.
      Click(p);
      EXPECT_TRUE(item->GetSelected()) << name;
      EXPECT_EQ(Snapshot(), before) << name;
      EXPECT_EQ(cameraSends, 0) << name;

      // A click on the selected item: not even an event.
      changed = 0;
      Click(p);
      EXPECT_EQ(changed, 0) << name;
      EXPECT_EQ(cameraSends, 0) << name;
      EXPECT_EQ(Snapshot(), before) << name;
    }
  }
}

TEST_F(PlanClickTest, ADragTakesNoItemFurtherOutsideAndBringsItBackIn) {
  const TRectF site{-100, 100, 100, -100};
  const TPointF outside{-150, 150};
  for (const Kind kind : {Kind::Product, Kind::Mark, Kind::Camera}) {
    Empty();
    followChanges = true;
    Put(kind, outside, site);
    const QPoint p = Pixel(outside);
    const std::string before = Snapshot();
    // Further out on both axes: it stays where it is.
    Drag(p, p + QPoint(-30, -30));
    EXPECT_EQ(Snapshot(), before) << KindName(kind);
    // Inwards along one axis only: that axis moves, the other stays out.
    Drag(p, p + QPoint(0, 20));
    EXPECT_NEAR(DataPosition(kind).X, -150, 1e-3) << KindName(kind);
    EXPECT_NEAR(DataPosition(kind).Y, 130, 1e-3) << KindName(kind);
    // Back in, and then out again as far as the edge of the site.
    Drag(Pixel({-150, 130}), Pixel({-50, 50}));
    EXPECT_NEAR(DataPosition(kind).X, -50, 1e-3) << KindName(kind);
    EXPECT_NEAR(DataPosition(kind).Y, 50, 1e-3) << KindName(kind);
    Drag(Pixel({-50, 50}), Pixel({-200, 190}));
    EXPECT_NEAR(DataPosition(kind).X, -100, 1e-3) << KindName(kind);
    EXPECT_NEAR(DataPosition(kind).Y, 100, 1e-3) << KindName(kind);
  }
}

TEST_F(PlanClickTest, AThousandRandomPosesSelectedAndDeselectedKeepEveryBit) {
  std::mt19937 random(2020);
  std::uniform_real_distribution<float> x(-180, -20), y(-130, 130), far(-2000, 2000), height(-50, 300);
  const QPoint empty(390, 290);
  followChanges = true;
  for (int i = 0; i < 1000; ++i) {
    Empty();
    const float mx = x(random), my = y(random);
    actions.Add(MakeAction("mark", 1000, {mx, height(random), my}, {far(random), height(random), far(random)}));
    skylance::CameraPose camera;
    const float cx = -x(random), cy = y(random);
    camera.Position = {cx, height(random), cy};
    camera.Target = {far(random), height(random), far(random)};
    host->SetCamera(camera);
    RefreshScenario();
    Canvas()->SetZoomX(1);
    Canvas()->SetZoomY(1);
    Canvas()->SetCenter({0, 0});
    Canvas()->Paint();
    const TCameraPos end = actions[0].Params.asSetPos;
    Click(Pixel({mx, my}));
    Click(empty);
    Click(Pixel({cx, cy}));
    Click(empty);
    ASSERT_EQ(std::memcmp(&end, &actions[0].Params.asSetPos, sizeof end), 0) << i;
    const skylance::CameraPose now = host->Camera();
    ASSERT_EQ(std::memcmp(&camera, &now, sizeof camera), 0) << i;
    ASSERT_EQ(cameraSends, 0) << i;
  }
}

}  // namespace
