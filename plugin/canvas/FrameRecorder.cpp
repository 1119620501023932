/*
 * Records a frame's drawings as an ordered list of operations and draws parts of that frame again
 * from it. Begin resets the recorder; the pixel drawing methods and the paint engine, fed by a
 * QPainter on the recorder, then append an operation and, at the same index, its key and
 * rectangle. A stack of entered owners tells whose drawing it is. Finish must run before Wholes
 * and Replay, since it works out which owners a painter drew. Replay repeats pixel operations one
 * by one, cut to the parts, but lets an owner drawn by a painter draw itself whole through a
 * callback.
 */
#include "canvas/FrameRecorder.h"

#include "canvas/PixelDrawing.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <algorithm>
#include <cmath>

// Restores everything TPainterState holds except the clip: Clipped is a mere flag, so a painter
// set up here keeps whatever clip it already had.
void ApplyPainterState(QPainter& painter, const TPainterState& state) {
  painter.setTransform(state.Transform);
  painter.setPen(state.Pen);
  painter.setBrush(state.Brush);
  painter.setBrushOrigin(state.BrushOrigin);
  painter.setFont(state.Font);
  painter.setOpacity(state.Opacity);
  painter.setCompositionMode(state.Composition);
  // Setting hints to true adds to those already on, so the painter's present hints are switched
  // off first; otherwise an old antialiasing hint would outlive a state without it.
  painter.setRenderHints(painter.renderHints(), false);
  painter.setRenderHints(state.Hints, true);
  painter.setBackground(state.Background);
  painter.setBackgroundMode(state.BackgroundMode);
}

TPainterState PainterStateOf(const QPainter& painter) {
  TPainterState state;
  state.Pen = painter.pen();
  state.Brush = painter.brush();
  state.BrushOrigin = QPointF(painter.brushOrigin());
  state.Font = painter.font();
  state.Transform = painter.worldTransform();
  state.Opacity = painter.opacity();
  state.Composition = painter.compositionMode();
  state.Hints = painter.renderHints();
  state.Background = painter.background();
  state.BackgroundMode = painter.backgroundMode();
  state.Clipped = painter.hasClipping();
  return state;
}

namespace {

// --- Keys of the painter's state and drawings ---------------------------------

void AddBrush(TKeyHash& hash, const QBrush& brush) {
  hash.Add(uint64_t(brush.style())).Add(brush.color().rgba64());
  // A texture is told by its image's cache key rather than by its pixels, which keeps the hash
  // cheap for large pictures.
  if (brush.style() == Qt::TexturePattern) hash.Add(uint64_t(brush.textureImage().cacheKey()));
  if (const QGradient* gradient = brush.gradient()) {
    hash.Add(uint64_t(gradient->type())).Add(uint64_t(gradient->spread()));
    for (const auto& stop : gradient->stops()) hash.AddDouble(stop.first).Add(stop.second.rgba64());
  }
  const QTransform t = brush.transform();
  const double m[] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
  // Hashed as raw bytes, so 0.0 and -0.0 give different keys. Such a false difference costs a
  // repaint and cannot leave stale pixels.
  hash.AddBytes(m, sizeof m);
}

void AddPen(TKeyHash& hash, const QPen& pen) {
  hash.Add(uint64_t(pen.style())).AddDouble(pen.widthF()).Add(uint64_t(pen.capStyle()));
  hash.Add(uint64_t(pen.joinStyle())).Add(pen.isCosmetic()).AddDouble(pen.miterLimit());
  hash.AddDouble(pen.dashOffset());
  // The built-in dash styles follow from the style hashed above; a custom pattern has to bring its
  // own numbers.
  if (pen.style() == Qt::CustomDashLine)
    for (qreal d : pen.dashPattern()) hash.AddDouble(d);
  AddBrush(hash, pen.brush());
}

// The painter's drawings, kept as keys and rectangles for the recorder.
class TRecordEngine : public QPaintEngine {
 public:
  // AllFeatures tells QPainter that nothing needs emulating, so it passes transforms, gradients
  // and opacity on as state instead of breaking drawings into simpler ones.
  explicit TRecordEngine(TFrameRecorder* recorder) : QPaintEngine(AllFeatures), FRecorder(recorder) {}

  bool begin(QPaintDevice*) override {
    // The state starts from defaults because updateState copies just the flagged fields. The font
    // key is set here too, or text drawn before a font change would be hashed with the previous
    // painter's font.
    FState = TPainterState();
    FStateKeyValid = false;
    FClipKey = 0;
    FFontKey = QFont().key();
    return true;
  }
  bool end() override { return true; }
  Type type() const override { return User; }

  void updateState(const QPaintEngineState& state) override {
    const DirtyFlags flags = state.state();
    if (flags & DirtyPen) FState.Pen = state.pen();
    if (flags & DirtyBrush) FState.Brush = state.brush();
    if (flags & DirtyBrushOrigin) FState.BrushOrigin = state.brushOrigin();
    if (flags & DirtyFont) {
      FState.Font = state.font();
      FFontKey = FState.Font.key();
    }
    if (flags & DirtyTransform) FState.Transform = state.transform();
    if (flags & DirtyOpacity) FState.Opacity = state.opacity();
    if (flags & DirtyCompositionMode) FState.Composition = state.compositionMode();
    if (flags & DirtyHints) FState.Hints = state.renderHints();
    if (flags & DirtyBackground) FState.Background = state.backgroundBrush();
    if (flags & DirtyBackgroundMode) FState.BackgroundMode = state.backgroundMode();
    if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) {
      FState.Clipped = state.isClipEnabled() && state.clipOperation() != Qt::NoClip;
      // What the clip lets through decides the pixels as much as the drawing.
      TKeyHash clip;
      clip.Add(FState.Clipped).Add(uint64_t(state.clipOperation()));
      // Two ints share one word: x = 1, y = 2 gives 0x0000000100000002. The casts to uint32_t stop
      // a negative y from sign-extending over the half that holds x.
      if (flags & DirtyClipRegion)
        for (const QRect& r : state.clipRegion()) clip.Add(uint64_t(uint32_t(r.x())) << 32 | uint32_t(r.y())).Add(uint64_t(uint32_t(r.width())) << 32 | uint32_t(r.height()));
      if (flags & DirtyClipPath) {
        const QPainterPath path = state.clipPath();
        for (int i = 0; i < path.elementCount(); ++i) clip.AddDouble(path.elementAt(i).x).AddDouble(path.elementAt(i).y);
      }
      // The clip's geometry comes in logical coordinates, so the same path under another transform
      // lets other pixels through and needs another key.
      const QTransform& t = state.transform();
      clip.AddDouble(t.m11()).AddDouble(t.m12()).AddDouble(t.m21()).AddDouble(t.m22()).AddDouble(t.dx()).AddDouble(t.dy());
      FClipKey = clip.Value();
    }
    // The key is dropped whatever changed and built again by StateKey at the next drawing, so
    // several state changes in a row cost one hash.
    FStateKeyValid = false;
  }

  void drawRects(const QRect* rects, int count) override {
    QRectF box;
    for (int i = 0; i < count; ++i) box |= QRectF(rects[i]);
    // The first argument numbers the kind of call and is hashed ahead of the geometry, so equal
    // bytes from two different calls do not make the same key. A new kind needs a number of its
    // own.
    Record(1, rects, size_t(count) * sizeof(QRect), box, true);
  }
  void drawRects(const QRectF* rects, int count) override {
    QRectF box;
    for (int i = 0; i < count; ++i) box |= rects[i].normalized();
    Record(2, rects, size_t(count) * sizeof(QRectF), box, true);
  }
  void drawLines(const QLine* lines, int count) override {
    QRectF box;
    for (int i = 0; i < count; ++i) box |= QRectF(QPointF(lines[i].p1()), QPointF(lines[i].p2())).normalized();
    Record(3, lines, size_t(count) * sizeof(QLine), box, true);
  }
  void drawLines(const QLineF* lines, int count) override {
    QRectF box;
    for (int i = 0; i < count; ++i) box |= QRectF(lines[i].p1(), lines[i].p2()).normalized();
    Record(4, lines, size_t(count) * sizeof(QLineF), box, true);
  }
  void drawEllipse(const QRectF& r) override { Record(5, &r, sizeof r, r.normalized(), true); }
  // Goes through the floating-point form, so the same ellipse gets the same key whichever overload
  // drew it.
  void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
  // Elements are hashed one by one into a single number, which then stands in for the geometry.
  // The control point rectangle holds the curves and is cheaper than their exact bounds; being too
  // large merely repaints more.
  void drawPath(const QPainterPath& path) override {
    TKeyHash geometry;
    geometry.Add(uint64_t(path.fillRule()));
    for (int i = 0; i < path.elementCount(); ++i) {
      const QPainterPath::Element e = path.elementAt(i);
      geometry.Add(uint64_t(e.type)).AddDouble(e.x).AddDouble(e.y);
    }
    const uint64_t key = geometry.Value();
    Record(6, &key, sizeof key, path.controlPointRect(), true);
  }
  void drawPoints(const QPointF* points, int count) override {
    Record(7, points, size_t(count) * sizeof(QPointF), PointsBox(points, count), true);
  }
  void drawPoints(const QPoint* points, int count) override {
    std::vector<QPointF> real(points, points + count);
    drawPoints(real.data(), count);
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    // The same points drawn as an open polyline or as a filled polygon give different pixels, so
    // the mode goes into the key.
    const uint64_t extra = uint64_t(mode);
    RecordWith(8, extra, points, size_t(count) * sizeof(QPointF), PointsBox(points, count), true);
  }
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
    std::vector<QPointF> real(points, points + count);
    drawPolygon(real.data(), count, mode);
  }
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    const double g[] = {r.x(), r.y(), r.width(), r.height(), sr.x(), sr.y(), sr.width(), sr.height()};
    // The cache key stands for the picture's content, and Qt gives a changed pixmap a new one. The
    // pen does not reach pictures, hence no stroke margin.
    RecordWith(9, uint64_t(pm.cacheKey()), g, sizeof g, r.normalized(), false);
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& p) override {
    const double g[] = {r.x(), r.y(), r.width(), r.height(), p.x(), p.y()};
    RecordWith(10, uint64_t(pm.cacheKey()), g, sizeof g, r.normalized(), false);
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override {
    const double g[] = {r.x(), r.y(), r.width(), r.height(), sr.x(), sr.y(), sr.width(), sr.height(), double(flags)};
    RecordWith(11, uint64_t(image.cacheKey()), g, sizeof g, r.normalized(), false);
  }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    TKeyHash text;
    const QString s = item.text();
    text.AddBytes(s.constData(), size_t(s.size()) * sizeof(QChar));
    text.AddBytes(FFontKey.constData(), size_t(FFontKey.size()) * sizeof(QChar));
    text.Add(uint64_t(item.renderFlags())).AddDouble(p.x()).AddDouble(p.y());
    const QString itemFont = item.font().key();
    text.AddBytes(itemFont.constData(), size_t(itemFont.size()) * sizeof(QChar));
    const uint64_t key = text.Value();
    // Generous: glyphs may reach past their advance and above the ascent.
    const double h = item.ascent() + item.descent() + 2;
    // With ascent 10 and descent 3, h is 15: the box starts 15 left of the text and 17.5 above the
    // baseline, ends 12.5 below it, and is 30 wider than the advance.
    const QRectF box(p.x() - h, p.y() - item.ascent() - h / 2, item.width() + 2 * h, 2 * h);
    Record(12, &key, sizeof key, box, true);
  }

 private:
  // Takes minima and maxima instead of uniting rectangles, because QRectF's union ignores a
  // rectangle of zero width and height, which is what a single point is.
  static QRectF PointsBox(const QPointF* points, int count) {
    if (count <= 0) return {};
    double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (int i = 1; i < count; ++i) {
      left = std::min(left, points[i].x());
      right = std::max(right, points[i].x());
      top = std::min(top, points[i].y());
      bottom = std::max(bottom, points[i].y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
  }

  // Hashes the state once and reuses the result until updateState marks it stale, so a run of
  // drawings with one pen pays for it once.
  uint64_t StateKey() {
    if (FStateKeyValid) return FStateKey;
    TKeyHash hash;
    AddPen(hash, FState.Pen);
    AddBrush(hash, FState.Brush);
    hash.AddDouble(FState.BrushOrigin.x()).AddDouble(FState.BrushOrigin.y());
    hash.AddBytes(FFontKey.constData(), size_t(FFontKey.size()) * sizeof(QChar));
    const QTransform& t = FState.Transform;
    const double m[] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
    hash.AddBytes(m, sizeof m);
    hash.AddDouble(FState.Opacity).Add(uint64_t(FState.Composition)).Add(uint64_t(FState.Hints.toInt()));
    AddBrush(hash, FState.Background);
    hash.Add(uint64_t(FState.BackgroundMode)).Add(FState.Clipped);
    // The clip key may be left over from a clip since switched off, so it counts only while
    // clipping is on.
    if (FState.Clipped) hash.Add(FClipKey);
    FStateKey = hash.Value();
    FStateKeyValid = true;
    return FStateKey;
  }

  void Record(uint64_t call, const void* geometry, size_t size, const QRectF& box, bool stroked) {
    RecordWith(call, 0, geometry, size, box, stroked);
  }

  // The state is part of the key, so the same rectangle under another pen or transform counts as
  // one drawing dropped and one added. The state itself is passed along too, for an owner that has
  // none yet.
  void RecordWith(uint64_t call, uint64_t extra, const void* geometry, size_t size, const QRectF& box, bool stroked) {
    TKeyHash hash;
    hash.Add(call).Add(extra).AddBytes(geometry, size).Add(StateKey());
    FRecorder->AddPainterDrawing(hash.Value(), DeviceBox(box, stroked), FState);
  }

  // The drawing's rectangle on the device, with room for the pen and smoothing.
  QRectF DeviceBox(const QRectF& box, bool stroked) const {
    QRectF mapped = FState.Transform.mapRect(box);
    double margin = 2;
    if (stroked) {
      const QPen& pen = FState.Pen;
      // A pen of width 0 still draws a line one pixel wide, hence the minimum of 1. Pen width 3,
      // scale 2 and a miter limit of 2 give 3 * 2 * 2 = 12, and with the 2 for smoothing a margin
      // of 14 on each side.
      double width = pen.style() == Qt::NoPen ? 0 : std::max(pen.widthF(), 1.0);
      if (!pen.isCosmetic()) {
        const QTransform& t = FState.Transform;
        // The two lengths are those of the x and y unit vectors after the transform; the larger
        // covers uneven scaling. A cosmetic pen keeps its width on the device and skips this.
        width *= std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
      }
      // The point of a mitered corner may reach past the line by up to the limit times the width.
      if (pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin)
        width *= std::max(pen.miterLimit(), 1.0);
      margin += width;
    }
    return mapped.adjusted(-margin, -margin, margin, margin);
  }

  // Not owned: the recorder owns this engine and passes itself in, so the pointer holds for as
  // long as the engine lives.
  TFrameRecorder* FRecorder;
  TPainterState FState;
  QString FFontKey;
  uint64_t FStateKey = 0;
  uint64_t FClipKey = 0;
  bool FStateKeyValid = false;
};

// Numbered above the calls 1 to 12 of the record engine, so pixel drawings and painter drawings
// start their hashes from different values.
enum : uint64_t { kLinesKey = 101, kRectsKey, kSpriteKey, kTintedKey, kImageKey, kBackgroundKey };

}  // namespace

namespace {

// The recorders alive: a device is known as one of them without a cast, at
// every one of the thousands of drawings of a frame.
std::vector<TFrameRecorder*>& LiveRecorders() {
  // Made at first use. The constructor adds and the destructor removes, so a pointer found here is
  // a live recorder. Nothing locks the list: making, destroying and looking up recorders belong on
  // one thread.
  static std::vector<TFrameRecorder*> recorders;
  return recorders;
}

}  // namespace

TFrameRecorder* FrameRecorderOf(const QPainter& painter) {
  QPaintDevice* device = painter.device();
  // The device type turns away ordinary targets before the list is searched.
  if (!device || device->devType() != QInternal::CustomRaster) return nullptr;
  for (TFrameRecorder* recorder : LiveRecorders())
    if (static_cast<QPaintDevice*>(recorder) == device) return recorder;
  return nullptr;
}

TFrameRecorder::TFrameRecorder() : FEngine(std::make_unique<TRecordEngine>(this)) { LiveRecorders().push_back(this); }

TFrameRecorder::~TFrameRecorder() { std::erase(LiveRecorders(), this); }

QPaintEngine* TFrameRecorder::paintEngine() const { return FEngine.get(); }

int TFrameRecorder::metric(PaintDeviceMetric metric) const {
  // As an image of the same size, so that text is laid out as on the frame.
  static const QImage like(1, 1, QImage::Format_RGB32);
  switch (metric) {
    case PdmWidth: return FSize.width();
    case PdmHeight: return FSize.height();
    // At 3780 dots per metre, a width of 1000 pixels gives 1000 * 1000 / 3780, rounded to 265 mm.
    case PdmWidthMM: return qRound(FSize.width() * 1000.0 / like.dotsPerMeterX());
    case PdmHeightMM: return qRound(FSize.height() * 1000.0 / like.dotsPerMeterY());
    case PdmNumColors: return 0;
    case PdmDepth: return 32;
    case PdmDpiX: return like.logicalDpiX();
    case PdmDpiY: return like.logicalDpiY();
    case PdmPhysicalDpiX: return like.physicalDpiX();
    case PdmPhysicalDpiY: return like.physicalDpiY();
    case PdmDevicePixelRatio: return 1;
    // Qt reads this metric as the ratio times a fixed scale, so the bare scale means a ratio of 1.
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
  }
}

// Empties the lists together, because operations refer to the others by index. Indexes and owners
// from the previous frame are void after this.
void TFrameRecorder::Begin(QSize size) {
  FSize = size;
  FStack.clear();
  FMaterialized = 0;
  FOwners.clear();
  FWholeRoot.clear();
  FStates.clear();
  FOps.clear();
  FLeaves.clear();
  FLines.clear();
  FRects.clear();
  FImages.clear();
  FWriters.clear();
  FWriterArgs.clear();
  FSprites.clear();
  // Slots are blanked rather than removed, so the table keeps the size it grew to and the next
  // frame need not rehash.
  std::fill(FSpriteSlots.begin(), FSpriteSlots.end(), TSpriteSlot{});
  FReplayable = true;
}

// Returns the sprite's index in FSprites. Serial 0 means the sprite cannot be recognised again, so
// it is stored anew each time; 0 also marks a free slot in the table.
uint32_t TFrameRecorder::KeptSprite(const TPixelSprite& sprite) {
  // A frame draws the same few pictures thousands of times (marks, captions
  // of a model): each is kept once, found by its serial.
  if (sprite.Serial == 0) {
    FSprites.push_back(sprite);
    return uint32_t(FSprites.size() - 1);
  }
  // Checked before the search, so a free slot exists and the probing below ends. Sizes stay powers
  // of two, as the mask needs: an empty table becomes 64, and with 32 sprites kept it doubles to
  // 128.
  if (FSprites.size() * 2 >= FSpriteSlots.size()) {
    std::vector<TSpriteSlot> table(std::max<size_t>(64, FSpriteSlots.size() * 2));
    for (const TSpriteSlot& slot : FSpriteSlots)
      if (slot.Serial != 0) PlaceSprite(table, slot);
    FSpriteSlots.swap(table);
  }
  const size_t mask = FSpriteSlots.size() - 1;
  // Probes slot after slot and wraps at the end: in a table of 64, slot 63 is followed by slot 0.
  // PlaceSprite must use the same start and step, or sprites moved to a larger table would not be
  // found.
  for (size_t i = size_t(sprite.Serial * 0x9E3779B97F4A7C15ull >> 20) & mask;; i = (i + 1) & mask) {
    TSpriteSlot& slot = FSpriteSlots[i];
    if (slot.Serial == sprite.Serial) return slot.Index;
    if (slot.Serial == 0) {
      slot = {sprite.Serial, uint32_t(FSprites.size())};
      FSprites.push_back(sprite);
      return slot.Index;
    }
  }
}

// Expects a free slot and a serial not yet in the table; both hold when a table is copied into one
// twice its size.
void TFrameRecorder::PlaceSprite(std::vector<TSpriteSlot>& table, const TSpriteSlot& slot) {
  const size_t mask = table.size() - 1;
  size_t i = size_t(slot.Serial * 0x9E3779B97F4A7C15ull >> 20) & mask;
  while (table[i].Serial != 0) i = (i + 1) & mask;
  table[i] = slot;
}

void TFrameRecorder::EnterPass(TPaintPass pass, const QPainter& painter) {
  // The state's index is the list's size before the push below, so these two lines must keep their
  // order. Owner stays -1 until something is drawn.
  FStack.push_back({nullptr, 0, pass, -1, int32_t(FStates.size())});
  FStates.push_back(PainterStateOf(painter));
}

void TFrameRecorder::Leave() {
  if (FStack.empty()) return;
  // The counts are equal only when the innermost entry was given an owner, that is, when something
  // was drawn in it. EndOp is one past its last operation, and Replay jumps there.
  if (FMaterialized == FStack.size()) {
    FOwners[size_t(FStack.back().Owner)].EndOp = uint32_t(FOps.size());
    --FMaterialized;
  }
  FStack.pop_back();
}

// Gives owners to the entries still without one, from the outermost inwards, so a parent's index
// is known before its child needs it. With three entries open and nothing drawn yet, the first
// drawing makes owners 0, 1 and 2 with parents -1, 0 and 1. FMaterialized counts the entries
// already done. Returns -1 when nothing is entered.
int32_t TFrameRecorder::CurrentOwner() {
  // Owners that draw nothing (most items at most stages) are never made.
  for (; FMaterialized < FStack.size(); ++FMaterialized) {
    TPending& pending = FStack[FMaterialized];
    TFrameOwner owner;
    owner.Parent = FMaterialized == 0 ? -1 : FStack[FMaterialized - 1].Owner;
    owner.Item = pending.Item;
    owner.Stage = pending.Stage;
    owner.Pass = pending.Pass;
    owner.FirstOp = uint32_t(FOps.size());
    owner.State = pending.State;
    pending.Owner = int32_t(FOwners.size());
    FOwners.push_back(owner);
  }
  return FStack.empty() ? -1 : FStack.back().Owner;
}

// Cuts inclusive edges to the frame; what lies wholly outside gives an empty rectangle. The edges
// are 64-bit so that a caller's x + width - 1 cannot overflow: x = -5 with width 20 gives -5 to
// 14, cut to 0 to 14.
QRect TFrameRecorder::Within(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, int64_t(FSize.width()) - 1);
  bottom = std::min<int64_t>(bottom, int64_t(FSize.height()) - 1);
  if (left > right || top > bottom) return {};
  return QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
}

void TFrameRecorder::Add(const TOp& op, uint64_t key, QRect bounds, const TPixelWalk& line) {
  FOps.push_back(op);
  FOps.back().Owner = CurrentOwner();
  // Pushed along with the operation: FLeaves[i] describes FOps[i], and both Finish and Replay rely
  // on it.
  FLeaves.push_back({key, bounds, line});
}

namespace {

// Lines longer than this are drawings of their own, drawn again along
// themselves: a few short ones together cost less to keep.
constexpr int64_t kLongLineSteps = 48;

// Steps along the longer axis: from (0, 0) to (50, 10) is 50, which counts as long. The
// subtraction is done in 64 bits, so distant ends do not overflow.
int64_t LineSteps(const QLine& l) {
  return std::max(std::llabs(int64_t(l.x2()) - l.x1()), std::llabs(int64_t(l.y2()) - l.y1()));
}

}  // namespace

void TFrameRecorder::AddLines(const QLine* lines, int count, QRgb color) {
  if (count <= 0) return;
  // Alpha is forced before hashing, so 0x00FF0000 and 0xFFFF0000 are the same colour to the key as
  // well as to the pixels.
  color |= 0xFF000000u;
  // Short lines together, each long one alone along its walk: pixels of one
  // colour written fully, so neither the order nor a second write shows.
  std::vector<QLine>& longLines = FLongLines;
  // A member reused between calls, so that its memory is not allocated again for each batch.
  longLines.clear();
  const uint32_t first = uint32_t(FLines.size());
  int64_t left = INT64_MAX, right = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;
  for (int i = 0; i < count; ++i) {
    const std::optional<QLine> ends = PixelLineEnds(lines[i], FSize.width(), FSize.height());
    if (!ends) continue;
    if (LineSteps(*ends) > kLongLineSteps) {
      longLines.push_back(*ends);
      continue;
    }
    FLines.push_back(*ends);
    left = std::min<int64_t>({left, ends->x1(), ends->x2()});
    right = std::max<int64_t>({right, ends->x1(), ends->x2()});
    top = std::min<int64_t>({top, ends->y1(), ends->y2()});
    bottom = std::max<int64_t>({bottom, ends->y1(), ends->y2()});
  }
  // False when no short line was left, in which case the edges above still hold their starting
  // extremes and must not be used.
  if (FLines.size() > first) {
    TKeyHash key;
    key.Add(kLinesKey).Add(color).AddBytes(FLines.data() + first, (FLines.size() - first) * sizeof(QLine));
    TOp op{TOpKind::Lines, -1};
    op.Color = color;
    op.First = first;
    op.Count = uint32_t(FLines.size() - first);
    Add(op, key.Value(), Within(left, top, right, bottom));
  }
  // Stored after the short ones, which must lie side by side for First and Count to describe them.
  // Three short lines and a long one make two operations: one of three lines, then one whose First
  // is three further on.
  for (const QLine& ends : longLines) {
    TKeyHash key;
    key.Add(kLinesKey).Add(color).AddBytes(&ends, sizeof(QLine));
    TOp op{TOpKind::LongLine, -1};
    op.Color = color;
    op.First = uint32_t(FLines.size());
    FLines.push_back(ends);
    const TPixelWalk walk = TPixelWalk::Between(ends);
    Add(op, key.Value(), walk.Bounds(), walk);
  }
}

void TFrameRecorder::AddRects(const QRect* rects, int count, QRgb color) {
  if (count <= 0) return;
  color |= 0xFF000000u;
  QRect box;
  // The cut applies to the box alone; the key and the stored rectangles keep the given numbers. If
  // nothing falls on the frame the box is empty, and Replay passes the operation over.
  for (int i = 0; i < count; ++i) box |= rects[i].normalized() & QRect(QPoint(0, 0), FSize);
  TKeyHash key;
  key.Add(kRectsKey).Add(color).AddBytes(rects, size_t(count) * sizeof(QRect));
  TOp op{TOpKind::Rects, -1};
  op.Color = color;
  op.First = uint32_t(FRects.size());
  op.Count = uint32_t(count);
  FRects.insert(FRects.end(), rects, rects + count);
  Add(op, key.Value(), box);
}

void TFrameRecorder::AddSprite(int x, int y, const TPixelSprite& sprite) {
  AddSpriteOp(TOpKind::Sprite, x, y, sprite, 0);
}

void TFrameRecorder::AddTintedSprite(int x, int y, const TPixelSprite& sprite, QRgb color) {
  AddSpriteOp(TOpKind::TintedSprite, x, y, sprite, color | 0xFF000000u);
}

void TFrameRecorder::AddSpriteOp(TOpKind kind, int x, int y, const TPixelSprite& sprite, QRgb color) {
  TKeyHash key;
  key.Add(kind == TOpKind::Sprite ? kSpriteKey : kTintedKey).Add(sprite.Serial);
  key.Add(uint64_t(uint32_t(x))).Add(uint64_t(uint32_t(y))).Add(color);
  TOp op{kind, -1};
  op.X = x;
  op.Y = y;
  op.Color = color;
  op.First = KeptSprite(sprite);
  Add(op, key.Value(),
      Within(x, y, int64_t(x) + sprite.Width - 1, int64_t(y) + sprite.Height - 1));
}

void TFrameRecorder::AddImage(int x, int y, const QImage& image) {
  TKeyHash key;
  key.Add(kImageKey).Add(uint64_t(image.cacheKey())).Add(uint64_t(uint32_t(x))).Add(uint64_t(uint32_t(y)));
  TOp op{TOpKind::Image, -1};
  op.X = x;
  op.Y = y;
  op.First = uint32_t(FImages.size());
  // QImage shares its pixels until one side writes to them, so this copy is cheap and holds the
  // image until the next Begin.
  FImages.push_back(image);
  Add(op, key.Value(), Within(x, y, int64_t(x) + image.width() - 1, int64_t(y) + image.height() - 1));
}

void TFrameRecorder::AddBackground(QRect part, const QImage& source, QPoint from, QRgb color) {
  color |= 0xFF000000u;
  TKeyHash key;
  key.Add(kBackgroundKey).Add(uint64_t(source.cacheKey())).Add(color);
  const int g[] = {part.x(), part.y(), part.width(), part.height(), from.x(), from.y()};
  key.AddBytes(g, sizeof g);
  TOp op{TOpKind::Background, -1};
  op.Part = part;
  op.X = from.x();
  op.Y = from.y();
  op.Color = color;
  op.First = uint32_t(FImages.size());
  FImages.push_back(source);
  // The rectangle is the whole frame, not just the part, so a change of source, place or colour
  // repaints everything.
  Add(op, key.Value(), QRect(QPoint(0, 0), FSize));
}

// The key is taken as given, so the caller must put into it whatever decides the writer's pixels.
// The writer is kept and called from ReplayOp, once for each clip it touches, and must therefore
// give the same pixels however it is cut.
void TFrameRecorder::AddPixels(uint64_t key, QRect bounds, TPixelWriter draw, const TPixelArgs& args,
                               const TPixelWalk& line) {
  TOp op{TOpKind::Pixels, -1};
  op.First = uint32_t(FWriters.size());
  FWriters.push_back(draw);
  FWriterArgs.push_back(args);
  Add(op, key, bounds & QRect(QPoint(0, 0), FSize), line);
}

void TFrameRecorder::AddPainterDrawing(uint64_t key, const QRectF& deviceBounds, const TPainterState& state) {
  const int32_t owner = CurrentOwner();
  // Outside any owner nothing can draw it again; an owner whose first
  // drawing is clipped would be drawn again without the clip it inherited.
  if (owner < 0) FReplayable = false;
  // Stays the whole frame when the bounds are infinite or not a number. Otherwise they are cut to
  // the frame while still floating-point, so the values fit an int, and rounded outwards: 10.4 to
  // 12.2 covers pixels 10 to 12.
  QRect bounds = QRect(QPoint(0, 0), FSize);
  const QRectF frame(0, 0, FSize.width(), FSize.height());
  if (std::isfinite(deviceBounds.left()) && std::isfinite(deviceBounds.right()) &&
      std::isfinite(deviceBounds.top()) && std::isfinite(deviceBounds.bottom()))
    bounds = (deviceBounds.normalized() & frame).toAlignedRect() & bounds;
  if (owner >= 0) {
    TFrameOwner& o = FOwners[size_t(owner)];
    if (!o.ByPainter) {
      o.ByPainter = true;
      // An owner entered with a state keeps that one; another takes the state of its first painter
      // drawing, so State is a valid index once ByPainter is set.
      if (o.State < 0) {
        o.State = int32_t(FStates.size());
        FStates.push_back(state);
      }
      // Drawn again without the clip it was given.
      if (FStates[size_t(o.State)].Clipped) FReplayable = false;
    }
  }
  // Carries no drawing data: it holds the place in the order and the rectangle, while Replay has
  // the owner draw again.
  TOp op{TOpKind::Painter, owner};
  FOps.push_back(op);
  FLeaves.push_back({key, bounds});
}

namespace {

// QRect::operator|=, inline: asked for every drawing and each owner over it.
inline void Unite(QRect& into, const QRect& r) {
  if (r.isEmpty()) return;
  if (into.isEmpty()) {
    into = r;
    return;
  }
  into.setCoords(std::min(into.left(), r.left()), std::min(into.top(), r.top()), std::max(into.right(), r.right()),
                 std::max(into.bottom(), r.bottom()));
}

}  // namespace

void TFrameRecorder::Finish() {
  while (!FStack.empty()) Leave();
  // A drawing widens its owner and the owners around it, so an owner's bounds cover what was drawn
  // inside it at any depth.
  for (size_t i = 0; i < FOps.size(); ++i)
    for (int32_t o = FOps[i].Owner; o >= 0; o = FOwners[size_t(o)].Parent)
      Unite(FOwners[size_t(o)].Bounds, FLeaves[i].Bounds);
  // Owners are made before the owners within them.
  FWholeRoot.assign(FOwners.size(), -1);
  // One forward pass is enough, since a parent's root is settled before its children ask. If owner
  // 1 within pass 0 used a painter and owner 2 lies within 1, the roots are -1, 1 and 1: owner 2
  // is drawn again as part of 1, even if it wrote nothing but pixels.
  for (size_t i = 0; i < FOwners.size(); ++i) {
    const int32_t parent = FOwners[i].Parent;
    if (parent >= 0 && FWholeRoot[size_t(parent)] >= 0)
      FWholeRoot[i] = FWholeRoot[size_t(parent)];
    else if (FOwners[i].ByPainter)
      FWholeRoot[i] = int32_t(i);
  }
}

// Lists the outermost owners drawn by a painter. Passed to DisjointDamage, they keep a repaint
// rectangle from cutting through one, which Replay counts on.
std::vector<QRect> TFrameRecorder::Wholes() const {
  std::vector<QRect> wholes;
  for (size_t i = 0; i < FOwners.size(); ++i)
    if (FWholeRoot[i] == int32_t(i)) wholes.push_back(FOwners[i].Bounds);
  return wholes;
}

void TFrameRecorder::ReplayOp(QImage& frame, const TOp& op, QRect clip) const {
  switch (op.Kind) {
    case TOpKind::Lines: DrawPixelLinesOnImage(frame, FLines.data() + op.First, int(op.Count), op.Color, clip); break;
    case TOpKind::LongLine: DrawPixelLineStepsOnImage(frame, FLines[op.First], op.Color, clip, 0, INT64_MAX); break;
    case TOpKind::Rects: FillPixelRectsOnImage(frame, FRects.data() + op.First, int(op.Count), op.Color, clip); break;
    case TOpKind::Sprite: DrawPixelSpriteOnImage(frame, op.X, op.Y, FSprites[op.First], clip); break;
    case TOpKind::TintedSprite: DrawPixelSpriteTintedOnImage(frame, op.X, op.Y, FSprites[op.First], op.Color, clip); break;
    case TOpKind::Image: DrawPixelImageOnImage(frame, op.X, op.Y, FImages[op.First], clip); break;
    case TOpKind::Background:
      CopyPixelsWithBackground(frame, op.Part, FImages[op.First], QPoint(op.X, op.Y), op.Color, clip);
      break;
    case TOpKind::Pixels: FWriters[op.First](frame, clip, FWriterArgs[op.First]); break;
    // An operation with an owner does not get here, as its owner has a root and is drawn whole.
    // One without an owner cannot be repeated, which is why AddPainterDrawing clears FReplayable
    // for it.
    case TOpKind::Painter: break;
  }
}

namespace {

// QRect::intersects, inline: asked for every drawing and every part.
inline bool Touch(const QRect& a, const QRect& b) {
  // Edges are inclusive: a right edge of 9 touches a left edge of 9 but not one of 10.
  return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom() &&
         !a.isEmpty() && !b.isEmpty();
}

}  // namespace

void TFrameRecorder::Replay(QImage& frame, const std::vector<QRect>& parts, const TDrawAgain& drawAgain,
                            QImage& scratch) const {
  std::vector<QRect> clips;
  QRect all;
  for (const QRect& part : parts) {
    const QRect clip = part & frame.rect();
    if (clip.isEmpty()) continue;
    clips.push_back(clip);
    all |= clip;
  }
  if (clips.empty()) return;
  // With the whole frame to draw there is nothing outside to protect, so owners can paint straight
  // onto it without the scratch copy.
  const bool whole = clips.size() == 1 && clips.front() == frame.rect();
  std::unique_ptr<QPainter> painter;  // on the frame, made at the first owner drawn again
  for (size_t i = 0; i < FOps.size();) {
    const int32_t owner = FOps[i].Owner;
    const int32_t root = owner >= 0 ? FWholeRoot[size_t(owner)] : -1;
    if (root < 0) {
      const QRect& bounds = FLeaves[i].Bounds;
      // The bounding rectangle of the clips is tried first, so most distant drawings cost one test
      // instead of one per clip.
      if (Touch(bounds, all))
        for (const QRect& clip : clips)
          if (Touch(bounds, clip)) ReplayOp(frame, FOps[i], clip);
      ++i;
      continue;
    }
    const TFrameOwner& o = FOwners[size_t(root)];
    // Jumps past the root's operations, those of the owners inside it included, because the
    // callback draws them together. The i + 1 makes sure the loop moves on.
    i = std::max<size_t>(o.EndOp, i + 1);
    if (!o.Bounds.intersects(all)) continue;
    if (whole) {
      if (!painter) painter = std::make_unique<QPainter>(&frame);
      // One painter serves all the owners of the frame, so what the callback changes has to be
      // undone before the next.
      painter->save();
      ApplyPainterState(*painter, FStates[size_t(o.State)]);
      drawAgain(*painter, o);
      painter->restore();
      continue;
    }
    // Drawn whole on a copy of the frame, then only its rectangle copied
    // back: the painter draws exactly as on the frame, and whatever it might
    // write outside that rectangle stays off the frame. The part that
    // touches it holds it whole.
    bool touched = false;
    // The bounds may meet the bounding rectangle of the clips yet fall in a gap between them, so
    // the clips are tested themselves.
    for (const QRect& clip : clips) touched = touched || clip.intersects(o.Bounds);
    if (!touched) continue;
    // The scratch image belongs to the caller and is made again only when size or format differ,
    // so repeated repaints share one allocation.
    if (scratch.size() != frame.size() || scratch.format() != frame.format())
      scratch = QImage(frame.size(), frame.format());
    const QRect part = o.Bounds & frame.rect();
    // The frame as drawn so far is copied in first, since antialiased edges and translucent
    // colours blend with what lies beneath.
    CopyPixelsWithBackground(scratch, part, frame, part.topLeft(), 0, part);
    {
      // The painter lives in a block of its own so that it has ended, with its drawing complete,
      // before the scratch image is read.
      QPainter on(&scratch);
      ApplyPainterState(on, FStates[size_t(o.State)]);
      drawAgain(on, o);
    }
    CopyPixelsWithBackground(frame, part, scratch, part.topLeft(), 0, part);
  }
}
