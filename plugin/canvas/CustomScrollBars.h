#pragma once
// TCustomScrollBar: a scroll bar that keeps its own range, page and position,
// so that a page larger than the range is accepted (the scroll canvas needs it
// when the view is wider than the world). The Qt scroll bar underneath only
// shows that state; its slider actions, presses and releases are turned into
// the scroll codes below and reported through OnScroll.

#include <QScrollBar>

#include <functional>
#include <stdexcept>

// The platform's invalid-operation error.
class EInvalidOperation : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

enum TScrollBarKind { sbHorizontal, sbVertical };

enum TScrollCode {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll,
};

using TScrollBarInc = int32_t;
using TScrollBarNotifyEvent = std::function<void(QObject* sender)>;
// The handler may change scrollPos; the bar then takes the changed value.
using TScrollEvent = std::function<void(QObject* sender, TScrollCode code, int32_t& scrollPos)>;

class TCustomScrollBar : public QScrollBar {
 public:
  explicit TCustomScrollBar(QWidget* parent = nullptr);

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind value);
  int32_t Position() const { return FPosition; }
  void SetPosition(int32_t value);
  int32_t Min() const { return FMin; }
  void SetMin(int32_t value);
  int32_t Max() const { return FMax; }
  void SetMax(int32_t value);
  int32_t PageSize() const { return FPageSize; }
  void SetPageSize(int32_t value);
  TScrollBarInc SmallChange() const { return FSmallChange; }
  void SetSmallChange(TScrollBarInc value) { FSmallChange = value; }
  TScrollBarInc LargeChange() const { return FLargeChange; }
  void SetLargeChange(TScrollBarInc value) { FLargeChange = value; }
  const TScrollBarNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TScrollBarNotifyEvent handler) { FOnChange = std::move(handler); }
  const TScrollEvent& OnScroll() const { return FOnScroll; }
  void SetOnScroll(TScrollEvent handler) { FOnScroll = std::move(handler); }

  // Throws EInvalidOperation("Scrollbar property out of range") when
  // aMax < aMin; the position is clamped into the range. The page is not
  // compared with the range.
  void SetParams(int32_t aPosition, int32_t aMin, int32_t aMax);

  // One scroll step as the native bar reports it: moves the position by the
  // code (trackPos for scPosition and scTrack), clamps it, lets Scroll adjust
  // it and stores it. Called for every slider action, thumb release and end of
  // a press; public so that owners and tests can drive the bar by code.
  void HandleScrollCode(TScrollCode code, int32_t trackPos = 0);

 protected:
  // Called after the position changed; fires OnChange.
  virtual void Change();
  // Called for every scroll step before the position is stored; fires OnScroll.
  virtual void Scroll(TScrollCode code, int32_t& scrollPos);

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void SyncNativeRange();
  void SyncNativePosition();
  void UpdateRTLFactor();
  void OnNativeAction(int action);
  void OnNativeSliderReleased();
  TScrollCode CodeOfAction(int action) const;

  TScrollBarKind FKind = sbHorizontal;
  int32_t FPosition = 0;
  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FPageSize = 0;
  int32_t FRTLFactor = 1;
  TScrollBarInc FSmallChange = 1;
  TScrollBarInc FLargeChange = 1;
  TScrollBarNotifyEvent FOnChange;
  TScrollEvent FOnScroll;

  // The Qt bar is being updated from our state: its own signals are echoes.
  bool FSyncing = false;
  // A mouse press on the bar is in progress; its release ends the scroll.
  bool FPressed = false;
};
