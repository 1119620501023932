/*
 * Shows a list of items through two images: FStill holds the background, the underlay and the
 * items that stay put, and FImage is the frame, made from FStill with the live items and the
 * overlay painted on top. RenderFrame names the live items, brings FStill up to date, copies it
 * into the frame, paints the live part and notes which pixels that touched, so that the next frame
 * restores and shows only those. Two change counters and a key of the view decide what can be
 * reused. Between full frames PaintQuick may show FStill stretched, until a timer or a mouse event
 * asks for the full paint. Mouse events are turned into button, shift and position, and kept in
 * both pixels and plan points for the DoMouse hooks.
 */
#include "canvas/ItemsCanvas.h"

#include "canvas/CanvasMath.h"
#include "canvas/PanShift.h"
#include "canvas/PixelDrawing.h"
#include "utils/SystemUtils.h"
#include "utils/VisualStyles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <array>
#include <optional>
#include <stdexcept>
#include <unordered_set>

// ---------------------------------------------------------------------------
// TItemsCanvasItem

TItemsCanvasItem::TItemsCanvasItem(TItemsCanvas* canvas) : FCanvas(canvas) {}

TItemsCanvasItem::~TItemsCanvasItem() = default;

void TItemsCanvasItem::Draw(QPainter&, uint8_t) {}

// No value means the bounds are unknown: MayDrawInto then answers true, and DrawnPixelParts
// answers false, which makes the canvas copy and show the whole frame.
std::optional<TRect> TItemsCanvasItem::DrawnPixelBounds() { return std::nullopt; }

// Parts are appended, since GatherLiveDamage collects those of many items in one vector. An
// override may give several small rectangles where one bounding box would cover much untouched
// picture.
bool TItemsCanvasItem::DrawnPixelParts(const TRect&, std::vector<TRect>& parts) {
  const std::optional<TRect> b = DrawnPixelBounds();
  if (!b) return false;
  parts.push_back(*b);
  return true;
}

bool TItemsCanvasItem::MayDrawInto(const TRect& pixels) {
  const std::optional<TRect> b = DrawnPixelBounds();
  if (!b) return true;
  const TRect r = NormalizedRect(pixels);
  // Edges are inclusive: bounds ending at Right = 10 meet pixels starting at Left = 10, but not
  // those starting at 11.
  return b->Left <= r.Right && r.Left <= b->Right && b->Top <= r.Bottom && r.Top <= b->Bottom;
}

void TItemsCanvasItem::Changed() {
  if (FCanvas) FCanvas->NoteItemChange(this);
}

// ---------------------------------------------------------------------------
// TItemsCanvas

TItemsCanvas::TItemsCanvas(QWidget* owner) : QWidget(owner) {
  // Qt does not erase the widget before a paint event, so paintEvent has to cover the exposed
  // region itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves are wanted without a pressed button too; Qt sends none otherwise.
  setMouseTracking(true);
  FQuickRest = new QTimer(this);
  FQuickRest->setSingleShot(true);
  FQuickRest->setInterval(QuickFrameRestMs);
  connect(FQuickRest, &QTimer::timeout, this, [this] { FinishQuickFrame(); });
}

// The items are destroyed here, while the canvas's other members still exist, and not during
// member destruction.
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

// Erasing the entry destroys the item. A pointer that is not on the canvas is ignored and counts
// as no change, so it causes no repaint.
void TItemsCanvas::DeleteItem(TItemsCanvasItem* item) {
  auto it = std::find_if(FItems.begin(), FItems.end(),
                         [item](const auto& entry) { return entry.get() == item; });
  if (it == FItems.end()) return;
  FItems.erase(it);
  NoteChange();
}

void TItemsCanvas::DeleteItems(const std::vector<TItemsCanvasItem*>& list) {
  // One pass instead of a search per entry; entries not on the canvas are ignored.
  const std::unordered_set<const TItemsCanvasItem*> doomed(list.begin(), list.end());
  if (std::erase_if(FItems, [&doomed](const auto& entry) { return doomed.contains(entry.get()); }) > 0) NoteChange();
}

// The index is checked before the cast to size_t, which would turn -1 into a huge number.
TItemsCanvasItem* TItemsCanvas::GetItem(int32_t index) const {
  if (index < 0 || index >= ItemCount()) throw std::out_of_range("List index out of bounds");
  return FItems[size_t(index)].get();
}

// The item held at this index before is destroyed by the assignment.
void TItemsCanvas::SetItem(int32_t index, std::unique_ptr<TItemsCanvasItem> item) {
  if (index < 0 || index >= ItemCount()) throw std::out_of_range("List index out of bounds");
  FItems[size_t(index)] = std::move(item);
  NoteChange();
}

int32_t TItemsCanvas::IndexOfItem(const TItemsCanvasItem* item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item) return int32_t(i);
  return -1;
}

// The view takes in the widget's present size, so a resize gives another transform even when zoom
// and centre stay the same.
TViewTransform TItemsCanvas::Transform() const {
  return {FZoomX, FZoomY, FCenter, FRotate, FVector, width(), height()};
}

TPointF TItemsCanvas::PixelToPoint(TPoint p) const { return Transform().PixelToPoint(p); }

TPoint TItemsCanvas::PointToPixel(TPointF p) const { return Transform().PointToPixel(p); }

void TItemsCanvas::MoveCenterBy(TPointF d) { FCenter = Transform().MoveCenterBy(d); }

void TItemsCanvas::SetRotate(double value) { FRotate = NormalizeRotation(value); }

// --- Painting ---------------------------------------------------------------

void TItemsCanvas::CollectLiveItems(std::vector<TItemsCanvasItem*>&) {}

void TItemsCanvas::CollectItemsOverLive(std::vector<TItemsCanvasItem*>&) {}

// The value goes into the still key. An override must return a different one whenever a setting
// changes what the still image shows, or the old image is reused.
uint64_t TItemsCanvas::StillSettings() const { return 0; }

// True for a live item makes its changes count against the still image as well, for a canvas whose
// still part draws something derived from that item.
bool TItemsCanvas::StillDrawsFrom(const TItemsCanvasItem*) const { return false; }

// An override adds areas that must be painted anew after a pan, beyond the uncovered strips.
// Returning false gives up the shift, and the still image is painted whole.
bool TItemsCanvas::AddPanRedraw(const TViewTransform&, const TViewTransform&, QPoint, QRegion&) { return true; }

// FChanges tells whether the frame is out of date, FStillChanges whether the still image is. A
// live item being dragged raises only the first, so the still image is kept.
void TItemsCanvas::NoteChange() {
  ++FChanges;
  ++FStillChanges;
}

void TItemsCanvas::NoteItemChange(const TItemsCanvasItem* item) {
  ++FChanges;
  // A live item is not in the still image; when it leaves the live part the
  // live items differ from those the image was drawn without.
  if (!item->FLive || StillDrawsFrom(item)) ++FStillChanges;
}

// The live items are taken as MarkLiveItems last left them, sorted and without duplicates, so that
// two keys naming the same items compare equal.
TItemsCanvas::TStillKey TItemsCanvas::CurrentStillKey() const {
  return {Transform(), FColor, FStillChanges, StillSettings(), FLiveItems};
}

// The frame is kept only if nothing was reported since it was made, the size fits and the key is
// the same. The live list is built aside and sorted as MarkLiveItems does it, leaving FLiveItems
// and the items' flags alone.
void TItemsCanvas::PaintIfChanged() {
  if (FFramePainted && FChanges == FFrameChanges && FImage.size() == QSize(std::max(width(), 1), std::max(height(), 1))) {
    // The live items are named anew: a gesture may have started or ended.
    std::vector<TItemsCanvasItem*> live;
    CollectLiveItems(live);
    std::sort(live.begin(), live.end());
    live.erase(std::unique(live.begin(), live.end()), live.end());
    TStillKey key = CurrentStillKey();
    key.LeftOut = std::move(live);
    if (key == FFrameKey) return;
  }
  Paint();
}

void TItemsCanvas::Paint() {
  // The callbacks run by RenderFrame may ask for a paint, and repaint delivers its paint event at
  // once; the flag stops both from starting a second frame inside this one.
  if (FPainting) return;
  FPainting = true;
  FQuickPending = false;
  FQuickRest->stop();
  RenderFrame();
  if (isVisible()) {
    // With no damage at all nothing is repainted, because the widget already shows this frame.
    if (FShowWhole)
      repaint();
    else if (!FShownDamage.isEmpty())
      repaint(FShownDamage);
  }
  FPainting = false;
}

// Shows the last still image stretched to the present view instead of painting the still items
// again, then paints the live items sharp on top. FStill and its key are left untouched, so
// further quick frames start from the same sharp picture.
void TItemsCanvas::PaintQuick() {
  const TViewTransform now = Transform();
  const TViewTransform& drawn = FStillKey.View;
  // Only a zoom and a move of the centre keep the still image's picture
  // upright and unmirrored: anything else is painted whole.
  if (FPainting || !FStillDrawn || FStill.size() != FImage.size() || now.Width != drawn.Width ||
      now.Height != drawn.Height || now.Rotate != drawn.Rotate || !(now.Vector == drawn.Vector)) {
    Paint();
    return;
  }
  FPainting = true;
  if (FOnPaint) FOnPaint(this);
  if (FPaintBeforeEvent) FPaintBeforeEvent(this);
  // Where the still image's corners lie in the view as it is now.
  const TPointF a = now.PointToPixelF(drawn.PixelToPointF({0, 0}));
  const TPointF b = now.PointToPixelF(drawn.PixelToPointF({float(drawn.Width), float(drawn.Height)}));
  // One pass of our own: each pixel takes the still image's pixel under its
  // centre, a repeated row is copied, the rest is the canvas colour.
  StretchImageOver(FImage, QRectF(QPointF(a.X, a.Y), QPointF(b.X, b.Y)).normalized(), FStill,
                   QRectF(FStill.rect()), ToQColor(FColor).rgb(), 255);
  // Nothing reported since the last frame: its live items hold (the zoom
  // alone names none anew), and are not looked for among all the items.
  if (!FFramePainted || FChanges != FFrameChanges) MarkLiveItems();
  PaintLive(FImage);
  // The frame holds a scaled picture now, not the still image.
  FFrameFromStill = -1;
  if (FPaintAfterEvent) FPaintAfterEvent(this);
  FQuickPending = true;
  // Starting a running timer restarts it, so during a series of zoom steps the full paint waits
  // until the last one has stood for QuickFrameRestMs.
  FQuickRest->start();
  if (isVisible()) repaint();
  FPainting = false;
}

// Called by the timer and at the start of each mouse handler. Paint clears the pending flag and
// stops the timer, so a quick frame is finished only once.
void TItemsCanvas::FinishQuickFrame() {
  if (FQuickPending) Paint();
}

void TItemsCanvas::RenderFrame() {
  if (FOnPaint) FOnPaint(this);
  if (FPaintBeforeEvent) FPaintBeforeEvent(this);
  // At least one pixel each way: a QImage of zero size is null and cannot be painted on.
  const QSize size(std::max(width(), 1), std::max(height(), 1));
  if (FImage.size() != size) FImage = QImage(size, QImage::Format_RGB32);
  // This comes before UpdateStill, whose key and painting both depend on which items are live.
  MarkLiveItems();
  UpdateStill();
  CopyStillToFrame();
  PaintLive(FImage);
  // Damage is gathered after the copy, which clears the old record, and after the live paint,
  // during which NoteLiveDrawn may already have added to it.
  GatherLiveDamage();
  // The key is read at the end because painting may have moved the centre.
  FFrameKey = CurrentStillKey();
  FFrameChanges = FChanges;
  FFramePainted = true;
  if (FPaintAfterEvent) FPaintAfterEvent(this);
}

// Removes the last frame's live drawings by putting the still image back under them. Rectangles
// are enough only if the frame was made from this very painting of the still image and the last
// live damage is fully known; FFrameFromStill = -1 forces the full copy.
void TItemsCanvas::CopyStillToFrame() {
  const QRegion lastDamage = FLiveDamage;
  const bool partial = FFrameFromStill == FStillPaints && !FLiveDamageAnywhere && FImage.size() == FStill.size() &&
                       FImage.format() == FStill.format();
  FShowWhole = !partial;
  // The restored places have to be shown too, even where no live item is drawn this time;
  // GatherLiveDamage adds the new ones.
  FShownDamage = partial ? lastDamage : QRegion();
  if (partial) {
    // Format_RGB32 takes 32 / 8 = 4 bytes a pixel, so a damaged rectangle of 20 by 10 pixels costs
    // ten copies of 80 bytes.
    const qsizetype pixelBytes = FStill.depth() / 8;
    for (const QRect& r : lastDamage & FImage.rect())
      for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(FImage.scanLine(y) + r.left() * pixelBytes, FStill.constScanLine(y) + r.left() * pixelBytes,
                    size_t(r.width() * pixelBytes));
  } else {
    // Row for row (same size and format).
    std::memcpy(FImage.bits(), FStill.constBits(), size_t(FStill.sizeInBytes()));
  }
  FFrameFromStill = FStillPaints;
  FLiveDamage = QRegion();
  FLiveDamageAnywhere = false;
}

// Records where this frame's live items, and those drawn over them, left pixels. A single item
// that cannot tell makes the damage unknown: this frame is shown whole and the next one copies the
// whole still image.
void TItemsCanvas::GatherLiveDamage() {
  const QRect frame = FImage.rect();
  const TRect clip{-2, -2, frame.width() + 2, frame.height() + 2};
  std::vector<TRect> parts;
  for (const std::vector<TItemsCanvasItem*>* list : {&FLiveItems, &FOverLive})
    for (TItemsCanvasItem* item : *list) {
      if (FLiveDamageAnywhere) break;
      if (!item->DrawnPixelParts(clip, parts)) FLiveDamageAnywhere = true;
    }
  for (const TRect& part : parts) {
    if (FLiveDamageAnywhere) break;
    const TRect r = NormalizedRect(part);
    // Far off the frame: nothing of it shows (and the sums could overflow).
    if (r.Right < 0 || r.Bottom < 0 || r.Left >= frame.width() || r.Top >= frame.height()) continue;
    // Both corners are inclusive, in the part as in this QRect constructor. In a frame 100 pixels
    // wide a part from -5 to 120 becomes 0 to 99.
    FLiveDamage += QRect(QPoint(std::max(r.Left, 0), std::max(r.Top, 0)),
                         QPoint(std::min(r.Right, frame.right()), std::min(r.Bottom, frame.bottom())));
  }
  FShowWhole = FShowWhole || FLiveDamageAnywhere;
  if (!FShowWhole) FShownDamage += FLiveDamage;
}

// Lets drawing code report pixels that belong to no item's parts, such as an overlay's. Outside
// the live paint, or while RenderWholeImage fills another image, the report is dropped because the
// frame is not being touched.
void TItemsCanvas::NoteLiveDrawn(const QRect& pixels) {
  if (FPaintingWhole || !FPaintingLive) return;
  FLiveDamage += pixels.normalized() & FImage.rect();
}

void TItemsCanvas::NoteLiveDrawnAnywhere() {
  if (FPaintingWhole || !FPaintingLive) return;
  FLiveDamageAnywhere = true;
}

// Sets the live and over-live flags and rebuilds both lists. The lists are sorted by address,
// which serves only to drop duplicates and compare keys; the drawing order comes from FItems.
void TItemsCanvas::MarkLiveItems() {
  // Over every item: one named last time may be gone since.
  for (const auto& item : FItems) item->FLive = item->FOverLive = false;
  FLiveItems.clear();
  CollectLiveItems(FLiveItems);
  // Named twice, drawn once.
  std::sort(FLiveItems.begin(), FLiveItems.end());
  FLiveItems.erase(std::unique(FLiveItems.begin(), FLiveItems.end()), FLiveItems.end());
  for (TItemsCanvasItem* item : FLiveItems) item->FLive = true;
  FOverLive.clear();
  // Asked after the live flags are set, so an override can look at them.
  CollectItemsOverLive(FOverLive);
  // An item that is live itself stays only in the live list, so its parts are not gathered twice.
  std::erase_if(FOverLive, [](const TItemsCanvasItem* item) { return item->FLive; });
  std::sort(FOverLive.begin(), FOverLive.end());
  FOverLive.erase(std::unique(FOverLive.begin(), FOverLive.end()), FOverLive.end());
  for (TItemsCanvasItem* item : FOverLive) item->FOverLive = true;
}

// Tries the cheapest way first: the image as it is, then shifted by a pan, then painted whole.
// Only the last raises FStillPaints, the number by which CopyStillToFrame knows which painting the
// frame came from.
void TItemsCanvas::UpdateStill() {
  if (FStillDrawn && FStill.size() == FImage.size()) {
    const TStillKey now = CurrentStillKey();
    if (now == FStillKey || MoveStill(now)) return;
  }
  if (FStill.size() != FImage.size()) FStill = QImage(FImage.size(), QImage::Format_RGB32);
  PaintStill(FStill);
  // Read after the paint, which may have moved the centre into its limits;
  // a change an item reported while it was drawn is one the image holds.
  FStillKey = CurrentStillKey();
  FStillDrawn = true;
  ++FStillPaints;
}

bool TItemsCanvas::MoveStill(const TStillKey& now) {
  // Everything but the view as it was, and the view moved by whole pixels.
  TStillKey drawn = FStillKey;
  // With the new view put into the old key, any difference that remains is one a shift cannot make
  // good.
  drawn.View = now.View;
  if (!(drawn == now)) return false;
  const std::optional<QPoint> shift = WholePixelShift(FStillKey.View, now.View);
  if (!shift) return false;
  QRegion redraw;
  for (const QRect& strip : ExposedStrips(FStill.size(), *shift)) redraw += strip;
  // Asked before the pixels are moved, so a refusal leaves the still image as it was.
  if (!AddPanRedraw(FStillKey.View, now.View, *shift, redraw)) return false;
  ShiftImagePixels(FStill, *shift);
  for (const QRect& part : redraw & FStill.rect()) PaintStillPart(part);
  // A paint may move the centre into its limits: then the parts were drawn
  // for another view, and the image is drawn whole.
  if (!(Transform() == now.View)) return false;
  FStillKey = CurrentStillKey();
  ++FStillMoves;
  // The frame shows another picture now: copied and shown whole.
  FFrameFromStill = -1;
  return true;
}

void TItemsCanvas::PaintStillPart(const QRect& part) {
  // The whole paint chain, clipped to the part: what the whole still image
  // shows there. The painter starts as the whole paint's does; the state it
  // ends in is the whole paint's, kept.
  FPaintingLive = false;
  FPaintPart = part;
  {
    QPainter painter(&FStill);
    // Set before the chain runs: PaintBackground fills the whole device and would otherwise wipe
    // the kept pixels.
    painter.setClipRect(part);
    const TPixelWindow window(part);
    PaintCanvas(painter);
  }
  FPaintPart.reset();
}

void TItemsCanvas::PaintStill(QImage& image) {
  FPaintingLive = false;
  QPainter painter(&image);
  PaintCanvas(painter);
  // The items painted last leave their font, pen and brush behind. PaintLive starts from these, so
  // a live item that sets none of its own finds what one painter running through both parts would
  // have given it.
  FStillEndState = {painter.font(), painter.pen(), painter.brush()};
}

void TItemsCanvas::PaintLive(QImage& image) {
  FPaintingLive = true;
  {
    QPainter painter(&image);
    painter.setFont(FStillEndState.Font);
    painter.setPen(FStillEndState.Pen);
    painter.setBrush(FStillEndState.Brush);
    PaintContent(painter);
  }
  FPaintingLive = false;
}

// Paints the still and the live part in one go into a fresh image, without using or changing
// FStill and FImage. FPaintingWhole keeps this run's drawings out of the live damage, which
// describes FImage only.
QImage TItemsCanvas::RenderWholeImage(TWholePaint how) {
  QImage image(FImage.size().isEmpty() ? QSize(std::max(width(), 1), std::max(height(), 1)) : FImage.size(),
               QImage::Format_RGB32);
  std::optional<TPainterOnly> painterOnly;
  if (how == TWholePaint::PainterOnly) painterOnly.emplace();
  QPainter painter(&image);
  FPaintingWhole = true;
  FPaintingLive = false;
  PaintCanvas(painter);
  FPaintingLive = true;
  PaintContent(painter);
  FPaintingLive = false;
  FPaintingWhole = false;
  return image;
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
  // Only the exposed rectangles are copied, pixel for pixel, so a repaint of the damaged region
  // costs no more than that region.
  for (const QRect& part : event->region()) {
    const QRect shown = part & FImage.rect();
    painter.drawImage(shown, FImage, shown);
  }
}

void TItemsCanvas::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

void TItemsCanvas::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
      // Items may look different under another style, palette or font without reporting anything
      // themselves, so both the frame and the still image count as outdated. Painting is left to
      // the next call.
      NoteChange();
      break;
    default:
      break;
  }
}

void TItemsCanvas::PaintCanvas(QPainter& canvas) {
  PaintBackground(canvas);
  PaintUnderlay(canvas);
  PaintContent(canvas);
}

void TItemsCanvas::PaintBackground(QPainter& canvas) {
  const QColor color = ToQColor(FColor);
  canvas.setBrush(color);
  // The size comes from the device and not the widget, since the painter may be working on an
  // image of another size.
  const QPaintDevice* device = canvas.device();
  canvas.fillRect(QRect(0, 0, device->width(), device->height()), color);
}

void TItemsCanvas::PaintUnderlay(QPainter&) {}

void TItemsCanvas::PaintContent(QPainter& canvas) {
  PaintBeforeItems(canvas);
  PaintItems(canvas);
  // The overlay (a selection frame, a rubber band) follows the mouse: live.
  if (FPaintingLive) PaintAfterItems(canvas);
}

void TItemsCanvas::PaintBeforeItems(QPainter&) {}

void TItemsCanvas::PaintItems(QPainter& canvas) {
  PaintItemsUnder(canvas);
  PaintItemsMain(canvas);
  PaintItemsOver(canvas);
}

void TItemsCanvas::PaintItemsUnder(QPainter& canvas) { PaintItemsStage(canvas, 0); }

void TItemsCanvas::PaintItemsMain(QPainter& canvas) { PaintItemsStage(canvas, 2); }

void TItemsCanvas::PaintItemsOver(QPainter& canvas) { PaintItemsStage(canvas, 4); }

// Draws one stage over the levels 0 to 9, lowest first. Items with another level or with bounds
// that are not finite are skipped. As PaintItems calls this once per stage, stage 0 of all levels
// lies beneath the main stages of any level.
void TItemsCanvas::PaintItemsStage(QPainter& canvas, uint8_t stage) {
  // One scan sorts the items into their levels (list order kept), instead of
  // a scan of the whole list per level and pass.
  std::array<std::vector<TItemsCanvasItem*>, 10> levels;
  for (const auto& item : FItems)
    if (PaintsItemNow(item.get()) && item->Level() >= 0 && item->Level() <= 9 && IsFiniteRect(item->BoundsResult()))
      levels[size_t(item->Level())].push_back(item.get());
  for (const auto& level : levels) PaintLevelStage(canvas, level, stage);
}

// Draws the given items once more, without their stage 0. FPartItems points at the caller's
// vector, which must stay unchanged until the return; being set, it also turns a nested call away.
void TItemsCanvas::PaintItemsAgain(QPainter& canvas, const std::vector<TItemsCanvasItem*>& items,
                                   const QRect& part) {
  if (items.empty() || FPartItems) return;
  for (TItemsCanvasItem* item : items) item->FPart = true;
  FPartItems = &items;
  FPartBounds = part;
  PaintItemsStage(canvas, 2);
  PaintItemsStage(canvas, 4);
  FPartItems = nullptr;
  for (TItemsCanvasItem* item : items) item->FPart = false;
}

// Stage 2 brings stages 1 and 3 with it, each run through the whole level before the next. For
// items A and B the order is A1 B1 A2 B2 A3 B3, and only then does the next level begin.
void TItemsCanvas::PaintLevelStage(QPainter& canvas, const std::vector<TItemsCanvasItem*>& level, uint8_t stage) {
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
  FinishQuickFrame();
  // The callback runs before the fields are updated, so it still finds the previous press in them.
  if (FOnMouseDown) FOnMouseDown(this, button, shift, x, y);
  FMouseDown = true;
  FMouseDownButton = button;
  FMouseDownShift = shift;
  FMouseDownPos = {x, y};
  // All positions start at the press, so the first move is measured from there.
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
  FinishQuickFrame();
  if (FOnMouseMove) FOnMouseMove(this, shift, x, y);
  FMouseUpShift = shift;
  FMouseUpPos = {x, y};
  FMouseUpPosF = PixelToPoint(FMouseUpPos);
  if (FMouseDown) FMouseUpButton = FMouseDownButton;
  // The hook finds the old position in FMousePrevPos and the new one in FMouseUpPos: from x = 100
  // to 103 it sees a step of 3. An event at the same pixel does not reach it.
  if (FMouseUpPos != FMousePrevPos) DoMouseMove();
  FMousePrevPos = FMouseUpPos;
  // After the hook: with the centre a pan step may have changed.
  FMousePrevPosF = PixelToPoint(FMousePrevPos);
  FMouseMoved = true;
}

void TItemsCanvas::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  FinishQuickFrame();
  if (FOnMouseUp) FOnMouseUp(this, button, shift, x, y);
  // A release whose press was not seen here goes to the callback but not to the hook.
  if (!FMouseDown) return;
  FMouseDown = false;
  FMouseUpButton = button;
  FMouseUpShift = shift;
  FMouseUpPos = {x, y};
  FMouseUpPosF = PixelToPoint(FMouseUpPos);
  DoMouseUp();
  // Cleared only after the hook, which can thus tell a click from a drag.
  FMouseMoved = false;
}

namespace {

// For other buttons `button` stays unset and the result is false; the callers then drop the event.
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
  // On a release Qt no longer lists the released button here, so it is missing from the shift
  // state; MouseUp receives it separately.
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
  // The flag travels in the shift state, and MouseDown uses it to choose DoMouseDblClick over
  // DoMouseDown.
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
  // Built from three channels, the colour is opaque.
  return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}
