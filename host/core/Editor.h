#pragma once
// The host's show editor: time format, selection, time line and player state.

#include "core/ComObject.h"
#include "core/Project.h"

namespace skylance {

class EventManager;

class Editor final : public ComObject<IEditor> {
 public:
  static constexpr uint8_t MaxTimeFormat = 6;

  explicit Editor(EventManager* events);

  // IEditor
  uint8_t GetTimeFormat() override { return timeFormat_; }
  bool GetTimeDigitsOnly() override { return digitsOnly_; }
  void GetSelection(IShellList** selection) override;
  int32_t GetCurrentTime() override { return currentTime_; }
  bool IsPlaying() override { return playing_; }

  // Host side. A format beyond MaxTimeFormat is refused (false).
  bool SetTimeFormat(uint8_t format);
  void SetTimeDigitsOnly(bool digitsOnly) { digitsOnly_ = digitsOnly; }
  // Moves the time line and raises evEditorTimeLineChanged (data: a pointer to
  // a copy of the new time).
  void SetCurrentTime(int32_t ms);
  // Only stores the time (project loading).
  void StoreCurrentTime(int32_t ms) { currentTime_ = ms; }
  void SetPlaying(bool playing) { playing_ = playing; }
  ShellList* Selection() const { return selection_.Get(); }
  uint8_t TimeFormat() const { return timeFormat_; }
  bool TimeDigitsOnly() const { return digitsOnly_; }
  int32_t CurrentTime() const { return currentTime_; }
  bool Playing() const { return playing_; }

 private:
  EventManager* events_;
  uint8_t timeFormat_ = 0;
  bool digitsOnly_ = false;
  int32_t currentTime_ = 0;
  bool playing_ = false;
  ComPtr<ShellList> selection_;
};

}  // namespace skylance
