/*
 * Draws a caption into an image of its own and then rings the inked pixels with the halo by
 * working on the pixels directly. The ring is found by testing alpha for non-zero, so smoothed
 * glyph edges would count as full ink; that is why the font's smoothing is switched off before it
 * is measured and drawn.
 */
#include "canvas/HaloText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <vector>

QImage HaloTextImage(const QString& text, QFont font, const QColor& ink, const QColor& halo, int extraWidth) {
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(font);
  // A negative extraWidth counts as 0. An empty text with the default 2 still gives an image 0 + 2
  // + 2 * 1 = 4 pixels wide.
  const int width = std::max(0, metrics.horizontalAdvance(text) + std::max(0, extraWidth));
  QImage image(width + 2 * HaloTextMargin, std::max(1, metrics.height()) + 2 * HaloTextMargin,
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(ink);
  painter.drawText(HaloTextMargin, HaloTextMargin + metrics.ascent(), text);
  // The painter has to let go of the image before its rows are read and written directly.
  painter.end();
  AddOnePixelHalo(image, halo.rgba());
  return image;
}

void AddOnePixelHalo(QImage& image, QRgb halo) {
  const int w = image.width(), h = image.height();
  if (w <= 0 || h <= 0) return;
  // Which pixels are inked, read before any halo is written.
  std::vector<uint8_t> inked(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) inked[size_t(y) * size_t(w) + size_t(x)] = qAlpha(row[x]) != 0;
  }
  // With full alpha the plain colour is also its premultiplied form, so it can be stored as it is.
  const QRgb opaqueHalo = halo | 0xFF000000u;
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      if (inked[size_t(y) * size_t(w) + size_t(x)]) continue;
      bool touches = false;
      for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1) && !touches; ++ny)
        for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1) && !touches; ++nx)
          touches = inked[size_t(ny) * size_t(w) + size_t(nx)] != 0;
      if (touches) row[x] = opaqueHalo;
    }
  }
}
