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

#include <QRegion>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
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
  if (PaintingLive() && !PaintingWhole()) DrawMovedCaptions(canvas);
}

void TPlaceCanvas::CollectLiveItems(std::vector<TItemsCanvasItem*>& live) {
  const size_t before = live.size();
  TShellsCanvas::CollectLiveItems(live);
  std::vector<TItemsCanvasItem*> products;
  for (size_t i = before; i < live.size(); ++i)
    if (AsPlaceItem(live[i])) products.push_back(live[i]);
  std::sort(products.begin(), products.end());
  FLiveProducts.clear();
  // The cameras among thousands of products: a product is known by its type alone.
  for (size_t i = 0; i < FItems.size(); ++i) {
    TItemsCanvasItem* entry = FItems[i].get();
    if (typeid(*entry) != typeid(TPlaceItem)) {
      if (auto* camera = dynamic_cast<TPlaceCamera*>(entry)) live.push_back(camera);
    }
    if (!products.empty() && std::binary_search(products.begin(), products.end(), entry))
      FLiveProducts.push_back({i, AsPlaceItem(entry)});
  }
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
  // again over it, in their level. Found again only when the marks, the
  // view, a still item or the live items changed.
  TOverCameraKey key{marks, Transform(), StillChanges(), LiveItems()};
  if (FOverCameraKey == key) {
    over.insert(over.end(), FOverCamera.begin(), FOverCamera.end());
    return;
  }
  const size_t before = over.size();
  const TViewTransform view = key.View;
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
  FOverCamera.assign(over.begin() + ptrdiff_t(before), over.end());
  FOverCameraKey = std::move(key);
}

uint64_t TPlaceCanvas::StillSettings() const {
  const uint64_t options = (PlaceShowShells ? 1u : 0u) | (PlaceAnglesAlways ? 2u : 0u) |
                           (PlaceAnglesSelected ? 4u : 0u) | (PlaceCaptionsAlways ? 8u : 0u);
  return TShellsCanvas::StillSettings() ^ (options << 56);
}

std::optional<int32_t> TPlaceCanvas::DrawReachPixels() const {
  return PlaceShellSize + PlaceAngleMaxLength + 16;
}

bool TPlaceCanvas::PaintsCaptionsNow() const { return !PaintingLive() && !PartItems(); }

bool TPlaceCanvas::TakesPartInCaptions(TPlaceItem* item) const { return PlaceCaptionsAlways || item->GetSelected(); }

void TPlaceCanvas::PaintItemsUnder(QPainter& canvas) {
  TShellsCanvas::PaintItemsUnder(canvas);
  if (!PaintsCaptionsNow()) return;
  PaintShellCaptions(canvas, 0);
  DropUncollectedCaptions();
  // What lies under the captions, for the live part to draw moved captions on.
  if (PaintingWhole()) return;
  if (FLiveProducts.empty()) {
    FUnderCaptions = QImage();
    return;
  }
  if (const auto* image = dynamic_cast<const QImage*>(canvas.device())) {
    if (FUnderCaptions.size() != image->size() || FUnderCaptions.format() != image->format())
      FUnderCaptions = QImage(image->size(), image->format());
    std::memcpy(FUnderCaptions.bits(), image->constBits(), size_t(image->sizeInBytes()));
    FUnderCaptionsView = Transform();
  }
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

namespace {

// A group's anchor: the product's pixel position, drag preview included.
std::optional<TPoint> CaptionAnchor(TPlaceItem* item, const TViewTransform& view) {
  const TRectF b = item->BoundsResult();
  if (!IsFiniteRect(b)) return std::nullopt;
  // A product's bounds are a point: one conversion serves both corners.
  const TPoint corner = view.PointToPixel({b.Right, b.Bottom});
  const bool point = b.Left == b.Right && b.Top == b.Bottom;
  return TPoint{corner.X, point ? corner.Y : view.PointToPixel({b.Left, b.Top}).Y};
}

}  // namespace

void TPlaceCanvas::CollectWholeCaptions() {
  const TViewTransform view = Transform();
  FWholeCaptions.Clear();
  for (const auto& entry : FItems) {
    TPlaceItem* item = AsPlaceItem(entry.get());
    if (!item || !TakesPartInCaptions(item)) continue;
    item->UpdateBounds();
    if (const std::optional<TPoint> anchor = CaptionAnchor(item, view)) FWholeCaptions.Add(*anchor, item->ModelName());
  }
}

void TPlaceCanvas::CollectShellCaptions() {
  FCaptionsCollected = true;
  if (PaintingWhole() && !FLiveProducts.empty()) return CollectWholeCaptions();
  const TViewTransform view = Transform();
  const TCaptionsSource source{Changes(), view, StillSettings(), LiveItems()};
  if (FCaptionsHeld && source == FCaptionsSource) return;
  FCaptionsSource = source;
  TCaptionInputs& inputs = FNextCaptionInputs;
  inputs.Clear();
  FCaptionIndexes.clear();
  // Live products are counted by the live part (and a whole paint).
  for (size_t index = 0; index < FItems.size(); ++index) {
    TPlaceItem* item = AsPlaceItem(FItems[index].get());
    if (!item || item->IsLive() || !TakesPartInCaptions(item)) continue;
    // A product the pass does not draw has not had its bounds brought up to date.
    if (!PaintsItemNow(item)) item->UpdateBounds();
    const std::optional<TPoint> anchor = CaptionAnchor(item, view);
    if (!anchor) continue;
    inputs.Anchors.push_back(*anchor);
    inputs.Names += item->ModelName();
    inputs.Ends.push_back(uint32_t(inputs.Names.size()));
    FCaptionIndexes.push_back(index);
  }
  if (FCaptionsHeld && inputs == FCaptionInputs) return;
  // A pan moves every anchor alike: the groups are the same, moved.
  if (FCaptionsHeld && inputs.Names == FCaptionInputs.Names && inputs.Ends == FCaptionInputs.Ends) {
    if (const std::optional<TPoint> d = UniformOffset(FCaptionInputs.Anchors, inputs.Anchors)) {
      FShellsCaptions.MoveBy(*d);
      std::swap(FCaptionInputs, FNextCaptionInputs);
      ++FCaptionGroupsVersion;
      return;
    }
  }
  FShellsCaptions.Clear();
  FCaptionGroupOf.clear();
  const std::string_view names(inputs.Names);
  uint32_t start = 0;
  for (size_t i = 0; i < inputs.Anchors.size(); ++i) {
    FCaptionGroupOf.push_back(FShellsCaptions.Add(inputs.Anchors[i], names.substr(start, inputs.Ends[i] - start)));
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

void TPlaceCanvas::PrepareCaptionImages() {
  // In the highlight colour, made readable on the canvas colour of their halo.
  const TColor ink = ReadableTextColor(Palette().Selected, ColorToRGB(Color()));
  const TColor halo = ColorToRGB(Color());
  if (FCaptionImagesColor != ink || FCaptionImagesHalo != halo || FCaptionImages.size() >= size_t(kMaxCaptionImages)) {
    FCaptionImages.clear();
    FCaptionImagesColor = ink;
    FCaptionImagesHalo = halo;
    FCaptionLinesVersion = 0;
  }
  if (FCaptionLineHeight == 0) FCaptionLineHeight = QFontMetrics(CaptionFont()).height();
}

bool TPlaceCanvas::LineBefore(const TCaptionLine& a, const TCaptionLine& b) {
  if (a.Y != b.Y) return a.Y < b.Y;
  if (a.X != b.X) return a.X < b.X;
  // One text is one image of the cache: the same text on the same spot
  // draws the same whichever comes first.
  return std::less<const TPixelSprite*>()(a.Image, b.Image);
}

void TPlaceCanvas::LayOutCaptionLines(const TPlaceCaptionGroups& groups, std::vector<TCaptionLine>& lines,
                                      const std::vector<char>* only) {
  const int32_t lineHeight = FCaptionLineHeight;
  // Lines that lie wholly outside the frame are not written at all. The rest
  // are written top to bottom rather than by group: all captions share one
  // colour, and writing them by rows keeps the frame's memory in the cache.
  lines.clear();
  const int64_t w = width(), h = height();
  for (int32_t g = 0; g < groups.Count(); ++g) {
    if (only && !(*only)[size_t(g)]) continue;
    const TPlaceShellCaptions& group = *groups.Groups()[size_t(g)];
    // The text's top-left corner at the anchor moved down by the mark's
    // half; its halo one pixel further out.
    const int64_t top = int64_t(group.Pos.Y) + PlaceShellHalf - HaloTextMargin;
    const int64_t left = int64_t(group.Pos.X) - HaloTextMargin;
    if (left >= w || top >= h) continue;
    for (int32_t r = 0; r < group.Count; ++r) {
      const int64_t y = top + int64_t(r) * lineHeight;
      if (y >= h) break;
      if (y + lineHeight + 2 * HaloTextMargin < 0) continue;
      // The cache only grows during a paint, and its entries do not move.
      const TPixelSprite& image = CaptionImage(group.Items[size_t(r)], group.ItemCounts[size_t(r)]);
      if (left + image.Width <= 0) continue;
      lines.push_back({int32_t(y), int32_t(left), &image, g});
    }
  }
  std::sort(lines.begin(), lines.end(), LineBefore);
}

void TPlaceCanvas::DrawShellCaptions(QPainter& canvas) {
  DropUncollectedCaptions();
  PrepareCaptionImages();
  if (PaintingWhole() && !FLiveProducts.empty()) {
    LayOutCaptionLines(FWholeCaptions, FWholeCaptionLines);
    for (const TCaptionLine& line : FWholeCaptionLines) DrawPixelSprite(canvas, line.X, line.Y, *line.Image);
    return;
  }
  if (FShellsCaptions.Count() == 0) {
    FCaptionLines.clear();
    return;
  }
  const QSize frame(width(), height());
  // The same groups on a frame of the same size: the lines laid out last time hold.
  if (FCaptionLinesVersion != FCaptionGroupsVersion || FCaptionLinesFrame != frame) {
    LayOutCaptionLines(FShellsCaptions, FCaptionLines);
    FCaptionLinesVersion = FCaptionGroupsVersion;
    FCaptionLinesFrame = frame;
  }
  for (const TCaptionLine& line : FCaptionLines) DrawPixelSprite(canvas, line.X, line.Y, *line.Image);
}

void TPlaceCanvas::DrawMovedCaptions(QPainter& canvas) {
  FMovedCaptions.Clear();
  FMovedCaptionLines.clear();
  if (FLiveProducts.empty()) return;
  auto* frame = dynamic_cast<QImage*>(canvas.device());
  const TViewTransform view = Transform();
  // A quick frame shows the still image scaled: its captions stay as they are.
  if (!frame || FUnderCaptions.size() != frame->size() || FUnderCaptions.format() != frame->format() ||
      !(FUnderCaptionsView == view))
    return;
  struct TEntry {
    size_t Index;
    TPoint Anchor;
    std::string_view Name;
  };
  std::vector<TEntry> moved;
  std::vector<TPoint> movedAnchors;
  for (const TLiveProduct& live : FLiveProducts) {
    if (!TakesPartInCaptions(live.Item)) continue;
    live.Item->UpdateBounds();
    if (const std::optional<TPoint> anchor = CaptionAnchor(live.Item, view)) {
      moved.push_back({live.Index, *anchor, {}});
      movedAnchors.push_back(*anchor);
    }
  }
  // The groups of the still image as they were collected.
  if (moved.empty() || !FCaptionsHeld || FCaptionGroupOf.size() != FCaptionInputs.Anchors.size() ||
      FCaptionIndexes.size() != FCaptionInputs.Anchors.size())
    return;
  if (FCaptionReachVersion != FCaptionGroupsVersion) {
    FCaptionReach.Build(FCaptionInputs.Anchors);
    FCaptionReachVersion = FCaptionGroupsVersion;
  }
  const std::vector<int32_t> reached = FCaptionReach.Reached(movedAnchors);
  // The names of the moved products, kept while they are grouped.
  std::vector<std::string> movedNames;
  movedNames.reserve(moved.size());
  for (size_t i = 0, j = 0; i < FLiveProducts.size() && j < moved.size(); ++i)
    if (FLiveProducts[i].Index == moved[j].Index) {
      movedNames.emplace_back(FLiveProducts[i].Item->ModelName());
      moved[j].Name = movedNames.back();
      ++j;
    }
  // The reached products and the moved ones grouped again, in list order.
  std::vector<char> touched(size_t(FShellsCaptions.Count()), 0);
  const std::string_view names(FCaptionInputs.Names);
  size_t j = 0;
  for (const int32_t r : reached) {
    const size_t index = FCaptionIndexes[size_t(r)];
    for (; j < moved.size() && moved[j].Index < index; ++j) FMovedCaptions.Add(moved[j].Anchor, moved[j].Name);
    const uint32_t start = r == 0 ? 0 : FCaptionInputs.Ends[size_t(r) - 1];
    FMovedCaptions.Add(FCaptionInputs.Anchors[size_t(r)], names.substr(start, FCaptionInputs.Ends[size_t(r)] - start));
    touched[size_t(FCaptionGroupOf[size_t(r)])] = 1;
  }
  for (; j < moved.size(); ++j) FMovedCaptions.Add(moved[j].Anchor, moved[j].Name);
  // The images of the still image's lines are kept unless something
  // dropped them since; the lines are then laid out again, the same.
  if (FCaptionLinesVersion != FCaptionGroupsVersion) {
    LayOutCaptionLines(FShellsCaptions, FCaptionLines);
    FCaptionLinesVersion = FCaptionGroupsVersion;
    FCaptionLinesFrame = QSize(width(), height());
  }
  // A group that comes out as the still image shows it (on a crowded plan
  // most of those reached) is left there: only the others are drawn anew.
  std::vector<char> changed(size_t(FMovedCaptions.Count()), 1);
  {
    std::unordered_map<uint64_t, int32_t> touchedAt;
    const auto key = [](TPoint p) { return (uint64_t(uint32_t(p.X)) << 32) | uint32_t(p.Y); };
    for (int32_t g = 0; g < FShellsCaptions.Count(); ++g)
      if (touched[size_t(g)]) touchedAt.emplace(key(FShellsCaptions.Groups()[size_t(g)]->Pos), g);
    for (int32_t m = 0; m < FMovedCaptions.Count(); ++m) {
      const TPlaceShellCaptions& group = *FMovedCaptions.Groups()[size_t(m)];
      const auto it = touchedAt.find(key(group.Pos));
      if (it != touchedAt.end() && *FShellsCaptions.Groups()[size_t(it->second)] == group) {
        touched[size_t(it->second)] = 0;
        changed[size_t(m)] = 0;
      }
    }
  }
  LayOutCaptionLines(FMovedCaptions, FMovedCaptionLines, &changed);
  // Where the captions differ from the still image's: its lines of the
  // groups that changed, and their new lines.
  const QRect frameRect = frame->rect();
  QRegion part;
  const auto lineRect = [](const TCaptionLine& line) {
    return QRect(line.X, line.Y, line.Image->Width, line.Image->Height);
  };
  for (const TCaptionLine& line : FCaptionLines)
    if (touched[size_t(line.Group)]) part += lineRect(line) & frameRect;
  for (const TCaptionLine& line : FMovedCaptionLines) part += lineRect(line) & frameRect;
  if (part.isEmpty()) return;
  // There the frame is drawn again, on an image of its size: what lay under
  // the captions, every caption line in the order of a whole paint, then
  // the still items that may draw over them.
  if (FPartImage.size() != frame->size() || FPartImage.format() != frame->format())
    FPartImage = QImage(frame->size(), frame->format());
  const auto copyPart = [&part](const QImage& from, QImage& to) {
    const qsizetype pixelBytes = from.depth() / 8;
    for (const QRect& r : part)
      for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(to.scanLine(y) + r.left() * pixelBytes, from.constScanLine(y) + r.left() * pixelBytes,
                    size_t(r.width() * pixelBytes));
  };
  copyPart(FUnderCaptions, FPartImage);
  std::vector<const TCaptionLine*> lines;
  for (const TCaptionLine& line : FCaptionLines)
    if (!touched[size_t(line.Group)] && part.intersects(lineRect(line))) lines.push_back(&line);
  for (const TCaptionLine& line : FMovedCaptionLines) lines.push_back(&line);
  std::sort(lines.begin(), lines.end(), [](const TCaptionLine* a, const TCaptionLine* b) { return LineBefore(*a, *b); });
  const QRect bound = part.boundingRect();
  const TRect pixels{bound.left(), bound.top(), bound.right(), bound.bottom()};
  std::vector<TItemsCanvasItem*> over;
  for (const auto& entry : FItems)
    if (!entry->IsLive() && entry->MayDrawInto(pixels)) over.push_back(entry.get());
  {
    QPainter painter(&FPartImage);
    painter.setFont(canvas.font());
    painter.setPen(canvas.pen());
    painter.setBrush(canvas.brush());
    for (const TCaptionLine* line : lines) DrawPixelSprite(painter, line->X, line->Y, *line->Image);
    PaintItemsAgain(painter, over, bound);
  }
  copyPart(FPartImage, *frame);
  for (const QRect& r : part) NoteLiveDrawn(r);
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
