/*
 * Pins down the camera action list, the defaults of a new action and the two camera messages
 * exchanged with the host. Small helpers build the actions and hand them to the list, which then
 * owns them; the tests recognise them later by raw pointer or caption. The working order is add,
 * SortByTime, then ChainStartPoses, because chaining copies from the neighbour in list order.
 * Poses are compared as raw bytes, so an action's params can be read as a pose whatever its kind.
 */
#include "model/CameraActions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "ScenarioFakes.h"

namespace {

TCameraPos Pose(float px, float py, float pz, float tx, float ty, float tz) {
  return TCameraPos{{px, py, pz}, {tx, ty, tz}};
}

// The second argument is untyped so that Params can be held against a pose; it must point to at
// least sizeof(TCameraPos) bytes. Unlike ==, this tells 0.0 from -0.0.
bool SameBytes(const TCameraPos& a, const void* b) { return std::memcmp(&a, b, sizeof a) == 0; }

std::unique_ptr<TCameraAction> Action(int32_t time, const QString& caption = {}) {
  auto a = std::make_unique<TCameraAction>();
  a->Time = time;
  a->Caption = caption;
  return a;
}

std::vector<QString> Captions(const TCameraActionList& list) {
  std::vector<QString> out;
  for (const TCameraAction& a : list) out.push_back(a.Caption);
  return out;
}

TEST(CameraActionTest, CreatedEmptyIsAllZero) {
  TCameraAction a;
  EXPECT_TRUE(a.Caption.isEmpty());
  EXPECT_EQ(a.Time, 0);
  EXPECT_EQ(a.Duration, 0);
  EXPECT_EQ(a.Motion, cmLinear);
  EXPECT_EQ(a.ActionKind, akSetPos);
  const unsigned char zeros[24] = {};
  EXPECT_EQ(std::memcmp(&a.StartPos, zeros, 24), 0);
  EXPECT_EQ(std::memcmp(&a.Params, zeros, 24), 0);
}

TEST(CameraActionTest, EnumerationsHoldEveryStoredByte) {
  // A stored project may carry any byte; it must survive the trip through the field.
  TCameraAction a;
  // 200 and 255 do not fit a signed byte: with such an underlying type 200 would come back as -56.
  for (int v : {0, 3, 4, 44, 200, 255}) {
    a.Motion = static_cast<TCameraMotion>(static_cast<uint8_t>(v));
    a.ActionKind = static_cast<TCameraActionKind>(static_cast<uint8_t>(v));
    EXPECT_EQ(static_cast<int>(a.Motion), v);
    EXPECT_EQ(static_cast<int>(a.ActionKind), v);
  }
  EXPECT_EQ(int(cmAccelerateDecelerate), 3);
  EXPECT_EQ(int(cmSmooth), 4);  // stored as "ActionMotion" 4
  EXPECT_EQ(int(akShift), 3);
}

TEST(CameraActionListTest, OwnsAndIndexes) {
  TCameraActionList list;
  EXPECT_EQ(list.Count(), 0);
  TCameraAction* a = list.Add(Action(1, "a"));
  TCameraAction* b = list.Add(Action(2, "b"));
  TCameraAction* c = list.Add(Action(3, "c"));
  // A null action is refused without an exception and takes no slot, so the count stays at 3.
  EXPECT_EQ(list.Add(nullptr), nullptr);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0), a);
  EXPECT_EQ(&list[2], c);
  EXPECT_EQ(list.IndexOf(b), 1);
  EXPECT_EQ(list.IndexOf(nullptr), -1);

  // The stranger lives on the stack, so the list must look actions up by address and leave it
  // alone. Extract has to return null here, since a unique_ptr to it would delete a local
  // variable.
  TCameraAction stranger;
  EXPECT_EQ(list.IndexOf(&stranger), -1);
  EXPECT_EQ(list.Remove(&stranger), -1);
  EXPECT_EQ(list.Extract(&stranger), nullptr);
  EXPECT_EQ(list.Count(), 3);

  // Remove destroys the action and returns the index it had; b dangles from here on.
  EXPECT_EQ(list.Remove(b), 1);
  EXPECT_THAT(Captions(list), testing::ElementsAre("a", "c"));

  std::unique_ptr<TCameraAction> taken = list.Extract(a);
  EXPECT_EQ(taken.get(), a);
  EXPECT_THAT(Captions(list), testing::ElementsAre("c"));

  // The list holds c alone, so a is appended behind it and Delete(0) destroys c.
  list.Add(std::move(taken));
  list.Delete(0);
  EXPECT_THAT(Captions(list), testing::ElementsAre("a"));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(CameraActionListTest, BadIndexThrows) {
  TCameraActionList list;
  list.Add(Action(0));
  list.Add(Action(0));
  // With two actions, 2 is the first index past the end; the extremes catch arithmetic on the
  // index before it is checked.
  for (int index : {-1, 2, 3, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(list.Items(index), std::out_of_range);
    EXPECT_THROW(list[index], std::out_of_range);
    EXPECT_THROW(list.Delete(index), std::out_of_range);
  }
  EXPECT_EQ(list.Count(), 2);
  TCameraActionList empty;
  EXPECT_THROW(empty.Items(0), std::out_of_range);
}

// The ordering rule the scenario has always had: adjacent swaps on a strictly
// smaller time.
std::vector<int> BubbleOrder(const std::vector<int32_t>& times) {
  // Holds indices into times, not the times themselves, so that equal times stay distinguishable.
  // For {3, 1, 2} the order goes 0 1 2, 1 0 2, 1 2 0.
  std::vector<int> order(times.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  // Signed on purpose: for an empty table n - 2 is -2 and the loop does not run, where an unsigned
  // count would wrap.
  const int n = int(order.size());
  for (int p = 0; p <= n - 2; ++p)
    for (int j = 0; j <= n - p - 2; ++j)
      if (times[order[j + 1]] < times[order[j]]) std::swap(order[j], order[j + 1]);
  return order;
}

TEST(CameraActionListTest, SortMatchesStrictBubbleSortAndIsStable) {
  const std::vector<std::vector<int32_t>> tables = {
      {},
      {5},
      {3, 1, 2},
      {7, 7, 7, 7},
      {2, 1, 2, 1, 2, 1},
      {0, -1, INT32_MIN, INT32_MAX, -1, 0, INT32_MAX, INT32_MIN},
  };
  // A fixed seed gives the same tables on each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  std::vector<std::vector<int32_t>> all = tables;
  for (int k = 0; k < 20; ++k) {
    std::vector<int32_t> t(1 + rng() % 60);
    for (auto& v : t) v = int32_t(rng() % 7) - 3;  // many equal times
    all.push_back(t);
  }
  for (const auto& times : all) {
    TCameraActionList list;
    // The caption records the insertion index; without it a swap of two actions with equal times
    // would go unnoticed.
    for (size_t i = 0; i < times.size(); ++i) list.Add(Action(times[i], QString::number(i)));
    const std::vector<int> expected = BubbleOrder(times);
    for (int round = 0; round < 3; ++round) {  // repeated refreshes change nothing
      list.SortByTime();
      ASSERT_EQ(list.Count(), int(expected.size()));
      for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list[i].Caption, QString::number(expected[i]));
    }
  }
}

TEST(CameraActionListTest, EarlierAddedActionMovesToItsPlaceAndChainsOn) {
  TCameraActionList list;
  auto a = Action(1000, "a");
  a->Params.asSetPos = Pose(1, 1, 1, 1, 1, 1);
  auto b = Action(3000, "b");
  b->Params.asSetPos = Pose(3, 3, 3, 3, 3, 3);
  list.Add(std::move(a));
  list.Add(std::move(b));
  auto n = Action(2000, "new");
  n->Params.asSetPos = Pose(2, 2, 2, 2, 2, 2);
  list.Add(std::move(n));
  // Sorting has to come before chaining. In the order of adding, b would follow a and start from
  // pose 1 instead of from the new action's pose 2.
  list.SortByTime();
  list.ChainStartPoses(Pose(9, 9, 9, 9, 9, 9));
  EXPECT_THAT(Captions(list), testing::ElementsAre("a", "new", "b"));
  EXPECT_TRUE(SameBytes(list[2].StartPos, &list[1].Params));
  EXPECT_EQ(list[2].StartPos.pxyz.x, 2.0f);
}

TEST(CameraActionListTest, ChainingPassesRawParamsWhateverTheKind) {
  TCameraActionList list;
  const TCameraPos first = Pose(0.5f, 1.5f, -2.5f, 3.0f, 4.0f, 5.0f);
  const TCameraPos endA = Pose(10, 20, 30, 40, 50, 60);
  TCameraAction* a = list.Add(Action(0));
  a->Params.asSetPos = endA;
  TCameraAction* shift = list.Add(Action(1));  // loaded: no pose, zero params
  shift->ActionKind = akShift;
  TCameraAction* c = list.Add(Action(2));
  c->ActionKind = akRotate;
  // The two rotate floats share storage with the first two floats of a pose, which is why d below
  // starts at x = 0.25, y = -0.75.
  c->Params.asRotate = TCameraRotateAction{0.25f, -0.75f};
  TCameraAction* d = list.Add(Action(3));
  d->StartPos = Pose(7, 7, 7, 7, 7, 7);  // stale: must be overwritten

  list.ChainStartPoses(first);
  EXPECT_TRUE(SameBytes(a->StartPos, &first));
  EXPECT_TRUE(SameBytes(shift->StartPos, &endA));
  const TCameraPos zero{};
  EXPECT_TRUE(SameBytes(c->StartPos, &zero));
  EXPECT_TRUE(SameBytes(d->StartPos, &c->Params));
  EXPECT_EQ(d->StartPos.pxyz.x, 0.25f);
  EXPECT_EQ(d->StartPos.pxyz.y, -0.75f);

  TCameraActionList empty;
  empty.ChainStartPoses(first);  // nothing to do, nothing to break
  EXPECT_EQ(empty.Count(), 0);
}

TEST(CameraMessagesTest, NewActionDefaults) {
  TCamera queried{};
  queried.Description[0] = 3;
  queried.Position = {1.25f, 2.0f, -90.5f};
  queried.Target = {4.0f, 0.0f, 8.5f};
  auto a = NewCameraAction(queried, -1234);
  EXPECT_EQ(a->Caption, QString::fromUtf8("Без названия"));
  EXPECT_EQ(a->Time, -1234);
  EXPECT_EQ(a->Duration, 5000);
  EXPECT_EQ(a->Motion, cmSmooth);
  EXPECT_EQ(a->ActionKind, akSetPos);
  const TCameraPos expected = Pose(1.25f, 2.0f, -90.5f, 4.0f, 0.0f, 8.5f);
  EXPECT_TRUE(SameBytes(a->Params.asSetPos, &expected));
  // The start pose stays zero here; it is ChainStartPoses that fills it once the action is in a
  // list.
  const TCameraPos zero{};
  EXPECT_TRUE(SameBytes(a->StartPos, &zero));
}

TEST(CameraMessagesTest, QueryAsksWithZeroedRecordAndReadsThePose) {
  FakeEventManager events;
  const TCameraPos pose = QueryHostCamera(events);
  ASSERT_EQ(events.Sent.size(), 1u);
  EXPECT_EQ(events.Sent[0].Event, evGetCamera);
  EXPECT_FALSE(events.QueryWasDirty);
  const TCameraPos expected{events.HostPosition, events.HostTarget};
  EXPECT_TRUE(SameBytes(pose, &expected));
}

TEST(CameraMessagesTest, SendCarriesThePoseAndNothingElse) {
  FakeEventManager events;
  const TCameraPos pose = Pose(-1, 2, -3, 4, -5, 6);
  SendHostCamera(events, pose);
  ASSERT_EQ(events.Sent.size(), 1u);
  EXPECT_EQ(events.Sent[0].Event, evSetCamera);
  // Zeroed first, so the comparison of the whole record also demands an all-zero Description.
  TCamera expected{};
  expected.Position = pose.pxyz;
  expected.Target = pose.txyz;
  EXPECT_EQ(std::memcmp(&events.Sent[0].Camera, &expected, sizeof expected), 0);
}

}  // namespace
