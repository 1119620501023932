#pragma once
// The camera scenario model: timed camera actions, the owning list that keeps
// them in playback order, and the two camera messages exchanged with the host.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "host/Objects3DInterfaces.h"
#include "host/Scene3DInterfaces.h"

class IEventManager;

// A camera pose: where the camera stands and the point it looks at.
struct TCameraPos {
  TD3DVectorCamera pxyz;
  TD3DVectorCamera txyz;
};
static_assert(sizeof(TCameraPos) == 24);

struct TCameraLookAtAction {
  float tx;
  float ty;
  float tz;
};

struct TCameraRotateAction {
  float TiltChange;
  float RotateChange;
};

struct TCameraShiftAction {
  float sx;
  float sy;
};

// Selected by TCameraAction::ActionKind. The start pose of the next action is
// chained from these raw bytes whatever the kind, so every byte must stay
// defined: copy it with memcpy, never through an inactive member.
union TCameraActionParam {
  TCameraPos asSetPos;
  TCameraLookAtAction asLookAt;
  TCameraRotateAction asRotate;
  TCameraShiftAction asShift;
};
static_assert(sizeof(TCameraActionParam) == 24);

// Unscoped with a fixed one-byte type: a stored project may carry any value
// 0..255, and every one of them must be representable.
enum TCameraMotion : uint8_t {
  cmLinear = 0,
  cmAccelerate = 1,
  cmDecelerate = 2,
  cmAccelerateDecelerate = 3,
  // A cubic per coordinate that passes the keys of a chain with a continuous
  // speed, never leaves the range between start and end, and rests at the
  // chain's ends (model/SmoothMotion.h).
  cmSmooth = 4,
};
static_assert(sizeof(TCameraMotion) == 1);

enum TCameraActionKind : uint8_t {
  akSetPos = 0,
  akLookAt = 1,
  akRotate = 2,
  akShift = 3,
};
static_assert(sizeof(TCameraActionKind) == 1);

// The caption of a new action and of a stored action without one.
QString DefaultActionCaption();

// Duration of a new action, ms.
constexpr int32_t DefaultActionDuration = 5000;

// A number no other action of this run has had: an action's identity.
uint64_t NewActionIdentity();

// One timed camera move. Created empty: every number zero, empty caption.
struct TCameraAction {
  // Who the action is, for those that hold on to it across the host's events
  // (a modal dialog): a copy is the same action, a new one another, even when
  // it lands at the address of a freed one. Never stored.
  uint64_t Identity = NewActionIdentity();
  QString Caption;
  TCameraPos StartPos{};  // derived by ChainStartPoses, never stored
  int32_t Time = 0;       // ms on the editor's time line
  int32_t Duration = 0;   // ms
  TCameraMotion Motion = cmLinear;
  TCameraActionKind ActionKind = akSetPos;
  TCameraActionParam Params{};  // for akSetPos: asSetPos is the end pose
};

// The scenario: owns its actions. Removing, clearing or destroying frees them.
class TCameraActionList {
  using Storage = std::vector<std::unique_ptr<TCameraAction>>;

 public:
  // Iterates the actions themselves, not their owners.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TCameraAction;
    using difference_type = std::ptrdiff_t;
    using pointer = TCameraAction*;
    using reference = TCameraAction&;

    const_iterator() = default;
    explicit const_iterator(Storage::const_iterator it) : it_(it) {}
    reference operator*() const { return **it_; }
    pointer operator->() const { return it_->get(); }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++it_;
      return old;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.it_ == b.it_; }

   private:
    Storage::const_iterator it_;
  };

  TCameraActionList() = default;
  TCameraActionList(const TCameraActionList&) = delete;
  TCameraActionList& operator=(const TCameraActionList&) = delete;
  TCameraActionList(TCameraActionList&&) noexcept = default;
  TCameraActionList& operator=(TCameraActionList&&) noexcept = default;

  int Count() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }

  // Both throw std::out_of_range for an index outside 0..Count-1.
  TCameraAction* Items(int index) const;
  TCameraAction& operator[](int index) const { return *Items(index); }

  // Where the first action starts from, when the scenario says so; otherwise
  // it starts from the host camera of the moment. Stored with the actions.
  std::optional<TCameraPos> StartPose;

  // Appends at the end and takes ownership; returns the action (null stays null
  // and is not appended).
  TCameraAction* Add(std::unique_ptr<TCameraAction> action);
  // Removes and frees; throws std::out_of_range for a bad index.
  void Delete(int index);
  // Removes and frees the action; returns its former index, -1 when it is not
  // in the list (then nothing is freed).
  int Remove(const TCameraAction* action);
  // Removes without freeing and hands the action back; null when not in the list.
  std::unique_ptr<TCameraAction> Extract(const TCameraAction* action);
  // Frees every action and forgets the start pose: an empty scenario.
  void Clear();
  int IndexOf(const TCameraAction* action) const;
  // The action of that identity, or null when the list holds none.
  TCameraAction* FindByIdentity(uint64_t identity) const;

  // Ascending by Time; equal times keep their relative order however often it
  // runs.
  void SortByTime();
  // Element 0 starts at `first`; every later element starts where the raw
  // Params of the one before it say, whatever that one's kind.
  void ChainStartPoses(const TCameraPos& first);

  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

 private:
  Storage items_;
};

// The defaults of "Добавить действие": a smooth move that ends at the queried
// host pose and starts at the current time. StartPos stays zero until the
// next chaining.
std::unique_ptr<TCameraAction> NewCameraAction(const TCamera& queried, int32_t currentTime);

// Asks the host for its 3D camera with evGetCamera.
TCameraPos QueryHostCamera(IEventManager& events);

// Moves the host's 3D camera at once with evSetCamera; the message's
// description stays all zero.
void SendHostCamera(IEventManager& events, const TCameraPos& pose);

// Position and Target of a host camera record as a pose, and back.
TCameraPos CameraPose(const TCamera& camera);
void SetCameraPose(TCamera& camera, const TCameraPos& pose);
