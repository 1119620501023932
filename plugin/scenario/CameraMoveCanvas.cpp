#include "scenario/CameraMoveCanvas.h"

#include "canvas/FrameRecorder.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveMath.h"
#include "siteviews/CameraMark.h"
#include "siteviews/PlaceCamera.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

// Caption images kept at most per colour, and their pixels at most (16 MB):
// beyond either the cache starts again.
constexpr qsizetype kMaxCaptionImages = 4096;
constexpr int64_t kMaxCaptionPixels = int64_t(4) << 20;

// Still paths kept in a layer from this many on: for fewer, collecting the
// layer costs more than it saves.
constexpr size_t kMinLayerMoves = 32;

}  // namespace

TCameraMoveCanvas::TCameraMoveCanvas(QWidget* owner) : TPlaceCanvas(owner) {
  for (TCaptionImages& cache : FMoveCaptions) DropCaptionImages(cache);
}

void TCameraMoveCanvas::DropCaptionImages(TCaptionImages& cache) {
  cache.Images.clear();
  cache.Pixels = 0;
  cache.Generation = ++FCaptionGenerations;
}

void TCameraMoveCanvas::PaintBeforeItems(QPainter& canvas) {
  // A thousand marks share two colours and one font: resolved once per paint.
  FMoveSelectedColor = CameraMoveColor(true, Color());
  FMoveColor = CameraMoveColor(false, Color());
  QFont font = this->font();
  font.setStyleStrategy(QFont::NoAntialias);
  const bool fontChanged = font != FMoveCaptionFont;
  FMoveCaptionFont = font;
  if (fontChanged) FMoveCaptionHeight = QFontMetrics(font).height();
  const TColor colors[2] = {FMoveColor, FMoveSelectedColor};
  for (int i = 0; i < 2; ++i)
    if (fontChanged || FMoveCaptions[i].Color != colors[i]) {
      DropCaptionImages(FMoveCaptions[i]);
      FMoveCaptions[i].Color = colors[i];
    }
  PrepareMoveLayer(canvas, fontChanged);
  TPlaceCanvas::PaintBeforeItems(canvas);
}

bool TCameraMoveCanvas::MovesDrawnTogether(const std::vector<TCameraMove*>& moves) const {
  if (moves.empty()) return false;
  // Each of them drawn at every paint, at a level that is painted at all.
  const int32_t level = moves.front()->Level();
  if (level < 0 || level > 9) return false;
  for (const TCameraMove* move : moves)
    if (move->Level() != level || !move->Options().testFlag(cioAlwaysDraw)) return false;
  // The level's first round must draw them one after the other: another
  // item among them would be drawn between paths that the layer fills at once.
  bool seen = false, after = false;
  for (const auto& entry : Items()) {
    if (entry->Level() != level) continue;
    if (const TControlCanvasItem* control = entry->AsControlItem(); control && control->GetSelected()) continue;
    if (AsCameraMove(entry.get())) {
      if (after) return false;
      seen = true;
    } else if (seen) {
      after = true;
    }
  }
  return true;
}

void TCameraMoveCanvas::PrepareMoveLayer(QPainter& painter, bool fontChanged) {
  TMoveLayer& layer = FMoveLayer;
  layer.Armed = false;
  layer.PathsPainted = layer.MarksPainted = false;
  if (fontChanged) {
    // The captions it holds are in the old font.
    layer.Refused = false;
    layer.Valid = false;
  }
  if (!FMoveLayerEnabled) return;
  // A canvas that paints in part draws only around what changed: the still
  // paths need no layer then (nor in its whole frames, which must look the same).
  if (PartialRepaint()) {
    if (layer.Valid) {
      std::vector<TCameraMove*> all;
      for (const auto& entry : Items())
        if (auto* move = AsCameraMove(entry.get())) all.push_back(move);
      DropMoveLayer(all);
    }
    return;
  }
  const QImage* image = CanDrawPixelsDirectly(painter) ? static_cast<const QImage*>(painter.device()) : nullptr;
  const QRgb ink = ToQColor(FMoveColor).rgb() | 0xFF000000u;
  std::vector<TCameraMove*> all, moves;
  // Selected moves are drawn in a later round: the layer never holds them.
  int64_t selectedInLayer = 0;
  for (const auto& entry : Items()) {
    auto* move = AsCameraMove(entry.get());
    if (!move) continue;
    all.push_back(move);
    if (!move->GetSelected()) {
      moves.push_back(move);
      continue;
    }
    TCameraMove::TLayerState& state = move->LayerState();
    if (state.InLayer) ++selectedInLayer;
    state.InLayer = false;
    state.Last = {};
  }
  if (!MovesDrawnTogether(moves)) {
    DropMoveLayer(all);
    return;
  }
  bool valid = layer.Valid && selectedInLayer == 0 && image && !moves.empty() && image->size() == layer.Size &&
               ink == layer.Ink && moves.front()->Level() == layer.Level;
  std::vector<TCameraMove*> still;
  int64_t layered = 0;
  for (TCameraMove* move : moves) {
    TCameraMove::TLayerState& state = move->LayerState();
    const TCameraMovePixels pixels = move->PaintPixels();
    if (state.InLayer) {
      ++layered;
      if (!(pixels == state.Layered)) valid = false;
    }
    if (pixels == state.Last && (pixels.Path || pixels.Mark)) still.push_back(move);
    state.Last = pixels;
  }
  // Fewer than it holds: some left the canvas.
  if (layered != layer.Count) valid = false;
  if (valid) {
    layer.Armed = true;
    layer.Device = painter.device();
    return;
  }
  DropMoveLayer(all);
  if (!image || still.size() < kMinLayerMoves) return;
  if (layer.Refused && layer.RefusedSize == image->size() && layer.RefusedInk == ink) return;
  if (!BuildMoveLayer(still, image->size(), ink)) {
    layer.Refused = true;
    layer.RefusedSize = image->size();
    layer.RefusedInk = ink;
    return;
  }
  layer.Level = moves.front()->Level();
  layer.Armed = true;
  layer.Device = painter.device();
}

void TCameraMoveCanvas::DropMoveLayer(const std::vector<TCameraMove*>& moves) {
  for (TCameraMove* move : moves) move->LayerState().InLayer = false;
  FMoveLayer.Valid = false;
  FMoveLayer.Count = 0;
  FMoveLayer.Paths = {};
  FMoveLayer.Marks = {};
}

bool TCameraMoveCanvas::BuildMoveLayer(const std::vector<TCameraMove*>& moves, QSize size, QRgb ink) {
  // Drawn by the items themselves on a paper of another colour: a pixel in
  // neither colour was blended, and the layer would not be the same.
  const QRgb paper = ink ^ 0x00FFFFFFu;
  QImage scratch(size, QImage::Format_RGB32);
  const auto collect = [&](bool marks) {
    scratch.fill(paper);
    QPainter painter(&scratch);
    for (TCameraMove* move : moves) {
      if (marks)
        move->DrawMarkPixels(painter, move->LayerState().Last);
      else
        move->DrawPathPixels(painter, move->LayerState().Last);
    }
    painter.end();
    return CollectInkedPixels(scratch, ink, paper);
  };
  auto paths = collect(false);
  if (!paths) return false;
  auto marks = collect(true);
  if (!marks) return false;
  for (TCameraMove* move : moves) {
    TCameraMove::TLayerState& state = move->LayerState();
    state.InLayer = true;
    state.Layered = state.Last;
  }
  FMoveLayer.Paths = std::move(*paths);
  FMoveLayer.Marks = std::move(*marks);
  FMoveLayer.Count = int64_t(moves.size());
  FMoveLayer.Size = size;
  FMoveLayer.Ink = ink;
  FMoveLayer.Valid = true;
  return true;
}

bool TCameraMoveCanvas::MoveLayerCovers(TCameraMove& move, QPainter& painter, uint8_t stage) {
  TMoveLayer& layer = FMoveLayer;
  if (!layer.Armed || painter.device() != layer.Device || !CanDrawPixelsDirectly(painter)) return false;
  auto* image = static_cast<QImage*>(painter.device());
  if (stage == 1 && !layer.PathsPainted) {
    FillPixelMask(*image, layer.Paths, layer.Ink);
    layer.PathsPainted = true;
  } else if (stage == 2 && !layer.MarksPainted) {
    FillPixelMask(*image, layer.Marks, layer.Ink);
    // As the marks' own drawing leaves the painter.
    const QColor color = ToQColor(FMoveColor);
    painter.setPen(QPen(color, 1, Qt::SolidLine));
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    layer.MarksPainted = true;
  }
  return move.LayerState().InLayer;
}

TCameraMove* TCameraMoveCanvas::AddCameraMove() { return CreateItem<TCameraMove>(); }

const TPixelSprite& TCameraMoveCanvas::MoveMarkImage(bool selected) {
  auto& mark = FMoveMarks[selected ? 1 : 0];
  const TColor color = selected ? FMoveSelectedColor : FMoveColor;
  if (mark.Image.Serial != 0 && mark.Color == color) return mark.Image;
  // Drawn as the painter draws it on the frame, around a point of the picture.
  QImage image(24, 14, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  const QColor c = ToQColor(color);
  painter.setPen(QPen(c, 1, Qt::SolidLine));
  painter.setBrush(QBrush(c, Qt::SolidPattern));
  const TCameraMarkShape shape = CameraMarkShape(MoveMarkOrigin());
  painter.drawRect(shape.Body);
  painter.drawPolygon(shape.Lens);
  painter.end();
  mark.Image = MakePixelSprite(image);
  mark.Color = color;
  return mark.Image;
}

const TPixelSprite& TCameraMoveCanvas::MoveCaptionImage(const QString& text, bool selected) {
  TCaptionImages& cache = FMoveCaptions[selected ? 1 : 0];
  auto it = cache.Images.constFind(text);
  if (it != cache.Images.constEnd()) return *it;
  const QFontMetrics metrics(FMoveCaptionFont);
  QImage image(qMax(1, metrics.horizontalAdvance(text) + 2), qMax(1, metrics.height()),
               QImage::Format_ARGB32_Premultiplied);
  const int64_t pixels = int64_t(image.width()) * image.height();
  if (cache.Images.size() >= kMaxCaptionImages || cache.Pixels + pixels > kMaxCaptionPixels) DropCaptionImages(cache);
  cache.Pixels += pixels;
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setFont(FMoveCaptionFont);
  painter.setPen(ToQColor(cache.Color));
  painter.drawText(0, metrics.ascent(), text);
  painter.end();
  return *cache.Images.insert(text, MakePixelSprite(image));
}

TControlCanvasItem* TCameraMoveCanvas::GetItemAt(TPointF p) {
  TControlCanvasItem* hit = TPlaceCanvas::GetItemAt(p);
  if (!dynamic_cast<TPlaceCamera*>(hit)) return hit;
  for (const auto& entry : FItems)
    if (TCameraMove* move = AsCameraMove(entry.get()))
      if (move->Level() >= hit->Level() && move->ContainsPoint(p)) return move;
  return hit;
}
