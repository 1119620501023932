// Shapes plug-ins hand the 3D preview: drawn where the camera's projection
// puts them (worked out here with Qt's own look-at and perspective matrices,
// apart from the preview's code), replaced and cleared by the next message,
// dimmed beyond the ground, and cut where a set hides what lies before the
// editor's time.

#include <QMatrix4x4>
#include <QVector3D>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "PreviewOverlay.h"
#include "PreviewView.h"
#include "QtProjection.h"
#include "TestSupport.h"
#include "host/EventsConst.h"

using namespace skylance;
using namespace skylance::app;

namespace {

constexpr TGUID Key = MakeGuid("{0A0B0C0D-1111-2222-3333-444455556666}");
constexpr TGUID OtherKey = MakeGuid("{0A0B0C0D-1111-2222-3333-777788889999}");

QPointF Expected(const CameraPose& pose, QSize size, QVector3D p) {
  return test_support::ProjectedByQt(pose.Position, pose.Target, size, p);
}

struct Shapes {
  std::vector<TPreviewShape> shapes;
  std::vector<TD3DVectorCamera> points;
  std::vector<int32_t> times;
  Shapes& Add(std::vector<TD3DVectorCamera> at, TColor color, uint8_t style = plsSolid, uint8_t width = 3,
              std::vector<int32_t> when = {}, const char16_t* label = u"") {
    TPreviewShape s{};
    s.FirstPoint = uint32_t(points.size());
    s.PointCount = uint32_t(at.size());
    s.Color = color;
    s.Style = style;
    s.Width = width;
    for (int i = 0; i < 16 && label[i]; ++i) s.Label[i] = uint16_t(label[i]);
    shapes.push_back(s);
    points.insert(points.end(), at.begin(), at.end());
    times.insert(times.end(), when.begin(), when.end());
    return *this;
  }
};

class PreviewOverlayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { hostapp_test::App(); }
  void SetUp() override {
    HostOptions options;
    options.RootFolder = dir_.path();
    host_ = std::make_unique<Host>(options);
    pose_.Position = {0, 30, -60};
    pose_.Target = {0, 0, 0};
    host_->SetCamera(pose_);
    view_ = std::make_unique<PreviewView>(*host_, LanguageEnglish);
    view_->resize(400, 300);
  }
  QImage Frame() {
    QImage image(view_->size(), QImage::Format_ARGB32_Premultiplied);
    view_->render(&image);
    return image;
  }
  void Send(const Shapes& s, const TGUID& key = Key, uint32_t flags = 0) {
    TevPreviewOverlay record{key, uint32_t(s.shapes.size()), uint32_t(s.points.size()), flags, 0,
                             s.shapes.data(), s.points.data(), s.times.empty() ? nullptr : s.times.data()};
    host_->events().Send(evSetPreviewOverlay, &record);
  }
  QPointF At(QVector3D p) const { return Expected(pose_, view_->size(), p); }
  static QColor Pixel(const QImage& image, QPointF p) { return image.pixelColor(p.toPoint()); }
  static bool IsRed(QColor c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; }
  static bool IsGreen(QColor c) { return c.green() > 200 && c.red() < 90 && c.blue() < 90; }
  // Pixels of a colour in a box of radius r around p.
  template <class Test>
  static int CountNear(const QImage& image, QPointF p, int r, Test test) {
    int n = 0;
    for (int y = int(p.y()) - r; y <= int(p.y()) + r; ++y)
      for (int x = int(p.x()) - r; x <= int(p.x()) + r; ++x)
        if (image.rect().contains(x, y) && test(image.pixelColor(x, y))) ++n;
    return n;
  }
  static int CountAll(const QImage& image, bool (*test)(QColor)) {
    return CountNear(image, QPointF(image.width() / 2, image.height() / 2), image.width(), test);
  }

  QTemporaryDir dir_;
  std::unique_ptr<Host> host_;
  CameraPose pose_;
  std::unique_ptr<PreviewView> view_;
};

TEST_F(PreviewOverlayTest, ALineIsDrawnWhereTheProjectionPutsItThenReplacedAndCleared) {
  const QImage bare = Frame();
  EXPECT_EQ(CountAll(bare, IsRed), 0);

  Send(Shapes().Add({{-10, 2, 0}, {10, 2, 0}}, 0x0000FF));  // red, across the view
  const QImage first = Frame();
  for (const float x : {-8.f, -4.f, 0.f, 3.f, 7.f}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(IsRed(Pixel(first, At({x, 2, 0}))));
    EXPECT_FALSE(IsRed(Pixel(first, At({x, 2, 0}) + QPointF(0, 6))));
    EXPECT_FALSE(IsRed(Pixel(first, At({x, 2, 0}) - QPointF(0, 6))));
  }
  EXPECT_EQ(CountNear(first, At({-14, 2, 0}), 3, IsRed), 0);  // beyond its ends
  EXPECT_EQ(CountNear(first, At({14, 2, 0}), 3, IsRed), 0);

  // The next message under the same key replaces the line with one along z.
  Send(Shapes().Add({{5, 2, -10}, {5, 2, 20}}, 0x0000FF));
  const QImage second = Frame();
  EXPECT_FALSE(IsRed(Pixel(second, At({-5, 2, 0}))));
  EXPECT_TRUE(IsRed(Pixel(second, At({5, 2, -5}))));
  EXPECT_TRUE(IsRed(Pixel(second, At({5, 2, 15}))));

  // Another key's set is drawn beside it and stays when the first is cleared.
  Send(Shapes().Add({{-10, 0, 10}, {-5, 0, 10}}, 0x00FF00), OtherKey);
  const QImage both = Frame();
  EXPECT_TRUE(IsRed(Pixel(both, At({5, 2, 15}))));
  EXPECT_TRUE(IsGreen(Pixel(both, At({-7.5f, 0, 10}))));
  Send(Shapes());
  const QImage one = Frame();
  EXPECT_EQ(CountAll(one, IsRed), 0);
  EXPECT_TRUE(IsGreen(Pixel(one, At({-7.5f, 0, 10}))));
  Send(Shapes(), OtherKey);
  EXPECT_EQ(Frame(), bare);  // nothing left of either
}

// A polyline bends at each point, however many: a bend is not cut short
// into one line, and a curve of small steps runs through each of them.
TEST_F(PreviewOverlayTest, APolylineRunsThroughEveryPointOfIt) {
  std::vector<TD3DVectorCamera> curve;
  for (int k = 0; k <= 16; ++k) {
    const float x = -12 + 1.5f * k;
    curve.push_back({x, 2 + 8 * (1 - (x / 12) * (x / 12)), 0});  // a parabola, 10 m at the top
  }
  Send(Shapes().Add({{-10, 2, 0}, {0, 9, 0}, {10, 2, 0}}, 0x0000FF).Add(curve, 0x00FF00));
  const QImage frame = Frame();
  EXPECT_GT(CountNear(frame, At({0, 9, 0}), 1, IsRed), 0);      // the bend
  EXPECT_EQ(CountNear(frame, At({0, 2, 0}), 2, IsRed), 0);      // not the chord
  for (const TD3DVectorCamera& p : curve) EXPECT_GT(CountNear(frame, At({p.x, p.y, p.z}), 1, IsGreen), 0) << p.x;
  EXPECT_EQ(CountNear(frame, At({0, 2, 0}), 2, IsGreen), 0);
}

TEST_F(PreviewOverlayTest, APathBeneathTheGroundIsDimmed) {
  const QImage bare = Frame();
  // One line crossing the ground: above it at the left end, below at the right.
  Send(Shapes().Add({{-10, 6, 0}, {10, -6, 0}}, 0x0000FF));
  const QImage frame = Frame();
  const QColor above = Pixel(frame, At({-6, 3.6f, 0}));
  const QColor below = Pixel(frame, At({6, -3.6f, 0}));
  const QColor ground = Pixel(bare, At({6, -3.6f, 0}));
  EXPECT_TRUE(IsRed(above));
  // Over the ground's own colour at about a third.
  EXPECT_GT(below.red(), ground.red() + 40);
  EXPECT_LT(below.red(), ground.red() + 110);
  EXPECT_FALSE(IsRed(below));
}

TEST_F(PreviewOverlayTest, DashesAndDotsLeaveGapsWhereASolidLineHasNone) {
  struct Case {
    uint8_t style;
    bool gaps;
  };
  for (const Case c : {Case{plsSolid, false}, Case{plsDashed, true}, Case{plsDotted, true}}) {
    SCOPED_TRACE(int(c.style));
    Send(Shapes().Add({{-10, 2, 0}, {10, 2, 0}}, 0x0000FF, c.style, 2));
    const QImage frame = Frame();
    const QPointF a = At({-9, 2, 0}), b = At({9, 2, 0});
    int red = 0, other = 0;
    for (int x = int(a.x()); x <= int(b.x()); ++x) {
      // The line's row or the one beside it, whichever the line covers most.
      const QColor c0 = frame.pixelColor(x, int(a.y())), c1 = frame.pixelColor(x, int(a.y()) - 1);
      (c0.red() > 150 || c1.red() > 150) ? ++red : ++other;
    }
    EXPECT_GT(red, 10);
    if (c.gaps) EXPECT_GT(other, 10);
    else EXPECT_EQ(other, 0);
  }
}

TEST_F(PreviewOverlayTest, APointShowsAsADotWithItsLabelBesideIt) {
  const QImage bare = Frame();
  Send(Shapes().Add({{8, 4, 5}}, 0x00FF00, plsSolid, 1, {}, u"17"));
  const QImage frame = Frame();
  const QPointF p = At({8, 4, 5});
  EXPECT_TRUE(IsGreen(Pixel(frame, p)));
  EXPECT_GT(CountNear(frame, p, 5, IsGreen), 12);
  // The label is up and to the right of the dot: changed pixels there, none
  // at the same distance to the lower left.
  auto changed = [&](QPointF centre) {
    int n = 0;
    for (int y = int(centre.y()) - 6; y <= int(centre.y()) + 6; ++y)
      for (int x = int(centre.x()) - 6; x <= int(centre.x()) + 6; ++x) n += frame.pixel(x, y) != bare.pixel(x, y);
    return n;
  };
  EXPECT_GT(changed(p + QPointF(16, -14)), 20);
  EXPECT_EQ(changed(p + QPointF(-16, 14)), 0);
}

TEST_F(PreviewOverlayTest, WhatLiesBeforeTheEditorsTimeIsHiddenWhenTheSetSaysSo) {
  Shapes path;
  path.Add({{-10, 2, 0}, {0, 2, 0}, {10, 2, 0}}, 0x0000FF, plsSolid, 3, {0, 4000, 8000});
  path.Add({{-10, 2, 0}}, 0x00FF00, plsSolid, 1, {0});      // a mark at the start
  path.Add({{10, 2, 0}}, 0x00FF00, plsSolid, 1, {8000});    // and one at the end
  host_->editor().SetCurrentTime(2000);
  Send(path);  // not hiding: the whole path
  QImage frame = Frame();
  EXPECT_TRUE(IsRed(Pixel(frame, At({-8, 2, 0}))));
  EXPECT_GT(CountNear(frame, At({-10, 2, 0}), 3, IsGreen), 5);

  Send(path, Key, pofHideBeforeNow);
  frame = Frame();
  // 2000 ms is a quarter of the way: x = -5.
  EXPECT_FALSE(IsRed(Pixel(frame, At({-8, 2, 0}))));
  EXPECT_FALSE(IsRed(Pixel(frame, At({-6, 2, 0}))));
  EXPECT_TRUE(IsRed(Pixel(frame, At({-4, 2, 0}))));
  EXPECT_TRUE(IsRed(Pixel(frame, At({8, 2, 0}))));
  EXPECT_EQ(CountNear(frame, At({-10, 2, 0}), 3, IsGreen), 0);
  EXPECT_GT(CountNear(frame, At({10, 2, 0}), 3, IsGreen), 5);

  // The time moves on: the frame follows without a new message.
  host_->editor().SetCurrentTime(6000);
  frame = Frame();
  EXPECT_FALSE(IsRed(Pixel(frame, At({4, 2, 0}))));
  EXPECT_TRUE(IsRed(Pixel(frame, At({6, 2, 0}))));
}

// The pieces a polyline is cut into, by a table: where time and the ground cut it.
TEST(PreviewOverlayPieces, TimeAndTheGroundCutAPolyline) {
  OverlayShape shape;
  shape.Points = {{0, 2, 0}, {10, 2, 0}, {10, -2, 0}, {20, -2, 0}};
  shape.Times = {0, 1000, 2000, 3000};
  struct Case {
    const char* what;
    bool eyeAbove;
    std::optional<int32_t> hide;
    std::vector<std::pair<size_t, bool>> pieces;  // points and beyond the ground
    Vec3 firstPoint;
  };
  const Case cases[] = {
      {"whole, from above", true, std::nullopt, {{3, false}, {3, true}}, {0, 2, 0}},
      {"whole, from below", false, std::nullopt, {{3, true}, {3, false}}, {0, 2, 0}},
      {"half the first segment hidden", true, 500, {{3, false}, {3, true}}, {5, 2, 0}},
      {"hidden past the ground crossing", true, 1750, {{3, true}}, {10, -1, 0}},
      {"hidden all", true, 3001, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto pieces = VisibleOverlayPieces(shape, c.eyeAbove, c.hide);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].Points.size(), c.pieces[i].first) << i;
      EXPECT_EQ(pieces[i].BeyondGround, c.pieces[i].second) << i;
    }
    if (!pieces.empty()) {
      EXPECT_DOUBLE_EQ(pieces[0].Points[0].x, c.firstPoint.x);
      EXPECT_DOUBLE_EQ(pieces[0].Points[0].y, c.firstPoint.y);
    }
  }
  // The crossing lies on the ground.
  const auto whole = VisibleOverlayPieces(shape, true, std::nullopt);
  EXPECT_DOUBLE_EQ(whole[0].Points.back().y, 0);
  EXPECT_DOUBLE_EQ(whole[1].Points.front().y, 0);
}

}  // namespace
