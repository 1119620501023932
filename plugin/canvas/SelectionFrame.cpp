// The selection frame of TControlCanvas: its handles' hit test, the move,
// rotate and scale operations, its painting with labels, and the hints.

#include "canvas/CanvasMath.h"
#include "canvas/ControlCanvas.h"
#include "canvas/ManualHint.h"
#include "utils/LangManager.h"
#include "utils/SystemUtils.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int32_t kFrameMargin = 16;
constexpr int32_t kBigHandle = 5;    // half size of the move and rotate handles
constexpr int32_t kSmallHandle = 3;  // half size of the scale handles
constexpr int kLabelPointSize = 16;
constexpr uint8_t kLabelAlpha = 165;
constexpr int32_t kHintOffset = 16;
constexpr int32_t kHintWidth = 320;
// Pixel positions of the frame are kept far inside the integer range, so that
// inflating the box and the handles' squares cannot overflow for huge worlds.
constexpr int32_t kPixelLimit = 1 << 24;

QPoint ToQPoint(TPoint p) { return {p.X, p.Y}; }

TPoint RoundPoint(TPointF p) { return {RoundToInt(p.X), RoundToInt(p.Y)}; }

// Clamps each axis on its own, to at most 16777216 either side of zero. The difference of two
// clamped values is then at most 33554432, which leaves ample room for the margins and strips
// added later.
TPoint LimitPixel(TPoint p) {
  return {std::clamp(p.X, -kPixelLimit, kPixelLimit), std::clamp(p.Y, -kPixelLimit, kPixelLimit)};
}

// Covers c - half up to c + half - 1 on both axes: half 5 around x 100 fills pixels 95 to 104.
void FillHandle(QPainter& canvas, TPoint c, int32_t half, const QColor& color) {
  canvas.fillRect(QRect(c.X - half, c.Y - half, 2 * half, 2 * half), color);
}

}  // namespace

// Tests against the pixel frame and the painted flag left by the last PaintSelectionFrame, so the
// answer follows what was last drawn, not changes made to the items since.
TSelectionFrameOper TControlCanvas::GetFrameOperAt(TPoint p) {
  return FrameOperAt(FSelectedRegionFrame, FSelectedRegionFramePainted, p);
}

void TControlCanvas::DoFrameOperation() {
  switch (FSelectedRegionFrameOper) {
    case sfoMove:
      MoveItems();
      break;
    case sfoRotate:
      TransformItems();
      break;
    case sfoSizeRT:
    case sfoSizeLB:
      // PaintSelectionFrame draws no scale handles for a simple selection, so scaling one is
      // refused here and the repaint below is skipped too.
      if (FSelectedRegionSimple) return;
      TransformItems();
      break;
    case sfoNone:
      return;
  }
  if (FOptions.testFlag(ccoPaintOnMovingItems)) Paint();
}

// Starts from the first item's own box, so a default rectangle never enters the union. A default
// rectangle is returned only when nothing is selected.
TRectF TControlCanvas::SelectedBoundsBox() const {
  const std::vector<TControlCanvasItem*> selected = SelectedItems();
  if (selected.empty()) return {};
  TRectF box = selected.front()->Bounds();
  for (const TControlCanvasItem* item : selected) box = UnionBox(box, item->Bounds());
  return box;
}

// While the button is down the turn is kept as an offset and the angle stays untouched, so each
// step replaces the last one instead of adding to it. With angle 1.0 and steps of 0.2 and then
// 0.5, the offset ends at 0.5; the call after the release sets the offset to 0 and the angle to
// 1.5. FMouseDown must therefore be cleared before that final call.
void TControlCanvas::ApplyTurn(TControlCanvasItem* item, double turn) {
  const float offset = item->RotateAngleOffset();
  const float angle = item->RotateAngle();
  if (FMouseDown) {
    item->SetRotateAngleOffset(float(turn));
  } else {
    item->SetRotateAngleOffset(0);
    item->SetRotateAngle(StripWholeTurns(double(angle) + turn));
  }
  // Compares what the item reports after the setters. The flag is only raised here; TransformItems
  // lowers it once per step, so one changed item is enough.
  if (!(offset == item->RotateAngleOffset()) || !(angle == item->RotateAngle())) FLastStepChangedItems = true;
}

void TControlCanvas::TransformItems() {
  // Cleared before the empty check, so a step without a selection counts as no change.
  FLastStepChangedItems = false;
  const std::vector<TControlCanvasItem*> selected = SelectedItems();
  if (selected.empty()) return;
  // Taken once, before the loops change the items, so that all of them turn or scale about the
  // same point.
  const TRectF box = SelectedBoundsBox();
  if (FSelectedRegionFrameOper == sfoRotate) {
    // The edges are added in double, so two large floats cannot overflow or lose digits before the
    // halving.
    const TPointF center{float((double(box.Left) + box.Right) / 2), float((double(box.Top) + box.Bottom) / 2)};
    const double turn = RotationDelta(FMouseDownPosF, FMouseUpPosF, center);
    const bool shift = FMouseDownShift.testFlag(ssShift);
    const bool alt = FMouseDownShift.testFlag(ssAlt);
    for (TControlCanvasItem* item : selected) {
      // Shift alone turns only the angles and Alt alone moves only the positions. With neither
      // key, or with both, each item gets both steps.
      if (shift || !alt) {
        ApplyTurn(item, turn);
        item->DoRotating();
      }
      if (alt || !shift) {
        // The left top corner stands for the whole item: the offset is worked out from that one
        // corner and the shared centre.
        const TPointF reference{item->Bounds().Left, item->Bounds().Top};
        ApplyOffset(item, RotateOffset(reference, center, turn));
        item->DoMoving();
      }
    }
    return;
  }
  if (FSelectedRegionFrameOper != sfoSizeRT && FSelectedRegionFrameOper != sfoSizeLB) return;
  const bool rightTop = FSelectedRegionFrameOper == sfoSizeRT;
  // The fixed corner of the scaling. The item's reference below is the same corner of its own box,
  // so an item whose corner is the anchor lies at distance zero from it.
  const TPointF anchor = rightTop ? TPointF{box.Left, box.Top} : TPointF{box.Right, box.Bottom};
  // Distances from the anchor, now and at the press: with the anchor at X 0, a press at 100 and
  // the pointer at 150, SafeScaleFactor gets 150 and 100.
  const double sx = SafeScaleFactor(double(FMouseUpPosF.X) - anchor.X, double(FMouseDownPosF.X) - anchor.X);
  const double sy = SafeScaleFactor(double(FMouseUpPosF.Y) - anchor.Y, double(FMouseDownPosF.Y) - anchor.Y);
  for (TControlCanvasItem* item : selected) {
    const TRectF b = item->Bounds();
    const TPointF reference = rightTop ? TPointF{b.Left, b.Top} : TPointF{b.Right, b.Bottom};
    // Scaling spreads or gathers the items through their offsets; no item size is set here.
    ApplyOffset(item, ScaleOffset(reference, anchor, sx, sy));
    item->DoMoving();
  }
}

// --- Hints ------------------------------------------------------------------------

void TControlCanvas::ShowFrameOperHint(TSelectionFrameOper oper) {
  // Stays empty for sfoNone and for the scale handles of a simple selection. ShowManualHint then
  // removes the current hint, and the cursor is left as it was.
  QString text;
  switch (oper) {
    case sfoMove:
      text = LangManager().ConstantText(QStringLiteral("HINT_MOVE"), QStringLiteral("Перемещение"));
      SetCursor(crSizeAll);
      break;
    case sfoRotate:
      text = LangManager().ConstantText(QStringLiteral("HINT_ROTATE"),
                                        QStringLiteral("Поворот (Shift - только углы, Alt - только координаты)"));
      SetCursor(crHandPoint);
      break;
    case sfoSizeRT:
    case sfoSizeLB:
      if (!FSelectedRegionSimple) {
        text = LangManager().ConstantText(QStringLiteral("HINT_SCALE"), QStringLiteral("Масштабирование"));
        SetCursor(crSizeNESW);
      }
      break;
    case sfoNone:
      break;
  }
  // The hint is placed in screen coordinates, 16 pixels right of and below the pointer.
  const QPoint screen = mapToGlobal(ToQPoint(FMouseUpPos));
  ShowManualHint(text, TPoint{screen.x(), screen.y()} + TPoint{kHintOffset, kHintOffset}, kHintWidth);
}

// The old window is deleted before anything else, so at most one hint exists and an empty text
// leaves none. FHintItem is cleared only in that empty case.
void TControlCanvas::ShowManualHint(const QString& text, TPoint pos, int32_t maxWidth) {
  delete FManualHint;
  FManualHint = nullptr;
  if (text.isEmpty()) {
    FHintItem = nullptr;
    return;
  }
  FManualHint = new THintWindow(this);
  const TRect fit = FManualHint->CalcHintRect(maxWidth, text);
  FManualHint->ActivateHint({pos.X, pos.Y, pos.X + fit.Width(), pos.Y + fit.Height()}, text);
}

// --- Painting -------------------------------------------------------------------

void TControlCanvas::PaintFrameLabel(QPainter& canvas, const QString& text, TPoint at) {
  const QFont saved = canvas.font();
  QFont font = saved;
  font.setPointSize(kLabelPointSize);
  canvas.setFont(font);
  // Measured on the image drawn on: a picture of another resolution than the
  // screen gets a box that fits its own text.
  const QFontMetrics metrics(font, canvas.device());
  const int32_t w = metrics.horizontalAdvance(text);
  const int32_t h = metrics.height();
  canvas.setPen(ToQColor(FSelectionColor));
  canvas.setBrush(ToQColor(Color()));
  DrawAlphaRect(canvas, {at.X - 2, at.Y - 2, at.X + w + 2, at.Y + h + 2}, kLabelAlpha);
  // With room for glyphs that overhang their box.
  NoteLiveDrawn(QRect(at.X - 2 - h, at.Y - 2 - h, w + 4 + 2 * h, h + 4 + 2 * h));
  canvas.setBrush(Qt::NoBrush);
  canvas.drawText(QRect(at.X, at.Y, w, h), Qt::AlignLeft | Qt::AlignTop, text);
  canvas.setFont(saved);
  // The font is restored, but the pen keeps the selection colour and the brush is left solid in
  // Color(), so whatever is drawn next must set its own.
  canvas.setBrush(QBrush(ToQColor(Color()), Qt::SolidPattern));
}

void TControlCanvas::PaintRotationFrame(QPainter& canvas, const TRect& f) {
  const TPoint half{f.Width() / 2, f.Height() / 2};
  const TPoint p = f.TopLeft() + half;
  const TPointF centerWorld = PixelToPoint(p);
  const double turn = RotationDelta(FMouseDownPosF, FMouseUpPosF, centerWorld);
  // The outline is turned in pixels, by the opposite of the turn that the label shows.
  const double a = -turn;
  // Two half diagonals are enough, since the other corners are their opposites. With half (50, 30)
  // and no turn, c1 is (50, 30) and c2 is (50, -30); the polyline repeats p + c1 to close the
  // outline.
  const TPoint c1 = RoundPoint(RotatePoint({float(half.X), float(half.Y)}, a));
  const TPoint c2 = RoundPoint(RotatePoint({float(half.X), float(-half.Y)}, a));
  const QColor color = ToQColor(FSelectionColor);
  canvas.setPen(QPen(color, 1, Qt::DashLine));
  canvas.setBrush(Qt::NoBrush);
  const QPoint corners[] = {ToQPoint(p + c1), ToQPoint(p + c2), ToQPoint(p - c1), ToQPoint(p - c2),
                            ToQPoint(p + c1)};
  canvas.drawPolyline(corners, 5);
  canvas.setPen(QPen(color, 1, Qt::SolidLine));
  canvas.setBrush(QBrush(color, Qt::SolidPattern));
  QFont font = canvas.font();
  font.setPointSize(kLabelPointSize);
  const int32_t w = QFontMetrics(font, canvas.device()).horizontalAdvance(QStringLiteral("     "));
  // Places the label beyond the left top corner along the turned frame: with half (50, 30) and w
  // 20 it starts at (-70, -50) from the centre before turning.
  const TPoint q = p - RoundPoint(RotatePoint({float(half.X + w), float(half.Y + w)}, a));
  PaintFrameLabel(canvas, RotationLabel(turn), q);
}

void TControlCanvas::PaintSelectionFrame(QPainter& canvas) {
  // Lowered first, so that each early return leaves the hit test without a frame.
  FSelectedRegionFramePainted = false;
  if (!FOptions.testFlag(ccoSelectionFrame)) return;
  bool wanted = false;
  // One selected item with cioSelectionFrame is enough to show the frame; the list below is then
  // taken without looking at that option.
  for (const auto& entry : FItems) {
    const TControlCanvasItem* item = entry->AsControlItem();
    if (item && item->GetSelected() && item->Options().testFlag(cioSelectionFrame)) {
      wanted = true;
      break;
    }
  }
  if (!wanted) return;
  const std::vector<TControlCanvasItem*> list = GetItemsByClassSelected(IsItemOfClass<TControlCanvasItem>);
  FSelectedRegionFramePainted = !list.empty();
  if (list.empty()) return;

  if (FFrameOperation && FSelectedRegionFrameOper == sfoRotate) {
    // A turned frame and its label: not worth bounding.
    NoteLiveDrawnAnywhere();
    // The fixed frame is used instead of a new box, because a box around items already turned
    // would change at each step and shift the pivot.
    PaintRotationFrame(canvas, FSelectedRegionFrameFixed);
    FSelectedRegionFrame = FSelectedRegionFrameFixed;
    return;
  }

  const TViewTransform view = Transform();
  bool first = true;
  TRect box;
  for (const TControlCanvasItem* item : list) {
    const TRectF b = item->BoundsResult();
    if (!IsFiniteRect(b)) continue;  // nothing sensible to frame
    const TPoint lt = LimitPixel(view.PointToPixel({b.Left, b.Top}));
    const TPoint rb = LimitPixel(view.PointToPixel({b.Right, b.Bottom}));
    if (first) {
      box = {lt.X, lt.Y, rb.X, rb.Y};
      first = false;
    } else {
      box = {std::min(box.Left, lt.X), std::min(box.Top, lt.Y), std::max(box.Right, rb.X),
             std::max(box.Bottom, rb.Y)};
    }
  }
  // Still set when no item had a finite box; the flag raised above is then taken back.
  if (first) {
    FSelectedRegionFramePainted = false;
    return;
  }
  box = NormalizedRect(box);
  // The margin keeps the handles off the items: a box from 100 to 200 gives a frame from 84 to
  // 216, and the handle at 84 covers 79 to 88.
  const TRect f{box.Left - kFrameMargin, box.Top - kFrameMargin, box.Right + kFrameMargin,
                box.Bottom + kFrameMargin};
  const QColor color = ToQColor(FSelectionColor);
  canvas.setPen(QPen(color, 1, Qt::DashLine));
  canvas.setBrush(Qt::NoBrush);
  // The outline covers Left..Right-1 like the platform's rectangle.
  canvas.drawRect(QRect(f.Left, f.Top, f.Width() - 1, f.Height() - 1));
  canvas.setPen(QPen(color, 1, Qt::SolidLine));
  canvas.setBrush(QBrush(color, Qt::SolidPattern));
  FillHandle(canvas, {f.Left, f.Top}, kBigHandle, color);
  if (!FSelectedRegionSimple) {
    FillHandle(canvas, {f.Right, f.Top}, kSmallHandle, color);
    FillHandle(canvas, {f.Left, f.Bottom}, kSmallHandle, color);
  }
  FillHandle(canvas, {f.Right, f.Bottom}, kBigHandle, color);
  // The outline and the handles on it: four strips along its edges.
  constexpr int32_t strip = kBigHandle + 1;
  // A QRect made from two points includes both, so each strip is 13 pixels deep: around 84 it
  // covers 78 to 90, enough for the largest handle.
  NoteLiveDrawn(QRect(QPoint(f.Left - strip, f.Top - strip), QPoint(f.Right + strip, f.Top + strip)));
  NoteLiveDrawn(QRect(QPoint(f.Left - strip, f.Bottom - strip), QPoint(f.Right + strip, f.Bottom + strip)));
  NoteLiveDrawn(QRect(QPoint(f.Left - strip, f.Top - strip), QPoint(f.Left + strip, f.Bottom + strip)));
  NoteLiveDrawn(QRect(QPoint(f.Right - strip, f.Top - strip), QPoint(f.Right + strip, f.Bottom + strip)));
  if ((!FFrameOperation && IsMovingItems()) || (FFrameOperation && FSelectedRegionFrameOper == sfoMove)) {
    QFont font = canvas.font();
    font.setPointSize(kLabelPointSize);
    const int32_t h = QFontMetrics(font, canvas.device()).height();
    // The last item's offset stands for the whole selection. Starting one text height above the
    // frame lets the text end at its top edge.
    PaintFrameLabel(canvas, MoveLabel(list.back()->BoundsOffset()), {f.Right, f.Top - h});
  }
  FSelectedRegionFrame = f;
}
