#include "canvas/ItemsCanvas.h"

#include "canvas/CanvasMath.h"
#include "canvas/FrameRecorder.h"
#include "canvas/PixelDrawing.h"
#include "utils/SystemUtils.h"
#include "utils/VisualStyles.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_set>

// ---------------------------------------------------------------------------
// TItemsCanvasItem

TItemsCanvasItem::TItemsCanvasItem(TItemsCanvas* canvas) : FCanvas(canvas) {}

TItemsCanvasItem::~TItemsCanvasItem() = default;

void TItemsCanvasItem::Draw(QPainter&, uint8_t) {}

// ---------------------------------------------------------------------------
// TItemsCanvas

TItemsCanvas::TItemsCanvas(QWidget* owner) : QWidget(owner) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

void TItemsCanvas::SetPartialRepaint(bool value) {
  FPartialRepaint = value;
  FLastLeaves.clear();
  FLastLeavesValid = false;
}

TItemsCanvas::~TItemsCanvas() { FItems.clear(); }

void TItemsCanvas::Initialize() {
  FItems.clear();
  FZoomX = 1;
  FZoomY = 1;
  FCenter = {0, 0};
  FRotate = 0;
  FVector = {1, 1};
}

TItemsCanvasItemClass TItemsCanvas::GetItemClass() { return ItemClassOf<TItemsCanvasItem>(); }

TItemsCanvasItem* TItemsCanvas::AddItem() { return GetItemClass()(this); }

std::vector<TItemsCanvasItem*> TItemsCanvas::GetItemsByClass(const TItemClassTest& isClass) const {
  std::vector<TItemsCanvasItem*> list;
  for (const auto& item : FItems)
    if (isClass(item.get())) list.push_back(item.get());
  return list;
}

void TItemsCanvas::DeleteItem(TItemsCanvasItem* item) {
  auto it = std::find_if(FItems.begin(), FItems.end(),
                         [item](const auto& entry) { return entry.get() == item; });
  if (it != FItems.end()) FItems.erase(it);
}

void TItemsCanvas::DeleteItems(const std::vector<TItemsCanvasItem*>& list) {
  // One pass instead of a search per entry; entries not on the canvas are ignored.
  const std::unordered_set<const TItemsCanvasItem*> doomed(list.begin(), list.end());
  std::erase_if(FItems, [&doomed](const auto& entry) { return doomed.contains(entry.get()); });
}

TItemsCanvasItem* TItemsCanvas::GetItem(int32_t index) const {
  if (index < 0 || index >= ItemCount()) throw std::out_of_range("List index out of bounds");
  return FItems[size_t(index)].get();
}

void TItemsCanvas::SetItem(int32_t index, std::unique_ptr<TItemsCanvasItem> item) {
  if (index < 0 || index >= ItemCount()) throw std::out_of_range("List index out of bounds");
  FItems[size_t(index)] = std::move(item);
}

int32_t TItemsCanvas::IndexOfItem(const TItemsCanvasItem* item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item) return int32_t(i);
  return -1;
}

TViewTransform TItemsCanvas::Transform() const {
  return {FZoomX, FZoomY, FCenter, FRotate, FVector, width(), height()};
}

TPointF TItemsCanvas::PixelToPoint(TPoint p) const { return Transform().PixelToPoint(p); }

TPoint TItemsCanvas::PointToPixel(TPointF p) const { return Transform().PointToPixel(p); }

void TItemsCanvas::MoveCenterBy(TPointF d) { FCenter = Transform().MoveCenterBy(d); }

void TItemsCanvas::SetRotate(double value) { FRotate = NormalizeRotation(value); }

// --- Painting ---------------------------------------------------------------

void TItemsCanvas::Paint() {
  if (FPainting) return;
  FPainting = true;
  RenderFrame();
  if (isVisible() && !FRepainted.isEmpty()) repaint(FRepainted);
  FPainting = false;
}

void TItemsCanvas::RenderFrame() {
  if (FOnPaint) FOnPaint(this);
  if (FPaintBeforeEvent) FPaintBeforeEvent(this);
  const QSize size(std::max(width(), 1), std::max(height(), 1));
  const bool sameSize = FImage.size() == size;
  if (!sameSize) FImage = QImage(size, QImage::Format_RGB32);
  FRepainted = FPartialRepaint ? RenderChanges(sameSize) : RenderWhole();
  if (FPaintAfterEvent) FPaintAfterEvent(this);
}

QRegion TItemsCanvas::RenderWhole() {
  {
    QPainter painter(&FImage);
    PaintCanvas(painter);
  }
  FLastLeaves.clear();
  FLastLeavesValid = false;
  return FImage.rect();
}

QImage TItemsCanvas::RenderWholeImage() {
  QImage image(FImage.size().isEmpty() ? QSize(std::max(width(), 1), std::max(height(), 1)) : FImage.size(),
               QImage::Format_RGB32);
  QPainter painter(&image);
  PaintCanvas(painter);
  return image;
}

QRegion TItemsCanvas::RenderChanges(bool sameSize) {
  if (!FRecorder) FRecorder = std::make_unique<TFrameRecorder>();
  TFrameRecorder& recorder = *FRecorder;
  recorder.Begin(FImage.size());
  {
    QPainter painter(&recorder);
    PaintCanvas(painter);
  }
  recorder.Finish();
  // Drawn through the painter where the recording cannot say how: the whole
  // frame is painted as it always was.
  if (!recorder.Replayable()) return RenderWhole();
  const QRect whole = FImage.rect();
  std::vector<QRect> parts{whole};
  if (sameSize && FLastLeavesValid) {
    if (auto changed = FrameDamageParts(FLastLeaves, recorder.Leaves())) {
      parts = DisjointDamage(std::move(*changed), recorder.Wholes());
      int64_t area = 0;
      for (QRect& part : parts) {
        part &= whole;
        area += int64_t(part.width()) * part.height();
      }
      // Most of the frame changed: one pass over all of it costs less.
      if (area * 10 > int64_t(whole.width()) * whole.height() * 6) parts = {whole};
    }
  }
  QRegion repainted;
  for (const QRect& part : parts) repainted += part;
  if (!repainted.isEmpty()) {
    recorder.Replay(
        FImage, parts,
        [this](QPainter& painter, const TFrameOwner& owner) {
          if (owner.Item)
            owner.Item->Draw(painter, owner.Stage);
          else if (owner.Pass)
            (this->*owner.Pass)(painter);
        },
        FScratch);
  }
  recorder.SwapLeaves(FLastLeaves);
  FLastLeavesValid = true;
  return repainted;
}

void TItemsCanvas::paintEvent(QPaintEvent* event) {
  // A resize or first show before anyone painted: render here (no repaint
  // from inside a paint event), then show the frame.
  if (!FPainting && FImage.size() != size()) {
    FPainting = true;
    RenderFrame();
    FPainting = false;
  }
  QPainter painter(this);
  for (const QRect& part : event->region()) {
    const QRect shown = part & FImage.rect();
    painter.drawImage(shown, FImage, shown);
  }
}

void TItemsCanvas::PaintPass(QPainter& canvas, TPaintPass pass) {
  TFrameRecorder* recorder = FrameRecorderOf(canvas);
  if (recorder) recorder->EnterPass(pass, canvas);
  (this->*pass)(canvas);
  if (recorder) recorder->Leave();
}

void TItemsCanvas::PaintCanvas(QPainter& canvas) {
  PaintPass(canvas, &TItemsCanvas::PaintBackground);
  PaintPass(canvas, &TItemsCanvas::PaintUnderlay);
  PaintContent(canvas);
}

void TItemsCanvas::PaintBackground(QPainter& canvas) {
  const QColor color = ToQColor(FColor);
  canvas.setBrush(color);
  const QPaintDevice* device = canvas.device();
  const QRect all(0, 0, device->width(), device->height());
  // As pixels where it can: a recorded frame then knows it as one fill.
  if (CanDrawPixels(canvas))
    FillPixelRects(canvas, &all, 1, color);
  else
    canvas.fillRect(all, color);
}

void TItemsCanvas::PaintUnderlay(QPainter&) {}

void TItemsCanvas::PaintContent(QPainter& canvas) {
  PaintPass(canvas, &TItemsCanvas::PaintBeforeItems);
  PaintItems(canvas);
  PaintPass(canvas, &TItemsCanvas::PaintAfterItems);
}

void TItemsCanvas::PaintBeforeItems(QPainter&) {}

void TItemsCanvas::PaintItems(QPainter& canvas) {
  PaintPass(canvas, &TItemsCanvas::PaintItemsUnder);
  PaintPass(canvas, &TItemsCanvas::PaintItemsMain);
  PaintPass(canvas, &TItemsCanvas::PaintItemsOver);
}

void TItemsCanvas::PaintItemsUnder(QPainter& canvas) { PaintItemsStage(canvas, 0); }

void TItemsCanvas::PaintItemsMain(QPainter& canvas) { PaintItemsStage(canvas, 2); }

void TItemsCanvas::PaintItemsOver(QPainter& canvas) { PaintItemsStage(canvas, 4); }

void TItemsCanvas::PaintItemsStage(QPainter& canvas, uint8_t stage) {
  // One scan sorts the items into their levels (list order kept), instead of
  // a scan of the whole list per level and pass.
  std::array<std::vector<TItemsCanvasItem*>, 10> levels;
  for (const auto& item : FItems)
    if (item->Level() >= 0 && item->Level() <= 9 && IsFiniteRect(item->BoundsResult()))
      levels[size_t(item->Level())].push_back(item.get());
  for (const auto& level : levels) PaintLevelStage(canvas, level, stage);
}

namespace {

// An item's drawing at a stage, recorded as the item's.
void DrawRecorded(TFrameRecorder& recorder, QPainter& canvas, TItemsCanvasItem* item, uint8_t stage) {
  recorder.EnterItem(item, stage);
  item->Draw(canvas, stage);
  recorder.Leave();
}

}  // namespace

void TItemsCanvas::PaintLevelStage(QPainter& canvas, const std::vector<TItemsCanvasItem*>& level, uint8_t stage) {
  if (TFrameRecorder* recorder = FrameRecorderOf(canvas)) {
    if (stage == 2)
      for (TItemsCanvasItem* item : level) DrawRecorded(*recorder, canvas, item, 1);
    for (TItemsCanvasItem* item : level) DrawRecorded(*recorder, canvas, item, stage);
    if (stage == 2)
      for (TItemsCanvasItem* item : level) DrawRecorded(*recorder, canvas, item, 3);
    return;
  }
  if (stage == 2)
    for (TItemsCanvasItem* item : level) item->Draw(canvas, 1);
  for (TItemsCanvasItem* item : level) item->Draw(canvas, stage);
  if (stage == 2)
    for (TItemsCanvasItem* item : level) item->Draw(canvas, 3);
}

void TItemsCanvas::PaintAfterItems(QPainter& canvas) { PaintOverlay(canvas); }

void TItemsCanvas::PaintOverlay(QPainter&) {}

// --- Mouse ----------------------------------------------------------------

void TItemsCanvas::DoMouseDown() {}
void TItemsCanvas::DoMouseDblClick() {}
void TItemsCanvas::DoMouseMove() {}
void TItemsCanvas::DoMouseUp() {}

void TItemsCanvas::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (FOnMouseDown) FOnMouseDown(this, button, shift, x, y);
  FMouseDown = true;
  FMouseDownButton = button;
  FMouseDownShift = shift;
  FMouseDownPos = {x, y};
  FMousePrevPos = FMouseDownPos;
  FMouseUpPos = FMouseDownPos;
  FMouseUpButton = button;
  FMouseUpShift = shift;
  FMouseMoved = false;
  FMouseDownPosF = PixelToPoint(FMouseDownPos);
  FMousePrevPosF = PixelToPoint(FMousePrevPos);
  FMouseUpPosF = PixelToPoint(FMouseUpPos);
  if (shift.testFlag(ssDouble))
    DoMouseDblClick();
  else
    DoMouseDown();
}

void TItemsCanvas::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  if (FOnMouseMove) FOnMouseMove(this, shift, x, y);
  FMouseUpShift = shift;
  FMouseUpPos = {x, y};
  FMouseUpPosF = PixelToPoint(FMouseUpPos);
  if (FMouseDown) FMouseUpButton = FMouseDownButton;
  if (FMouseUpPos != FMousePrevPos) DoMouseMove();
  FMousePrevPos = FMouseUpPos;
  // After the hook: with the centre a pan step may have changed.
  FMousePrevPosF = PixelToPoint(FMousePrevPos);
  FMouseMoved = true;
}

void TItemsCanvas::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (FOnMouseUp) FOnMouseUp(this, button, shift, x, y);
  if (!FMouseDown) return;
  FMouseDown = false;
  FMouseUpButton = button;
  FMouseUpShift = shift;
  FMouseUpPos = {x, y};
  FMouseUpPosF = PixelToPoint(FMouseUpPos);
  DoMouseUp();
  FMouseMoved = false;
}

namespace {

bool ButtonOf(Qt::MouseButton qt, TMouseButton& button) {
  switch (qt) {
    case Qt::LeftButton: button = mbLeft; return true;
    case Qt::RightButton: button = mbRight; return true;
    case Qt::MiddleButton: button = mbMiddle; return true;
    default: return false;
  }
}

TPoint PixelOf(const QMouseEvent* event) {
  const QPointF p = event->position();
  return {RoundToInt(p.x()), RoundToInt(p.y())};
}

}  // namespace

TShiftState ShiftStateOf(const QMouseEvent* event) {
  TShiftState shift;
  const Qt::KeyboardModifiers keys = event->modifiers();
  if (keys & Qt::ShiftModifier) shift |= ssShift;
  if (keys & Qt::AltModifier) shift |= ssAlt;
  if (keys & Qt::ControlModifier) shift |= ssCtrl;
  const Qt::MouseButtons buttons = event->buttons();
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

void TItemsCanvas::PressAt(QMouseEvent* event, bool doubleClick) {
  TMouseButton button;
  if (!ButtonOf(event->button(), button)) return;
  TShiftState shift = ShiftStateOf(event);
  if (doubleClick) shift |= ssDouble;
  const TPoint p = PixelOf(event);
  MouseDown(button, shift, p.X, p.Y);
}

void TItemsCanvas::mousePressEvent(QMouseEvent* event) { PressAt(event, false); }

void TItemsCanvas::mouseDoubleClickEvent(QMouseEvent* event) { PressAt(event, true); }

void TItemsCanvas::mouseMoveEvent(QMouseEvent* event) {
  const TPoint p = PixelOf(event);
  MouseMove(ShiftStateOf(event), p.X, p.Y);
}

void TItemsCanvas::mouseReleaseEvent(QMouseEvent* event) {
  TMouseButton button;
  if (!ButtonOf(event->button(), button)) return;
  const TPoint p = PixelOf(event);
  MouseUp(button, ShiftStateOf(event), p.X, p.Y);
}

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}
