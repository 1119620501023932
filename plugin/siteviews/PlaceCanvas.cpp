#include "siteviews/PlaceCanvas.h"

#include "canvas/HaloText.h"
#include "canvas/PixelDrawing.h"
#include "host/EventsConst.h"
#include "hostaccess/HostAccess.h"
#include "siteviews/PlaceCamera.h"
#include "siteviews/PlaceItem.h"
#include "siteviews/PlaceMath.h"
#include "siteviews/PlaceOptions.h"
#include "utils/SystemUtils.h"
#include "utils/VisualStyles.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <typeinfo>
#include <vector>

void TPlaceGrid::GetLabelText(uint8_t, QString& text, float value) { text = QString::number(RoundToInt(value)); }

TPlaceCanvas::TPlaceCanvas(QWidget* owner) : TShellsCanvas(owner) {}

TPlaceCanvas::~TPlaceCanvas() = default;

void TPlaceCanvas::Initialize() {
  TShellsCanvas::Initialize();
  SetOptions(Options() | ccoSelectionFrame);
}

void TPlaceCanvas::PaintBeforeItems(QPainter& canvas) {
  // The groups of the last paint are gone for this one; they are only kept
  // (not collected again) when this paint's products give the same.
  FCaptionsCollected = false;
  RefreshPalette();
  TShellsCanvas::PaintBeforeItems(canvas);
}

void TPlaceCanvas::CollectLiveItems(std::vector<TItemsCanvasItem*>& live) {
  const size_t before = live.size();
  TShellsCanvas::CollectLiveItems(live);
  // A moved product may join or leave any group of the plan: while one
  // moves, the captions are drawn live.
  FCaptionsLive = false;
  for (size_t i = before; i < live.size() && !FCaptionsLive; ++i) FCaptionsLive = AsPlaceItem(live[i]) != nullptr;
  // The cameras among thousands of products: a product is known by its type alone.
  for (const auto& entry : FItems)
    if (typeid(*entry) != typeid(TPlaceItem))
      if (auto* camera = dynamic_cast<TPlaceCamera*>(entry.get())) live.push_back(camera);
}

void TPlaceCanvas::CollectItemsOverLive(std::vector<TItemsCanvasItem*>& over) {
  TShellsCanvas::CollectItemsOverLive(over);
  std::vector<TPoint> marks;
  for (TItemsCanvasItem* item : LiveItems())
    if (auto* camera = dynamic_cast<TPlaceCamera*>(item)) {
      const TPointF at = camera->Position() + camera->BoundsOffset();
      if (IsFinitePoint(at)) marks.push_back(PointToPixel(at));
    }
  if (marks.empty()) return;
  // Products lie above the camera: those that may reach its mark are drawn
  // again over it, in their level.
  const TViewTransform view = Transform();
  for (const auto& entry : FItems)
    if (TPlaceItem* item = AsPlaceItem(entry.get())) {
      const TPointF at = item->Position() + item->BoundsOffset();
      if (!IsFinitePoint(at)) continue;
      const TPoint p = view.PointToPixel(at);
      for (const TPoint mark : marks)
        if (MayDrawOverCameraMark(p, mark)) {
          over.push_back(item);
          break;
        }
    }
}

bool TPlaceCanvas::StillDrawsFrom(const TItemsCanvasItem* item) const {
  return !FCaptionsLive && AsPlaceItem(const_cast<TItemsCanvasItem*>(item)) != nullptr;
}

uint64_t TPlaceCanvas::StillSettings() const {
  // Whether the captions are drawn live belongs here too: a product may be
  // live (near the camera) with and without a drag.
  const uint64_t options = (PlaceShowShells ? 1u : 0u) | (PlaceAnglesAlways ? 2u : 0u) |
                           (PlaceAnglesSelected ? 4u : 0u) | (PlaceCaptionsAlways ? 8u : 0u) |
                           (FCaptionsLive ? 16u : 0u);
  return TShellsCanvas::StillSettings() ^ (options << 56);
}

bool TPlaceCanvas::PaintsCaptionsNow() const { return FCaptionsLive == PaintingLive(); }

void TPlaceCanvas::PaintItemsUnder(QPainter& canvas) {
  TShellsCanvas::PaintItemsUnder(canvas);
  if (!PaintsCaptionsNow()) return;
  PaintShellCaptions(canvas, 0);
  DropUncollectedCaptions();
}

void TPlaceCanvas::DropUncollectedCaptions() {
  if (FCaptionsCollected) return;
  FShellsCaptions.Clear();
  FCaptionsHeld = false;
  ++FCaptionGroupsVersion;
}

void TPlaceCanvas::PaintItemsMain(QPainter& canvas) {
  if (PaintsCaptionsNow()) PaintShellCaptions(canvas, 2);
  TShellsCanvas::PaintItemsMain(canvas);
}

void TPlaceCanvas::PaintItemsOver(QPainter& canvas) {
  TShellsCanvas::PaintItemsOver(canvas);
  if (PaintsCaptionsNow()) PaintShellCaptions(canvas, 4);
}

void TPlaceCanvas::PaintShellCaptions(QPainter& canvas, uint8_t stage) {
  if (stage == 0)
    CollectShellCaptions();
  else if (stage == 2)
    DrawShellCaptions(canvas);
}

void TPlaceCanvas::CollectShellCaptions() {
  FCaptionsCollected = true;
  const TViewTransform view = Transform();
  TCaptionInputs& inputs = FNextCaptionInputs;
  inputs.Clear();
  for (const auto& entry : FItems) {
    TPlaceItem* item = AsPlaceItem(entry.get());
    if (!item || !(PlaceCaptionsAlways || item->GetSelected())) continue;
    // A product the pass does not draw has not had its bounds brought up to date.
    if (!PaintsItemNow(item)) item->UpdateBounds();
    const TRectF b = item->BoundsResult();
    if (!IsFiniteRect(b)) continue;
    // A product's bounds are a point: one conversion serves both corners.
    const TPoint corner = view.PointToPixel({b.Right, b.Bottom});
    const bool point = b.Left == b.Right && b.Top == b.Bottom;
    inputs.Anchors.push_back({corner.X, point ? corner.Y : view.PointToPixel({b.Left, b.Top}).Y});
    inputs.Names += item->ModelName();
    inputs.Ends.push_back(uint32_t(inputs.Names.size()));
  }
  if (FCaptionsHeld && inputs == FCaptionInputs) return;
  FShellsCaptions.Clear();
  const std::string_view names(inputs.Names);
  uint32_t start = 0;
  for (size_t i = 0; i < inputs.Anchors.size(); ++i) {
    FShellsCaptions.Add(inputs.Anchors[i], names.substr(start, inputs.Ends[i] - start));
    start = inputs.Ends[i];
  }
  std::swap(FCaptionInputs, FNextCaptionInputs);
  FCaptionsHeld = true;
  ++FCaptionGroupsVersion;
}

namespace {

// Captions are written without smoothing: thousands of small texts, each
// pixel either inked or not, copied without blending.
QFont CaptionFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(7);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// Caption images kept at most; beyond it the cache starts again.
constexpr qsizetype kMaxCaptionImages = 4096;

}  // namespace

const TPixelSprite& TPlaceCanvas::CaptionImage(const QByteArray& name, int32_t count) {
  auto it = FCaptionImages.find(TCaptionKey{name, count});
  if (it != FCaptionImages.end()) return it->second;
  const QString text = QString::number(count) + QStringLiteral(" X ") + QString::fromUtf8(name);
  const QImage image = HaloTextImage(text, CaptionFont(), ToQColor(FCaptionImagesColor), ToQColor(FCaptionImagesHalo));
  return FCaptionImages.emplace(TCaptionKey{name, count}, MakePixelSprite(image)).first->second;
}

void TPlaceCanvas::DrawShellCaptions(QPainter& canvas) {
  DropUncollectedCaptions();
  if (FShellsCaptions.Count() == 0) return;
  // In the highlight colour, made readable on the canvas colour of their halo.
  const TColor ink = ReadableTextColor(Palette().Selected, ColorToRGB(Color()));
  const TColor halo = ColorToRGB(Color());
  if (FCaptionImagesColor != ink || FCaptionImagesHalo != halo || FCaptionImages.size() >= size_t(kMaxCaptionImages)) {
    FCaptionImages.clear();
    FCaptionImagesColor = ink;
    FCaptionImagesHalo = halo;
    FCaptionLinesVersion = 0;
  }
  const QSize frame(width(), height());
  // The same groups on a frame of the same size: the lines laid out last time hold.
  if (FCaptionLinesVersion == FCaptionGroupsVersion && FCaptionLinesFrame == frame) {
    for (const TCaptionLine& line : FCaptionLines) DrawPixelSprite(canvas, line.X, line.Y, *line.Image);
    return;
  }
  if (FCaptionLineHeight == 0) FCaptionLineHeight = QFontMetrics(CaptionFont()).height();
  const int32_t lineHeight = FCaptionLineHeight;
  // Lines that lie wholly outside the frame are not written at all. The rest
  // are written top to bottom rather than by group: all captions share one
  // colour, so their order does not change the picture, and writing them by
  // rows keeps the frame's memory in the cache.
  using Line = TCaptionLine;
  std::vector<Line>& lines = FCaptionLines;
  lines.clear();
  const int64_t w = width(), h = height();
  for (const auto& group : FShellsCaptions.Groups()) {
    // The text's top-left corner at the anchor moved down by the mark's
    // half; its halo one pixel further out.
    const int64_t top = int64_t(group->Pos.Y) + PlaceShellHalf - HaloTextMargin;
    const int64_t left = int64_t(group->Pos.X) - HaloTextMargin;
    if (left >= w || top >= h) continue;
    for (int32_t r = 0; r < group->Count; ++r) {
      const int64_t y = top + int64_t(r) * lineHeight;
      if (y >= h) break;
      if (y + lineHeight + 2 * HaloTextMargin < 0) continue;
      // The cache only grows during a paint, and its entries do not move.
      const TPixelSprite& image = CaptionImage(group->Items[size_t(r)], group->ItemCounts[size_t(r)]);
      if (left + image.Width <= 0) continue;
      lines.push_back({int32_t(y), int32_t(left), &image});
    }
  }
  std::sort(lines.begin(), lines.end(),
            [](const Line& a, const Line& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
  FCaptionLinesVersion = FCaptionGroupsVersion;
  FCaptionLinesFrame = frame;
  for (const Line& line : lines) DrawPixelSprite(canvas, line.X, line.Y, *line.Image);
}

TPlaceGrid* TPlaceCanvas::AddPlaceGrid() { return CreateItem<TPlaceGrid>(); }

TPlaceCamera* TPlaceCanvas::AddPlaceCamera() { return CreateItem<TPlaceCamera>(); }

void TPlaceCanvas::DoMouseDblClick() {
  TShellsCanvas::DoMouseDblClick();
  if (auto* camera = dynamic_cast<TPlaceCamera*>(GetItemAt(FMouseDownPosF))) {
    TCamera pose = camera->Data();
    SendHostEvent(evSetCamera, &pose);
  }
}

void TPlaceCanvas::SelectItems(const std::vector<TControlCanvasItem*>& list) {
  TShellsCanvas::SelectItems(list);
  // The selection is not part of the show: it makes no undo step.
  SendHostEvent(evEditorSelectionChanged, nullptr);
}
