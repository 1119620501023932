// Shapes a plug-in hands the 3D preview: the message's record read at its
// documented byte offsets, one set per key replaced whole and forgotten when
// empty, and records the host cannot trust refused or mended.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "TestSupport.h"
#include "host/EventsConst.h"
#include "host/Scene3DInterfaces.h"

using hostcore_test::HostFixture;
using skylance::OverlayShape;
using skylance::PreviewOverlays;

namespace {

// The two keys share their last group, so a comparison of the tail alone would take them for one.
constexpr TGUID KeyA = MakeGuid("{11111111-2222-3333-4444-555555555555}");
constexpr TGUID KeyB = MakeGuid("{99999999-8888-7777-6666-555555555555}");

// A set as a sender builds it.
struct SetBuilder {
  // All shapes share these flat arrays. A shape names its points by first index and count, and
  // times run parallel to points, so either every line gives as many times as points or none gives
  // any.
  std::vector<TPreviewShape> shapes;
  std::vector<TD3DVectorCamera> points;
  std::vector<int32_t> times;

  SetBuilder& Line(std::vector<TD3DVectorCamera> at, TColor color = 0x0000FF, uint8_t style = plsSolid,
                   const char16_t* label = u"", std::vector<int32_t> when = {}) {
    TPreviewShape s{};
    // Read before the points are appended: after a first line of two points, the next shape starts
    // at 2.
    s.FirstPoint = uint32_t(points.size());
    s.PointCount = uint32_t(at.size());
    s.Color = color;
    s.Style = style;
    // A label of 16 units fills the field and has no zero after it; a shorter one ends in the
    // zeros that s{} put there.
    for (int i = 0; i < 16 && label[i]; ++i) s.Label[i] = uint16_t(label[i]);
    shapes.push_back(s);
    points.insert(points.end(), at.begin(), at.end());
    times.insert(times.end(), when.begin(), when.end());
    return *this;
  }
  // The record only points into the builder's arrays, so the builder must outlive the send and not
  // grow in between. In Send(SetBuilder().Record(KeyA)) the temporary lives to the end of that
  // statement, which is enough.
  TevPreviewOverlay Record(const TGUID& key, uint32_t flags = 0) const {
    return {key, uint32_t(shapes.size()), uint32_t(points.size()), flags, 0, shapes.data(), points.data(),
            times.empty() ? nullptr : times.data()};
  }
};

class PreviewOverlaysTest : public ::testing::Test, protected HostFixture {
 protected:
  // Taken by value, so that the event gets the address of a changeable copy and the caller's
  // record stays as it was.
  void Send(TevPreviewOverlay record) { host->events().Send(evSetPreviewOverlay, &record); }
  const PreviewOverlays& Overlays() const { return host->Overlays(); }
};

// The record written byte by byte at the offsets the contract documents, as
// a sender in another language would, and sent as the message.
TEST_F(PreviewOverlaysTest, TheRecordIsReadAtItsDocumentedOffsets) {
  constexpr size_t P = sizeof(void*);
  const float points[2][3] = {{1.5f, 2.5f, 3.5f}, {-4.0f, 5.0f, -6.0f}};
  const int32_t times[2] = {100, 2500};
  // 16 bytes of numbers, then 32 bytes for the 16 label units. Bytes not written below stay zero,
  // which also ends the label.
  uint8_t shape[48] = {};
  const uint32_t first = 0, count = 2, color = 0xAA332211u;
  std::memcpy(shape + 0, &first, 4);
  std::memcpy(shape + 4, &count, 4);
  std::memcpy(shape + 8, &color, 4);
  shape[12] = 2;  // dotted
  shape[13] = 3;  // width
  const char16_t label[] = u"12. Start";
  std::memcpy(shape + 16, label, sizeof label);
  // With 8-byte pointers this is 56 bytes, the pointers at 32, 40 and 48. The alignment matters
  // because the host reads these bytes as a record that holds pointers.
  alignas(8) uint8_t record[32 + 3 * sizeof(void*)] = {};
  std::memcpy(record, &KeyA, 16);
  // Flag 1 is what shows up as HideBeforeNow below.
  const uint32_t shapes = 1, pointCount = 2, flags = 1;
  std::memcpy(record + 16, &shapes, 4);
  std::memcpy(record + 20, &pointCount, 4);
  std::memcpy(record + 24, &flags, 4);
  const void* pointers[3] = {shape, points, times};
  std::memcpy(record + 32, &pointers[0], P);
  std::memcpy(record + 32 + P, &pointers[1], P);
  std::memcpy(record + 32 + 2 * P, &pointers[2], P);
  EXPECT_EQ(sizeof(TevPreviewOverlay), sizeof record);
  host->events().Send(evSetPreviewOverlay, record);

  ASSERT_EQ(Overlays().Sets().size(), 1u);
  const auto& set = Overlays().Sets()[0];
  EXPECT_TRUE(set.Key == KeyA);
  EXPECT_TRUE(set.HideBeforeNow);
  ASSERT_EQ(set.Shapes.size(), 1u);
  const OverlayShape& s = set.Shapes[0];
  ASSERT_EQ(s.Points.size(), 2u);
  EXPECT_EQ(s.Points[0].x, 1.5f);
  EXPECT_EQ(s.Points[0].z, 3.5f);
  EXPECT_EQ(s.Points[1].y, 5.0f);
  EXPECT_EQ(s.Times, (std::vector<int32_t>{100, 2500}));
  EXPECT_EQ(s.Color, 0x332211u);  // the top byte is not the colour's
  EXPECT_EQ(s.Style, plsDotted);
  EXPECT_EQ(s.Width, 3);
  EXPECT_EQ(s.Label, QStringLiteral("12. Start"));
}

TEST_F(PreviewOverlaysTest, ASetIsReplacedWholeUnderItsKeyAndForgottenWhenEmpty) {
  int changes = 0;
  host->SetOverlaysChangedCallback([&] { ++changes; });
  SetBuilder a;
  a.Line({{0, 1, 0}, {10, 1, 0}}).Line({{5, 5, 5}}, 0x00FF00, plsSolid, u"1");
  Send(a.Record(KeyA));
  SetBuilder b;
  b.Line({{0, 2, 0}, {0, 2, 10}, {5, 2, 10}}, 0xFF0000, plsDashed);
  Send(b.Record(KeyB));
  ASSERT_EQ(Overlays().Sets().size(), 2u);
  EXPECT_EQ(Overlays().Sets()[0].Shapes.size(), 2u);
  EXPECT_EQ(Overlays().Sets()[0].Shapes[1].Label, QStringLiteral("1"));

  // The next message of A holds one line only: nothing of A's old set stays,
  // B's set is untouched.
  SetBuilder a2;
  a2.Line({{-3, 0, -3}, {3, 0, 3}}, 0x123456);
  Send(a2.Record(KeyA));
  // The replaced set keeps its place: A is still at index 0 and B at index 1.
  ASSERT_EQ(Overlays().Sets().size(), 2u);
  ASSERT_EQ(Overlays().Sets()[0].Shapes.size(), 1u);
  EXPECT_EQ(Overlays().Sets()[0].Shapes[0].Color, 0x123456u);
  EXPECT_EQ(Overlays().Sets()[1].Shapes[0].Points.size(), 3u);

  // Empty: A's set is gone, B's stays.
  Send(SetBuilder().Record(KeyA));
  ASSERT_EQ(Overlays().Sets().size(), 1u);
  EXPECT_TRUE(Overlays().Sets()[0].Key == KeyB);
  // One change each for A sent, B sent, A replaced and A cleared.
  EXPECT_EQ(changes, 4);
  // Clearing what is not there changes nothing.
  Send(SetBuilder().Record(KeyA));
  EXPECT_EQ(changes, 4);
  // The callback refers to the local count, which ends before the fixture's host does, so it is
  // taken off here.
  host->SetOverlaysChangedCallback({});
}

TEST_F(PreviewOverlaysTest, ARecordThatCannotBeReadChangesNothing) {
  SetBuilder a;
  a.Line({{0, 1, 0}, {10, 1, 0}});
  Send(a.Record(KeyA));
  // An unchanged revision proves more than equal contents: the old set was not even replaced by a
  // copy of itself.
  const uint64_t revision = Overlays().Revision();
  struct Case {
    const char* what;
    TevPreviewOverlay record;
  };
  const TevPreviewOverlay good = a.Record(KeyA);
  // Each copy spoils one field and keeps the rest. The arrays still hold one shape and two points,
  // so a host that believed the larger counts would read past their ends.
  TevPreviewOverlay noShapes = good, noPoints = good, tooMany = good, tooManyPoints = good;
  noShapes.Shapes = nullptr;
  noPoints.Points = nullptr;
  tooMany.ShapeCount = PreviewOverlays::MaxShapes + 1;
  // A count this large also overflows 32 bits once it is multiplied by the size of a point.
  tooManyPoints.PointCount = std::numeric_limits<uint32_t>::max();
  for (const Case& c : {Case{"shapes missing", noShapes}, Case{"points missing", noPoints},
                        Case{"too many shapes", tooMany}, Case{"too many points", tooManyPoints}}) {
    SCOPED_TRACE(c.what);
    Send(c.record);
    EXPECT_EQ(Overlays().Revision(), revision);
    ASSERT_EQ(Overlays().Sets().size(), 1u);
    EXPECT_EQ(Overlays().Sets()[0].Shapes[0].Points.size(), 2u);
  }
  host->events().Send(evSetPreviewOverlay, nullptr);
  EXPECT_EQ(Overlays().Revision(), revision);
}

TEST_F(PreviewOverlaysTest, ShapesBeyondThePointsAreLeftOutAndBadPointsBreakALine) {
  const float nan = std::nanf("");
  SetBuilder a;
  // The point at index 2 is not a number, so the line breaks into points 0 to 1 and 3 to 5, each
  // part with its own times. The label fills all 16 units and goes to the last part.
  a.Line({{0, 0, 0}, {1, 0, 0}, {nan, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}}, 0xFF, plsSolid, u"end456789abcdefx",
         {0, 1, 2, 3, 4, 5});
  a.Line({{9, 9, 9}}, 0xFF, plsSolid, u"lost", {9});
  // There are 7 points and this shape starts at index 6, so only one is left for the five it
  // claims.
  a.shapes.back().PointCount = 5;                   // reaches past the points
  a.shapes.push_back(a.shapes.back());
  // In 32 bits 0xFFFFFFFF + 2 comes to 1, which would pass a plain check of the end against 7
  // points.
  a.shapes.back().FirstPoint = 0xFFFFFFFFu;         // would wrap around
  a.shapes.back().PointCount = 2;
  a.shapes[0].Style = 9;                            // unknown: solid
  Send(a.Record(KeyA));
  ASSERT_EQ(Overlays().Sets().size(), 1u);
  const auto& shapes = Overlays().Sets()[0].Shapes;
  // Both are parts of the one broken line; the two shapes that reach past the points are gone.
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].Points.size(), 2u);
  EXPECT_EQ(shapes[0].Times, (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(shapes[0].Label.isEmpty());  // the label belongs at the shape's end
  EXPECT_EQ(shapes[1].Points.size(), 3u);
  EXPECT_EQ(shapes[1].Times, (std::vector<int32_t>{3, 4, 5}));
  EXPECT_EQ(shapes[1].Style, plsSolid);
  EXPECT_EQ(shapes[1].Label.size(), 16);  // all 16 units, no zero after them
  EXPECT_TRUE(shapes[1].Label.startsWith(QStringLiteral("end")));
  EXPECT_TRUE(shapes[1].Label.endsWith(QLatin1Char('x')));
}

}  // namespace
