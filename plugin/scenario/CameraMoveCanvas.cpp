#include "scenario/CameraMoveCanvas.h"

#include "scenario/CameraMove.h"
#include "scenario/CameraMoveMath.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

// Caption images kept at most per colour, and their pixels at most (16 MB):
// beyond either the cache starts again.
constexpr qsizetype kMaxCaptionImages = 4096;
constexpr int64_t kMaxCaptionPixels = int64_t(4) << 20;

}  // namespace

TCameraMoveCanvas::TCameraMoveCanvas(QWidget* owner) : TPlaceCanvas(owner) {}

void TCameraMoveCanvas::PaintBeforeItems(QPainter& canvas) {
  // A thousand marks share two colours and one font: resolved once per paint.
  FMoveSelectedColor = CameraMoveColor(true, Color());
  FMoveColor = CameraMoveColor(false, Color());
  QFont font = this->font();
  font.setStyleStrategy(QFont::NoAntialias);
  const bool fontChanged = font != FMoveCaptionFont;
  FMoveCaptionFont = font;
  const TColor colors[2] = {FMoveColor, FMoveSelectedColor};
  for (int i = 0; i < 2; ++i)
    if (fontChanged || FMoveCaptions[i].Color != colors[i]) {
      FMoveCaptions[i].Images.clear();
      FMoveCaptions[i].Pixels = 0;
      FMoveCaptions[i].Color = colors[i];
    }
  TPlaceCanvas::PaintBeforeItems(canvas);
}

TCameraMove* TCameraMoveCanvas::AddCameraMove() { return CreateItem<TCameraMove>(); }

const TPixelSprite& TCameraMoveCanvas::MoveCaptionImage(const QString& text, bool selected) {
  TCaptionImages& cache = FMoveCaptions[selected ? 1 : 0];
  auto it = cache.Images.constFind(text);
  if (it != cache.Images.constEnd()) return *it;
  const QFontMetrics metrics(FMoveCaptionFont);
  QImage image(qMax(1, metrics.horizontalAdvance(text) + 2), qMax(1, metrics.height()),
               QImage::Format_ARGB32_Premultiplied);
  const int64_t pixels = int64_t(image.width()) * image.height();
  if (cache.Images.size() >= kMaxCaptionImages || cache.Pixels + pixels > kMaxCaptionPixels) {
    cache.Images.clear();
    cache.Pixels = 0;
  }
  cache.Pixels += pixels;
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setFont(FMoveCaptionFont);
  painter.setPen(ToQColor(cache.Color));
  painter.drawText(0, metrics.ascent(), text);
  painter.end();
  return *cache.Images.insert(text, MakePixelSprite(image));
}
