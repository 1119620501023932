/*
 * Checks how a list of camera actions is written to a keyed data file and read back. The fake file
 * stands in for the host's storage: Put seeds values, Writes keeps what was stored in order, and
 * BeforeRead sees a key before it is read. The save tests pin key names, order and number types,
 * the round trips compare floats by their bytes, and the load tests feed missing, odd or failing
 * values. Keys carry the action's index, and Count decides how many indices are read, so the
 * writer and the reader must agree on both.
 */
#include "model/ScenarioStorage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "ScenarioFakes.h"

namespace {

using Value = FakeDataFile::Value;

// The caption an action gets when its key is missing. A key that holds an empty string is another
// case and loads as an empty caption.
const QString Untitled = QString::fromUtf8("Без названия");

// Compares bytes because == on floats takes -0.0 and 0.0 as equal, and a lost sign has to fail the
// test.
bool SameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// The list takes ownership; the returned pointer is the action inside it, so a test can still
// change its kind or parameters after adding. It must not be used once the list has dropped the
// action.
TCameraAction* AddSetPos(TCameraActionList& list, const QString& caption, int32_t time, int32_t duration,
                         TCameraMotion motion, const TCameraPos& end) {
  auto a = std::make_unique<TCameraAction>();
  a->Caption = caption;
  a->Time = time;
  a->Duration = duration;
  a->Motion = motion;
  a->ActionKind = akSetPos;
  a->Params.asSetPos = end;
  return list.Add(std::move(a));
}

std::vector<QString> WrittenKeys(const FakeDataFile& file) {
  std::vector<QString> keys;
  for (const auto& w : file.Writes) keys.push_back(w.Ident);
  return keys;
}

// Count is written even when it is 0, and an unset start pose adds no keys, so one write is all
// there is.
TEST(SaveScenarioTest, EmptyScenarioWritesOnlyTheCount) {
  TCameraActionList list;
  FakeDataFile file;
  SaveScenario(list, &file);
  ASSERT_EQ(file.Writes.size(), 1u);
  EXPECT_EQ(file.Writes[0].Section, "CameraActions");
  EXPECT_EQ(file.Writes[0].Ident, "Count");
  EXPECT_EQ(file.Writes[0].Stored, Value(int32_t(0)));
}

// The set-pose action gives five common keys and six for its pose, the rotate action only the
// five: with Count that makes 1 + 11 + 5 = 17 writes.
TEST(SaveScenarioTest, WritesEveryKeyInItsOrder) {
  TCameraActionList list;
  AddSetPos(list, "Пролёт", 1500, 4000, cmDecelerate, TCameraPos{{1.5f, 2.25f, -3.0f}, {4.0f, -5.5f, 6.75f}});
  TCameraAction* rotate = AddSetPos(list, "", -20, 0, cmLinear, {});
  rotate->ActionKind = akRotate;
  rotate->Params.asRotate = TCameraRotateAction{0.5f, 1.0f};  // no keys of its own
  FakeDataFile file;
  SaveScenario(list, &file);

  struct Expected {
    const char* key;
    Value value;
  };
  // Floats are stored as long double. The values used here have exact binary forms, so they can be
  // compared with == after widening. Motion and kind are stored as plain numbers, so renumbering
  // the enums would change what existing files mean.
  const std::vector<Expected> expected = {
      {"Count", int32_t(2)},
      {"ActionCaption0", QString::fromUtf8("Пролёт")},
      {"ActionTime0", int32_t(1500)},
      {"ActionDuration0", int32_t(4000)},
      {"ActionMotion0", int32_t(2)},
      {"ActionKind0", int32_t(0)},
      {"ActionPX0", 1.5L},
      {"ActionPY0", 2.25L},
      {"ActionPZ0", -3.0L},
      {"ActionTX0", 4.0L},
      {"ActionTY0", -5.5L},
      {"ActionTZ0", 6.75L},
      {"ActionCaption1", QString()},
      {"ActionTime1", int32_t(-20)},
      {"ActionDuration1", int32_t(0)},
      {"ActionMotion1", int32_t(0)},
      {"ActionKind1", int32_t(2)},
  };
  // Has to stop the test on a mismatch, since the loop indexes Writes by the length of the
  // expected list.
  ASSERT_EQ(file.Writes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_EQ(file.Writes[i].Section, "CameraActions");
    EXPECT_EQ(file.Writes[i].Ident, expected[i].key);
    EXPECT_EQ(file.Writes[i].Stored, expected[i].value);
  }
}

TEST(SaveScenarioTest, KeyIndicesHaveNoLeadingZeros) {
  TCameraActionList list;
  // Eleven actions are the fewest that give an index of two digits; the last one, index 10, gets
  // time 10 * 100 = 1000.
  for (int i = 0; i < 11; ++i) AddSetPos(list, QString::number(i), i * 100, 1000, cmLinear, {});
  FakeDataFile file;
  SaveScenario(list, &file);
  const std::vector<QString> keys = WrittenKeys(file);
  EXPECT_THAT(keys, testing::Contains(QString("ActionTime9")));
  EXPECT_THAT(keys, testing::Contains(QString("ActionTime10")));
  EXPECT_THAT(keys, testing::Not(testing::Contains(QString("ActionTime09"))));
  EXPECT_EQ(*file.Find("ActionTime10"), Value(int32_t(1000)));
  EXPECT_EQ(*file.Find("ActionCaption9"), Value(QString("9")));

  // Reading back shows that the loader builds the names for indices 9 and 10 the same way as the
  // writer.
  TCameraActionList back;
  LoadScenario(back, &file);
  ASSERT_EQ(back.Count(), 11);
  EXPECT_EQ(back[10].Time, 1000);
  EXPECT_EQ(back[9].Caption, "9");
}

TEST(SaveScenarioTest, NoDataFileDoesNothing) {
  TCameraActionList list;
  AddSetPos(list, "x", 0, 1, cmLinear, {});
  SaveScenario(list, nullptr);
  EXPECT_EQ(list.Count(), 1);
}

TEST(ScenarioRoundTripTest, EveryFieldComesBackExactly) {
  // The edges of the float range: both zeros, the largest values, the smallest normal and the
  // smallest denormal. Long double holds each float exactly, so widening on save and narrowing on
  // load must give the same bits.
  const float odd[] = {0.1f,          -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min(),
                       -123456.789f, 1e-7f, 3.0e38f, 2.0f,     -90.0f,  0.0f};
  TCameraActionList list;
  // Motion and kind are plain ints here so that rows can hold numbers such as 200 or 77, which
  // must pass through as they are. The captions cover an empty text, characters outside the basic
  // plane, characters with a meaning in ini files, an embedded NUL and a long text.
  struct Row {
    QString caption;
    int32_t time, duration;
    int motion, kind;
  } rows[] = {
      {QString::fromUtf8("Без названия"), 0, 5000, cmAccelerateDecelerate, akSetPos},
      {QString(), INT32_MIN, INT32_MAX, cmLinear, akSetPos},
      {QString::fromUtf8("кадр 🎆 \"кавычки\" = ; [x]"), INT32_MAX, INT32_MIN, cmAccelerate, akSetPos},
      {QString::fromUtf16(u"a\0b", 3), -1, -1, 255, akSetPos},
      {QString(5000, QChar(u'ж')), 7, 0, cmDecelerate, akLookAt},
      {"shift", 8, 9, 200, akShift},
      {"k", 10, 11, 0, 77},
  };
  int n = 0;
  for (const Row& r : rows) {
    auto a = std::make_unique<TCameraAction>();
    a->Caption = r.caption;
    a->Time = r.time;
    a->Duration = r.duration;
    a->Motion = static_cast<TCameraMotion>(r.motion);
    a->ActionKind = static_cast<TCameraActionKind>(r.kind);
    if (r.kind == akSetPos) {
      // Walks the pose as six floats in a row, pxyz and then txyz, so it depends on the two lying
      // next to each other without padding.
      float* f = &a->Params.asSetPos.pxyz.x;
      // Twelve values for six fields: row 0 takes entries 0 to 5, row 1 entries 6 to 11, and row 2
      // starts over at 0.
      for (int k = 0; k < 6; ++k) f[k] = odd[(n * 6 + k) % std::size(odd)];
    }
    ++n;
    list.Add(std::move(a));
  }
  FakeDataFile file;
  SaveScenario(list, &file);
  TCameraActionList back;
  LoadScenario(back, &file);
  ASSERT_EQ(back.Count(), list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    SCOPED_TRACE(i);
    const TCameraAction& a = list[i];
    const TCameraAction& b = back[i];
    EXPECT_EQ(b.Caption, a.Caption);
    // The caption with a NUL inside has length 3; cut at the NUL it would come back with length 1.
    EXPECT_EQ(b.Caption.size(), a.Caption.size());
    EXPECT_EQ(b.Time, a.Time);
    EXPECT_EQ(b.Duration, a.Duration);
    EXPECT_EQ(int(b.Motion), int(a.Motion));
    EXPECT_EQ(int(b.ActionKind), int(a.ActionKind));
    // Kinds other than akSetPos have no parameter keys, so their parameters must load as zero
    // bytes.
    const TCameraActionParam zero{};
    if (a.ActionKind == akSetPos)
      EXPECT_TRUE(SameBytes(&b.Params, &a.Params, sizeof a.Params));  // bit for bit, -0 included
    else
      EXPECT_TRUE(SameBytes(&b.Params, &zero, sizeof zero));
  }
}

// The start pose: six keys of its own after the actions, written only when
// set, read back bit for bit; a file without them (or with a part of them, or
// an unreadable one) has none, and a load replaces the one held before.
TEST(ScenarioStartPoseTest, StoredOnlyWhenSetAndReadBackExactly) {
  const std::vector<QString> keys = {"StartPosePX", "StartPosePY", "StartPosePZ",
                                     "StartPoseTX", "StartPoseTY", "StartPoseTZ"};
  TCameraActionList list;
  AddSetPos(list, "a", 1000, 2000, cmSmooth, TCameraPos{{1, 2, 3}, {4, 5, 6}});
  {
    FakeDataFile file;
    SaveScenario(list, &file);
    for (const QString& key : WrittenKeys(file)) EXPECT_FALSE(key.startsWith("StartPose")) << key.toStdString();
    TCameraActionList back;
    // A pose left from before the load, which must be gone afterwards because the file has none.
    back.StartPose = TCameraPos{{9, 9, 9}, {9, 9, 9}};
    LoadScenario(back, &file);
    EXPECT_FALSE(back.StartPose);
  }
  list.StartPose = TCameraPos{{-0.0f, 0.1f, -90.0f}, {FLT_MAX, FLT_MIN, 2.0f}};
  FakeDataFile file;
  SaveScenario(list, &file);
  const std::vector<QString> written = WrittenKeys(file);
  // Guards the step back by six from the end in the next check.
  ASSERT_GE(written.size(), keys.size());
  // The start pose comes after the keys of the actions, in this fixed order.
  EXPECT_EQ(std::vector<QString>(written.end() - 6, written.end()), keys);
  EXPECT_EQ(file.Writes.back().Stored, Value(static_cast<long double>(2.0f)));
  TCameraActionList back;
  LoadScenario(back, &file);
  ASSERT_TRUE(back.StartPose);
  EXPECT_TRUE(SameBytes(&*back.StartPose, &*list.StartPose, sizeof(TCameraPos)));
  EXPECT_EQ(back.Count(), 1);

  // Five of six keys, or one that is no finite float: no start pose.
  for (const Value& broken : {Value(std::numeric_limits<long double>::infinity()), Value(QStringLiteral("x"))}) {
    // A fresh copy for each broken value, so that the other five keys stay good. The broken one is
    // the fifth, so four floats have already been read well and must still be dropped with it.
    FakeDataFile partial = file;
    partial.Put("StartPoseTY", broken);
    TCameraActionList none;
    LoadScenario(none, &partial);
    EXPECT_FALSE(none.StartPose);
  }
  // Clearing removes the start pose along with the actions.
  list.Clear();
  EXPECT_FALSE(list.StartPose);
}

// The two rotate values are lost on the way: the save writes the kind but not the parameters, and
// no pose keys either, so the loaded action is a rotate with zeros.
TEST(ScenarioRoundTripTest, OtherKindsComeBackWithZeroParams) {
  TCameraActionList list;
  TCameraAction* a = AddSetPos(list, "r", 0, 1000, cmLinear, TCameraPos{{1, 2, 3}, {4, 5, 6}});
  a->ActionKind = akRotate;
  a->Params.asRotate = TCameraRotateAction{0.3f, -0.6f};
  FakeDataFile file;
  SaveScenario(list, &file);
  EXPECT_EQ(file.Find("ActionPX0"), nullptr);
  EXPECT_EQ(file.Find("ActionTZ0"), nullptr);
  TCameraActionList back;
  LoadScenario(back, &file);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back[0].ActionKind, akRotate);
  const TCameraActionParam zero{};
  EXPECT_TRUE(SameBytes(&back[0].Params, &zero, sizeof zero));
}

TEST(LoadScenarioTest, MissingKeysTakeTheirDefaults) {
  FakeDataFile file;
  file.Put("Count", int32_t(2));
  file.Put("ActionCaption0", QString("first"));
  file.Put("ActionTime0", int32_t(100));
  file.Put("ActionDuration0", int32_t(200));
  file.Put("ActionMotion0", int32_t(1));
  file.Put("ActionKind0", int32_t(0));
  file.Put("ActionPX0", 1.0L);
  file.Put("ActionPY0", 2.0L);
  file.Put("ActionPZ0", 3.0L);
  file.Put("ActionTX0", 4.0L);
  file.Put("ActionTY0", 5.0L);
  file.Put("ActionTZ0", 6.0L);
  TCameraActionList list;
  LoadScenario(list, &file);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].Caption, "first");
  EXPECT_EQ(list[0].Motion, cmAccelerate);
  EXPECT_EQ(list[0].Params.asSetPos.txyz.z, 6.0f);

  // The second action has no keys at all but still exists, because Count says 2. Its missing kind
  // reads as akSetPos, which is why it gets a default pose too.
  const TCameraAction& d = list[1];
  EXPECT_EQ(d.Caption, Untitled);
  EXPECT_EQ(d.Time, 0);
  EXPECT_EQ(d.Duration, 0);
  EXPECT_EQ(d.Motion, cmLinear);
  EXPECT_EQ(d.ActionKind, akSetPos);
  const TCameraPos expected{{0, 2, -90}, {0, 2, -90}};
  EXPECT_TRUE(SameBytes(&d.Params.asSetPos, &expected, sizeof expected));
  const TCameraPos zero{};
  // StartPos is not filled by loading: it stays zero although the action before ends at 1 to 6.
  // Code that needs it has to chain the poses afterwards.
  EXPECT_TRUE(SameBytes(&d.StartPos, &zero, sizeof zero));
}

TEST(LoadScenarioTest, CountsThatReadNothingStillClear) {
  // Zero and negative counts read no action even though a key for index 0 is present, and the old
  // list is still emptied.
  for (int32_t count : {0, -1, -100000, INT32_MIN}) {
    SCOPED_TRACE(count);
    FakeDataFile file;
    file.Put("Count", count);
    file.Put("ActionTime0", int32_t(5));
    TCameraActionList list;
    AddSetPos(list, "old", 1, 2, cmLinear, {});
    LoadScenario(list, &file);
    EXPECT_EQ(list.Count(), 0);
  }
  // No section at all, and no data file at all.
  FakeDataFile empty;
  TCameraActionList list;
  AddSetPos(list, "old", 1, 2, cmLinear, {});
  LoadScenario(list, &empty);
  EXPECT_EQ(list.Count(), 0);
  AddSetPos(list, "old", 1, 2, cmLinear, {});
  // Loading from no data file empties the list, while saving to none leaves everything as it was.
  LoadScenario(list, nullptr);
  EXPECT_EQ(list.Count(), 0);
}

TEST(LoadScenarioTest, ReplacesRatherThanMerges) {
  FakeDataFile file;
  file.Put("Count", int32_t(1));
  file.Put("ActionCaption0", QString("new"));
  TCameraActionList list;
  AddSetPos(list, "old", 1, 2, cmLinear, {});
  // Two old actions against one new one, so leftovers would show both in the count and in the
  // caption.
  AddSetPos(list, "older", 1, 2, cmLinear, {});
  LoadScenario(list, &file);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0].Caption, "new");
}

TEST(LoadScenarioTest, ReadsOnlyTheKeysItNeeds) {
  FakeDataFile file;
  file.Put("Count", int32_t(2));
  file.Put("ActionKind0", int32_t(akShift));
  file.Put("ActionPX0", 11.0L);  // left over from a former kind: ignored
  file.Put("ActionTime2", int32_t(9));  // beyond Count: ignored
  std::vector<QString> reads;
  // Records a key on each attempt to read it, present or not, so the order and number of lookups
  // can be checked.
  file.BeforeRead = [&](const QString& key) { reads.push_back(key); };
  TCameraActionList list;
  LoadScenario(list, &file);
  ASSERT_EQ(list.Count(), 2);
  const TCameraActionParam zero{};
  EXPECT_TRUE(SameBytes(&list[0].Params, &zero, sizeof zero));
  // Kind has to be read before the pose, as it decides whether the six pose keys are looked up.
  // Action 0 is a shift and stops after five keys; action 1 falls back to akSetPos and asks for
  // all eleven.
  EXPECT_THAT(reads, testing::ElementsAre("Count", "ActionCaption0", "ActionTime0", "ActionDuration0",
                                          "ActionMotion0", "ActionKind0", "ActionCaption1", "ActionTime1",
                                          "ActionDuration1", "ActionMotion1", "ActionKind1", "ActionPX1",
                                          "ActionPY1", "ActionPZ1", "ActionTX1", "ActionTY1", "ActionTZ1",
                                          "StartPosePX"));  // no start pose: its first key tells
}

// Only the lowest eight bits count: 300 is 256 + 44 and gives 44, -1 has all bits set and gives
// 255, and 256 gives 0.
TEST(LoadScenarioTest, KindAndMotionKeepTheirLowByte) {
  struct Case {
    int32_t stored;
    int expected;
  } cases[] = {{300, 44}, {-1, 255}, {255, 255}, {256, 0}, {INT32_MIN, 0}, {INT32_MAX, 255}, {2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    FakeDataFile file;
    file.Put("Count", int32_t(1));
    file.Put("ActionMotion0", c.stored);
    file.Put("ActionKind0", c.stored);
    // Shows whether the pose was read: stored kinds 256 and INT32_MIN wrap to akSetPos and give 7,
    // the others leave zero.
    file.Put("ActionPX0", 7.0L);
    TCameraActionList list;
    LoadScenario(list, &file);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(int(list[0].Motion), c.expected);
    EXPECT_EQ(int(list[0].ActionKind), c.expected);
    // A kind that wraps to akSetPos gets its pose read.
    EXPECT_EQ(list[0].Params.asSetPos.pxyz.x, c.expected == akSetPos ? 7.0f : 0.0f);

    // Saving again writes the wrapped number, so a stored 300 becomes 44 in the file for good.
    FakeDataFile out;
    SaveScenario(list, &out);
    EXPECT_EQ(*out.Find("ActionMotion0"), Value(int32_t(c.expected)));
    EXPECT_EQ(*out.Find("ActionKind0"), Value(int32_t(c.expected)));
  }
}

TEST(LoadScenarioTest, FloatsThatAreNoFloatReadAsDefaults) {
  // Just above the largest float, but nearer to it than to infinity.
  const long double above = static_cast<long double>(FLT_MAX) * (1.0L + 0x1p-40L);
  // Halfway between the largest float and 2^128: rounds to infinity.
  const long double halfway = 0x1p128L - 0x1p103L;
  struct Case {
    long double stored;
    bool isDefault;
    float value;  // when not the default
  } cases[] = {
      {std::numeric_limits<long double>::quiet_NaN(), true, 0},
      {-std::numeric_limits<long double>::quiet_NaN(), true, 0},
      {std::numeric_limits<long double>::infinity(), true, 0},
      {-std::numeric_limits<long double>::infinity(), true, 0},
      {1e39L, true, 0},
      {-1e39L, true, 0},
      {std::numeric_limits<long double>::max(), true, 0},
      {halfway, true, 0},
      {-halfway, true, 0},
      {above, false, FLT_MAX},
      {-above, false, -FLT_MAX},
      {3.4028235e38L, false, FLT_MAX},  // the usual shortest text of the largest float
      {-3.4028235e38L, false, -FLT_MAX},
      {FLT_MAX, false, FLT_MAX},
      {-FLT_MAX, false, -FLT_MAX},
      {1e-50L, false, 0.0f},  // too small to tell from zero, but in range
      {0.1L, false, 0.1f},    // rounds to the nearest float
      {12.5L, false, 12.5f},
  };
  const char* keys[] = {"ActionPX0", "ActionPY0", "ActionPZ0", "ActionTX0", "ActionTY0", "ActionTZ0"};
  // In the order of the keys above. All six keys get the same bad value, so each must fall back to
  // its own default and not to a common zero.
  const float defaults[] = {0, 2, -90, 0, 2, -90};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.stored));
    FakeDataFile file;
    file.Put("Count", int32_t(1));
    for (const char* k : keys) file.Put(k, c.stored);
    TCameraActionList list;
    LoadScenario(list, &file);
    ASSERT_EQ(list.Count(), 1);
    const float* got = &list[0].Params.asSetPos.pxyz.x;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], c.isDefault ? defaults[k] : c.value) << keys[k];
  }
}

TEST(LoadScenarioTest, AbsurdCountStopsAtTheCap) {
  FakeDataFile file;
  // Index 99999 is the last one below the cap and must be read; index 100000 is the first beyond
  // it and must not be.
  file.Put("Count", int32_t(2000000000));
  file.Put("ActionTime99999", int32_t(42));
  file.Put("ActionTime100000", int32_t(43));
  int reads = 0;
  file.BeforeRead = [&](const QString&) { ++reads; };
  TCameraActionList list;
  LoadScenario(list, &file);
  ASSERT_EQ(list.Count(), MaxStoredActions);
  EXPECT_EQ(MaxStoredActions, 100000);
  EXPECT_EQ(list[MaxStoredActions - 1].Time, 42);
  EXPECT_EQ(list[0].Caption, Untitled);
  // One read for Count, eleven for each action (five common keys and six of the default akSetPos
  // pose), and one for the first start pose key: 1,100,002 in all.
  EXPECT_EQ(reads, 1 + MaxStoredActions * 11 + 1);
}

TEST(LoadScenarioTest, DataFileErrorKeepsWhatWasAppended) {
  FakeDataFile file;
  file.Put("Count", int32_t(3));
  file.Put("ActionCaption1", QString("second"));
  // Fails in the middle of the second action, after its caption and before its time. The error
  // reaches the caller, and the list keeps the whole first action and the half-read second one,
  // whose time stays 0. The third is not there.
  file.BeforeRead = [](const QString& key) {
    if (key == "ActionTime1") throw std::runtime_error("disk gone");
  };
  TCameraActionList list;
  EXPECT_THROW(LoadScenario(list, &file), std::runtime_error);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[1].Caption, "second");
  EXPECT_EQ(list[1].Time, 0);
}

TEST(LoadScenarioTest, CaptionsAreKeptAsTheHostReturnsThem) {
  // An empty caption must not turn into the default one, outer spaces are not trimmed, 70000
  // characters are not cut, and a surrogate without its partner is not replaced.
  const QString captions[] = {QString(), QStringLiteral("  spaced  "), QString(70000, QChar(u'x')),
                              QString::fromUtf16(u"\xD800 lone surrogate")};
  for (const QString& caption : captions) {
    FakeDataFile file;
    file.Put("Count", int32_t(1));
    file.Put("ActionCaption0", caption);
    TCameraActionList list;
    LoadScenario(list, &file);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].Caption, caption);
  }
}

}  // namespace
