#include "scenario/CameraMoveCanvas.h"

#include "canvas/HaloText.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraStartMark.h"
#include "model/CameraActions.h"
#include "scenario/CameraMoveMath.h"
#include "siteviews/CameraMark.h"
#include "siteviews/PlaceCamera.h"
#include "siteviews/PlaceMath.h"
#include "utils/VisualStyles.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// Caption images kept at most per colour, and their pixels at most (16 MB):
// beyond either the cache starts again.
constexpr qsizetype kMaxCaptionImages = 4096;
constexpr int64_t kMaxCaptionPixels = int64_t(4) << 20;

}  // namespace

TCameraMoveCanvas::TCameraMoveCanvas(QWidget* owner) : TPlaceCanvas(owner) {
  for (TCaptionImages& cache : FMoveCaptions) DropCaptionImages(cache);
}

void TCameraMoveCanvas::DropCaptionImages(TCaptionImages& cache) {
  ForgetCaptionImages(cache);
  cache.Generation = ++FCaptionGenerations;
}

void TCameraMoveCanvas::ForgetCaptionImages(TCaptionImages& cache) {
  cache.Images.clear();
  cache.Pixels = 0;
}

void TCameraMoveCanvas::PaintBeforeItems(QPainter& canvas) {
  // A thousand marks share two colours and one font: resolved once per paint.
  FMoveColors[size_t(TMoveTone::Plain)] = CameraMoveColor(false, Color());
  FMoveColors[size_t(TMoveTone::Selected)] = CameraMoveColor(true, Color());
  FMoveColors[size_t(TMoveTone::Faded)] = CameraMoveFadedColor(Color());
  QFont font = this->font();
  font.setStyleStrategy(QFont::NoAntialias);
  const bool fontChanged = font != FMoveCaptionFont;
  FMoveCaptionFont = font;
  if (fontChanged) FMoveCaptionHeight = QFontMetrics(font).height();
  // Captions in the marks' colours, made readable on the canvas colour of
  // their halo: yellow on a light canvas would not be.
  const TColor halo = ColorToRGB(Color());
  TColor colors[MoveToneCount];
  for (size_t i = 0; i < MoveToneCount; ++i) colors[i] = ReadableTextColor(FMoveColors[i], halo);
  // A faded caption stays as far from its halo as the mark from the canvas.
  colors[size_t(TMoveTone::Faded)] = CameraMoveFadedCaptionColor(colors[size_t(TMoveTone::Plain)], halo);
  for (size_t i = 0; i < MoveToneCount; ++i)
    if (fontChanged || FMoveCaptions[i].Color != colors[i] || FMoveCaptions[i].Halo != halo) {
      DropCaptionImages(FMoveCaptions[i]);
      FMoveCaptions[i].Color = colors[i];
      FMoveCaptions[i].Halo = halo;
    }
  TPlaceCanvas::PaintBeforeItems(canvas);
}

void TCameraMoveCanvas::CollectLiveItems(std::vector<TItemsCanvasItem*>& live) {
  const size_t before = live.size();
  TPlaceCanvas::CollectLiveItems(live);
  // Each action starts where the one before it ends (the scenario chains
  // them in list order): the path after a moved mark moves with it. A
  // smooth path bends by the slopes of its neighbours too: the one before a
  // moved mark and the second after it change their curves with it.
  std::vector<int32_t> moved;
  for (size_t i = before; i < live.size(); ++i)
    if (const TCameraMove* move = AsCameraMove(live[i])) moved.push_back(move->Index());
  std::sort(moved.begin(), moved.end());
  const auto movedAt = [&](int32_t index) { return std::binary_search(moved.begin(), moved.end(), index); };
  for (const auto& entry : Items())
    if (TCameraMove* move = AsCameraMove(entry.get())) {
      const int32_t index = move->Index();
      const bool smooth = move->Data() && move->Data()->Motion == cmSmooth;
      // The first path starts where the host's camera stands; a smooth
      // second one bends by it.
      const bool bent = smooth && (index == 1 || movedAt(index + 1) || movedAt(index - 2));
      if (index == 0 || bent || movedAt(index - 1) || (move->Data() && IsPlayingAction(move->Data())))
        live.push_back(move);
    }
}

bool TCameraMoveCanvas::SetPlayingActions(const std::vector<const TCameraAction*>& actions) {
  if (actions == FPlaying) return false;
  FPlaying = actions;
  return true;
}

TCameraMove* TCameraMoveCanvas::AddCameraMove() { return CreateItem<TCameraMove>(); }

void TCameraMoveCanvas::SetPathsOfSelectedOnly(bool value) {
  if (value == FPathsOfSelectedOnly) return;
  FPathsOfSelectedOnly = value;
  NoteChange();
}

void TCameraMoveCanvas::SetFadesQuietMarks(bool value) {
  if (value == FFadesQuietMarks) return;
  FFadesQuietMarks = value;
  NoteChange();
}

const TPixelSprite& TCameraMoveCanvas::MoveMarkImage(TMoveTone tone) {
  auto& mark = FMoveMarks[size_t(tone)];
  const TColor color = FMoveColors[size_t(tone)];
  if (!mark.Image.Image.isNull() && mark.Color == color) return mark.Image;
  // Drawn as the painter draws it on the frame, around a point of the picture.
  QImage image(24, 14, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  DrawCameraMark(painter, MoveMarkOrigin(), ToQColor(color));
  painter.end();
  mark.Image = MakePixelSprite(image);
  mark.Color = color;
  return mark.Image;
}

const TPixelSprite& TCameraMoveCanvas::MoveCaptionImage(const QString& text, TMoveTone tone) {
  TCaptionImages& cache = FMoveCaptions[size_t(tone)];
  auto it = cache.Images.constFind(text);
  if (it != cache.Images.constEnd()) return *it;
  const QImage image = HaloTextImage(text, FMoveCaptionFont, ToQColor(cache.Color), ToQColor(cache.Halo));
  const int64_t pixels = int64_t(image.width()) * image.height();
  // A full cache is only forgotten, under the same generation: the marks keep
  // the images they hold, which still show their texts in this look. Starting
  // a new generation here would make every mark draw its caption again at each
  // paint once a plan's captions outgrow the cache.
  if (cache.Images.size() >= kMaxCaptionImages || cache.Pixels + pixels > kMaxCaptionPixels) ForgetCaptionImages(cache);
  cache.Pixels += pixels;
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

bool TCameraMoveCanvas::AddPanRedraw(const TViewTransform& drawn, const TViewTransform& now, QPoint shift,
                                     QRegion& redraw) {
  if (!TPlaceCanvas::AddPanRedraw(drawn, now, shift, redraw)) return false;
  // Within the frame both before and after the move, a pixel off each edge
  // (a line ending on the edge is not cut).
  const QRect frame = QRect(0, 0, now.Width, now.Height).adjusted(1, 1, -1, -1);
  const QRect keep = frame & frame.translated(shift);
  for (const auto& entry : FItems) {
    TItemsCanvasItem* item = entry.get();
    if (item->IsLive() || item->Level() < 0 || item->Level() > 9) continue;
    if (auto* move = dynamic_cast<TCameraMove*>(item); move && !move->DrawsWithin(keep)) return false;
    if (auto* start = dynamic_cast<TCameraStartMark*>(item); start && !start->DrawsWithin(keep)) return false;
  }
  return true;
}
