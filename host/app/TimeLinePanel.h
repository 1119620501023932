#pragma once
// The editor's time line with the player: a slider over the show, a play/stop
// button and the time in the editor's format. Moving the slider moves the
// editor time (time-line event); playing advances it at about 25 frames a
// second from a timer.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "core/Host.h"

class QLabel;
class QSlider;
class QToolButton;

namespace skylance::app {

class TimeLinePanel final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int FrameInterval = 40;              // ms, 25 frames a second
  static constexpr int CompactWidth = 520;              // px: narrower, the play button shows only its icon

  TimeLinePanel(Host& host, int32_t languageId, QWidget* parent = nullptr);
  ~TimeLinePanel() override;

  void SetLanguage(int32_t languageId);
  // Follows the editor: slider position and label (no event raised).
  void SyncFromEditor();
  // The slider spans the show's length (at least a second).
  void SetShowLength(int32_t ms);
  int32_t ShowLength() const { return length_; }

  void StartPlaying();
  // Plays from `from` and stops at `to`, also past the show's end; the time
  // line stays at the stop.
  void PlayRange(int32_t from, int32_t to);
  void StopPlaying();
  bool IsPlaying() const { return timer_.isActive(); }
  // One timer step: the time that the wall clock has reached since the start.
  void Tick();

  QSlider* Slider() const { return slider_; }
  QToolButton* PlayButton() const { return play_; }
  QLabel* TimeLabel() const { return label_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateLabel();
  void UpdateButton();

  Host& host_;
  int32_t languageId_;
  int32_t length_ = DefaultShowLength;
  QSlider* slider_;
  QToolButton* play_;
  QLabel* label_;
  QTimer timer_;
  QElapsedTimer clock_;
  int32_t playFrom_ = 0;
  int32_t stopAt_ = -1;  // PlayRange's end; -1: the show's end
  bool syncing_ = false;
  bool compact_ = false;
  SubscriptionId timeSub_ = 0;
};

}  // namespace skylance::app
