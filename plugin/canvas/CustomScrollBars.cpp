#include "canvas/CustomScrollBars.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

namespace {

int32_t ClampTo(int64_t value, int32_t lo, int32_t hi) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, lo, hi));
}

// Guards a flag for the duration of a scope, restoring its earlier value.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : FFlag(flag), FSaved(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = FSaved; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
  bool FSaved;
};

}  // namespace

TCustomScrollBar::TCustomScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
  resize(121, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
  setFocusPolicy(Qt::StrongFocus);
  // Tracking on: every thumb movement is reported at once, as scTrack.
  setTracking(true);
  UpdateRTLFactor();
  SyncNativeRange();
  SyncNativePosition();
  connect(this, &QAbstractSlider::actionTriggered, this, &TCustomScrollBar::OnNativeAction);
  connect(this, &QAbstractSlider::sliderReleased, this, &TCustomScrollBar::OnNativeSliderReleased);
}

void TCustomScrollBar::SetKind(TScrollBarKind value) {
  if (value == FKind) return;
  FKind = value;
  resize(height(), width());
  TFlagScope syncing(FSyncing);
  setOrientation(value == sbVertical ? Qt::Vertical : Qt::Horizontal);
  UpdateRTLFactor();
}

void TCustomScrollBar::SetPosition(int32_t value) { SetParams(value, FMin, FMax); }
void TCustomScrollBar::SetMin(int32_t value) { SetParams(FPosition, value, FMax); }
void TCustomScrollBar::SetMax(int32_t value) { SetParams(FPosition, FMin, value); }

void TCustomScrollBar::SetParams(int32_t aPosition, int32_t aMin, int32_t aMax) {
  if (aMax < aMin) throw EInvalidOperation("Scrollbar property out of range");
  aPosition = std::clamp(aPosition, aMin, aMax);
  if (FMin != aMin || FMax != aMax) {
    FMin = aMin;
    FMax = aMax;
    SyncNativeRange();
  }
  if (FPosition != aPosition) {
    FPosition = aPosition;
    SyncNativePosition();
    setEnabled(true);
    Change();
  }
}

void TCustomScrollBar::SetPageSize(int32_t value) {
  if (value == FPageSize) return;
  FPageSize = value;
  SyncNativeRange();
}

void TCustomScrollBar::HandleScrollCode(TScrollCode code, int32_t trackPos) {
  int64_t next = FPosition;
  switch (code) {
    case scLineUp: next -= int64_t(FSmallChange) * FRTLFactor; break;
    case scLineDown: next += int64_t(FSmallChange) * FRTLFactor; break;
    case scPageUp: next -= int64_t(FLargeChange) * FRTLFactor; break;
    case scPageDown: next += int64_t(FLargeChange) * FRTLFactor; break;
    case scPosition:
    case scTrack: next = trackPos; break;
    case scTop: next = FMin; break;
    case scBottom: next = FMax; break;
    case scEndScroll: break;
  }
  int32_t scrollPos = ClampTo(next, FMin, FMax);
  Scroll(code, scrollPos);
  SetPosition(scrollPos);
  // The Qt bar may have moved its own slider for the action; show ours.
  SyncNativePosition();
}

void TCustomScrollBar::Change() {
  if (FOnChange) FOnChange(this);
}

void TCustomScrollBar::Scroll(TScrollCode code, int32_t& scrollPos) {
  if (FOnScroll) FOnScroll(this, code, scrollPos);
}

void TCustomScrollBar::mousePressEvent(QMouseEvent* event) {
  // Only the left button scrolls, like a native bar: the middle button's
  // jump of the thumb would start a drag that none of the codes ends, and a
  // press whose release went elsewhere would leave the bar "pressed".
  if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton) {
    event->accept();
    return;
  }
  // Set before the Qt bar acts on the press, so that its first step is seen
  // as part of a press and the scroll only ends at the release.
  FPressed = true;
  QScrollBar::mousePressEvent(event);
}

void TCustomScrollBar::mouseReleaseEvent(QMouseEvent* event) {
  QScrollBar::mouseReleaseEvent(event);
  if (!FPressed || event->button() != Qt::LeftButton) return;
  FPressed = false;
  HandleScrollCode(scEndScroll);
}

void TCustomScrollBar::contextMenuEvent(QContextMenuEvent* event) {
  // The Qt bar's own menu ("Scroll here", "Top", ...) would move the thumb
  // without a scroll code, so the canvas would not follow: the bar has none.
  event->accept();
}

void TCustomScrollBar::keyPressEvent(QKeyEvent* event) {
  // The keys of a native bar: arrows step a line, page keys a page, Home and
  // End go to the ends; each key is a whole scroll. (Qt's own key handling
  // of scroll bars runs against the arrows.)
  TScrollCode code = scEndScroll;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: code = scLineUp; break;
    case Qt::Key_Right:
    case Qt::Key_Down: code = scLineDown; break;
    case Qt::Key_PageUp: code = scPageUp; break;
    case Qt::Key_PageDown: code = scPageDown; break;
    case Qt::Key_Home: code = scTop; break;
    case Qt::Key_End: code = scBottom; break;
    default: QScrollBar::keyPressEvent(event); return;
  }
  event->accept();
  HandleScrollCode(code);
  HandleScrollCode(scEndScroll);
}

void TCustomScrollBar::changeEvent(QEvent* event) {
  QScrollBar::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) UpdateRTLFactor();
}

void TCustomScrollBar::SyncNativeRange() {
  // The Qt bar's range is that of the slider's leading edge: the world range
  // less the page. A page larger than the range leaves a fixed full thumb.
  const int32_t page = std::max(FPageSize, 0);
  const int32_t lastStart = ClampTo(int64_t(FMax) - page, FMin, FMax);
  TFlagScope syncing(FSyncing);
  setRange(FMin, lastStart);
  setPageStep(page);
  SyncNativePosition();
}

void TCustomScrollBar::SyncNativePosition() {
  TFlagScope syncing(FSyncing);
  // Qt mirrors a right-to-left horizontal bar itself: its value is already
  // the logical position.
  setSliderPosition(std::clamp(FPosition, minimum(), maximum()));
  setValue(sliderPosition());
  update();
}

void TCustomScrollBar::UpdateRTLFactor() {
  FRTLFactor = (FKind == sbHorizontal && layoutDirection() == Qt::RightToLeft) ? -1 : 1;
}

TScrollCode TCustomScrollBar::CodeOfAction(int action) const {
  // Qt reports logical steps (already mirrored in a right-to-left bar); the
  // scroll codes are those of the arrow or page area pressed on screen.
  const bool mirrored = FRTLFactor < 0;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return mirrored ? scLineUp : scLineDown;
    case QAbstractSlider::SliderSingleStepSub: return mirrored ? scLineDown : scLineUp;
    case QAbstractSlider::SliderPageStepAdd: return mirrored ? scPageUp : scPageDown;
    case QAbstractSlider::SliderPageStepSub: return mirrored ? scPageDown : scPageUp;
    case QAbstractSlider::SliderToMinimum: return scTop;
    case QAbstractSlider::SliderToMaximum: return scBottom;
    default: return scTrack;
  }
}

void TCustomScrollBar::OnNativeAction(int action) {
  if (FSyncing || action == QAbstractSlider::SliderNoAction) return;
  HandleScrollCode(CodeOfAction(action), sliderPosition());
  // A step without a press (keyboard, wheel, context menu) ends at once.
  if (!FPressed) HandleScrollCode(scEndScroll);
}

void TCustomScrollBar::OnNativeSliderReleased() {
  if (FSyncing) return;
  HandleScrollCode(scPosition, sliderPosition());
}
