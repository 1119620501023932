#include "PreviewOverlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace skylance::app {

namespace {

Vec3 ToVec(const TD3DVectorCamera& v) { return {v.x, v.y, v.z}; }
Vec3 Lerp(const Vec3& a, const Vec3& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Whether a shape's last point is drawn: not when hidden by time.
bool LastPointShown(const OverlayShape& shape, bool hide, int32_t now) {
  return !(hide && shape.Times.size() == shape.Points.size() && !shape.Times.empty() && shape.Times.back() < now);
}

// Pictures whose point projects farther off the frame than this are left out.
constexpr double ScreenMargin = 64;

// Premultiplied colour of a shape at alpha.
QRgb Premultiplied(TColor c, int alpha) {
  return qPremultiply(qRgba(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), alpha));
}

DashPattern PatternOf(const OverlayShape& shape) {
  if (shape.Style == plsDashed) return {8, 5};
  if (shape.Style == plsDotted) return {4, 1.5};
  return {6, 6};  // solid
}

}  // namespace

std::vector<OverlayPiece> VisibleOverlayPieces(const OverlayShape& shape, bool eyeAboveGround,
                                               std::optional<int32_t> hideBefore) {
  std::vector<OverlayPiece> pieces;
  const auto& p = shape.Points;
  const bool timed = hideBefore && shape.Times.size() == p.size();
  auto beyond = [&](double y) { return (y >= 0) != eyeAboveGround; };
  if (p.size() == 1) {
    if (!(timed && shape.Times[0] < *hideBefore)) pieces.push_back({{ToVec(p[0])}, beyond(p[0].y)});
    return pieces;
  }
  bool joined = false;  // the next part starts where the last piece ends
  auto add = [&](const Vec3& a, const Vec3& b, bool continues) {
    const bool side = beyond(0.5 * (a.y + b.y));
    if (continues && joined && pieces.back().BeyondGround == side) {
      pieces.back().Points.push_back(b);
    } else {
      pieces.push_back({{a, b}, side});
    }
    joined = true;
  };
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    Vec3 a = ToVec(p[i]), b = ToVec(p[i + 1]);
    bool continues = true;
    if (timed) {
      const double ta = shape.Times[i], tb = shape.Times[i + 1], now = *hideBefore;
      if (ta < now && tb < now) {
        joined = false;
        continue;
      }
      if (ta < now || tb < now) {
        const Vec3 cut = Lerp(a, b, (now - ta) / (tb - ta));
        if (ta < now) {
          a = cut;
          continues = false;
        } else {
          b = cut;
        }
      }
    }
    if (beyond(a.y) != beyond(b.y)) {
      const Vec3 cut = Lerp(a, b, a.y / (a.y - b.y));
      add(a, cut, continues);
      add(cut, b, false);
    } else {
      add(a, b, continues);
    }
    if (timed && shape.Times[i + 1] < *hideBefore) joined = false;
  }
  return pieces;
}

void PreviewOverlayPainter::Draw(QImage& image, const ViewProjection& view, const PreviewOverlays& overlays,
                                 int32_t now) {
  if (overlays.Sets().empty() || view.IsDegenerate() || image.format() != QImage::Format_ARGB32_Premultiplied) return;
  if (pictures_.size() >= MaxPictures) pictures_.clear();
  const PixelFrame frame(image);
  const bool eyeAbove = view.Eye().y >= 0;
  auto beyond = [eyeAbove](const Vec3& p) { return (p.y >= 0) != eyeAbove; };
  // Where a picture's centre or corner goes, or nothing off the frame.
  auto place = [&](const Vec3& at) -> std::optional<QPointF> {
    const auto p = view.Project(at);
    if (!p || !QRectF(-ScreenMargin, -ScreenMargin, frame.width + 2 * ScreenMargin, frame.height + 2 * ScreenMargin).contains(*p))
      return std::nullopt;
    return p;
  };
  // Lines first, band by band of rows: a band stays in the processor's
  // cache while every line over it is drawn. Then the dots and labels.
  lines_.clear();
  bands_.resize(size_t(std::max(1, (frame.height + BandRows - 1) / BandRows)));
  for (auto& band : bands_) band.clear();
  for (const OverlaySet& set : overlays.Sets())
    for (const OverlayShape& shape : set.Shapes)
      if (shape.Points.size() > 1) GatherLines(frame, view, shape, set.HideBeforeNow, now);
  for (size_t band = 0; band < bands_.size(); ++band) {
    const RowRange rows{int(band) * BandRows, int(band + 1) * BandRows};
    for (const uint32_t at : bands_[band]) DrawDashedLine(frame, lines_[at], rows);
  }
  for (const OverlaySet& set : overlays.Sets())
    for (const OverlayShape& shape : set.Shapes) {
      if (shape.Points.size() != 1 || !LastPointShown(shape, set.HideBeforeNow, now)) continue;
      const Vec3 at = ToVec(shape.Points[0]);
      if (const auto p = place(at)) {
        const Picture& dot = Dot(shape.Color, beyond(at) ? BeyondGroundAlpha : 255, shape.Width);
        BlendSprite(frame, dot.pixels, int(std::lround(p->x())) - dot.image.width() / 2,
                    int(std::lround(p->y())) - dot.image.height() / 2);
      }
    }
  for (const OverlaySet& set : overlays.Sets())
    for (const OverlayShape& shape : set.Shapes) {
      if (shape.Label.isEmpty() || !LastPointShown(shape, set.HideBeforeNow, now)) continue;
      const Vec3 at = ToVec(shape.Points.back());
      if (const auto p = place(at)) {
        const Picture& label = Label(shape.Label, shape.Color, beyond(at) ? BeyondGroundAlpha : 255);
        BlendSprite(frame, label.pixels, int(std::lround(p->x())) + 6, int(std::lround(p->y())) - 6 - label.image.height());
      }
    }
}

void PreviewOverlayPainter::GatherLines(const PixelFrame& frame, const ViewProjection& view, const OverlayShape& shape,
                                        bool hide, int32_t now) {
  const QRectF area(-2, -2, frame.width + 4, frame.height + 4);
  const DashPattern pattern = PatternOf(shape);
  for (const OverlayPiece& piece : VisibleOverlayPieces(shape, view.Eye().y >= 0, hide ? std::optional(now) : std::nullopt)) {
    const QRgb color = Premultiplied(shape.Color, piece.BeyondGround ? BeyondGroundAlpha : 255);
    double s = 0;  // the place in the pattern, along the piece on screen
    for (size_t i = 0; i + 1 < piece.Points.size(); ++i) {
      QPointF a, b;
      if (!view.ProjectSegment(piece.Points[i], piece.Points[i + 1], &a, &b)) continue;
      const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
      QPointF ca = a, cb = b;
      if (ClipSegment(ca, cb, area)) {
        // A wider line is lines of one pixel side by side, half a pixel
        // apart: one a pixel apart would leave a pixel between two of them
        // half covered by each.
        const QPointF across = length > 0 ? QPointF(a.y() - b.y(), b.x() - a.x()) / length : QPointF();
        const int strokes = 2 * shape.Width - 1;
        for (int k = 0; k < strokes; ++k) {
          const QPointF offset = across * (0.5 * k - (shape.Width - 1) / 2.0);
          const DashedLine line = PrepareDashedLine(a + offset, b + offset, color, frame.width, frame.height, pattern, s);
          if (!line.visible) continue;
          const auto at = uint32_t(lines_.size());
          lines_.push_back(line);
          const int top = BandOf(std::min(ca.y(), cb.y()) - 2 - shape.Width), bottom = BandOf(std::max(ca.y(), cb.y()) + 2 + shape.Width);
          for (int band = top; band <= bottom; ++band) bands_[size_t(band)].push_back(at);
        }
      }
      s += length;
    }
  }
}

int PreviewOverlayPainter::BandOf(double y) const {
  return int(std::clamp(std::floor(y / BandRows), 0.0, double(bands_.size()) - 1));
}

const PreviewOverlayPainter::Picture& PreviewOverlayPainter::Keep(const QString& key, QImage image) {
  Picture& kept = pictures_[key];
  kept.image = std::move(image);
  kept.pixels = SpritePixels(kept.image);
  return kept;
}

const PreviewOverlayPainter::Picture& PreviewOverlayPainter::Dot(QRgb color, int alpha, int width) {
  const QString key = QStringLiteral("dot:%1:%2:%3").arg(color).arg(alpha).arg(width);
  if (auto found = pictures_.constFind(key); found != pictures_.constEnd()) return *found;
  const double radius = 2.5 + width;
  const int size = int(std::ceil(2 * radius + 2)) | 1;  // odd: a centre pixel
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(alpha / 255.0);
    p.setPen(QPen(QColor(0, 0, 0, 200), 1));
    p.setBrush(QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)));
    p.drawEllipse(QPointF(size / 2.0, size / 2.0), radius, radius);
  }
  return Keep(key, std::move(image));
}

const PreviewOverlayPainter::Picture& PreviewOverlayPainter::Label(const QString& text, QRgb color, int alpha) {
  const QString key = QStringLiteral("label:%1:%2:").arg(color).arg(alpha) + text;
  if (auto found = pictures_.constFind(key); found != pictures_.constEnd()) return *found;
  QFont font;
  font.setPixelSize(11);
  const QFontMetrics metrics(font);
  const QRect box(0, 0, metrics.horizontalAdvance(text) + 6, metrics.height() + 2);
  QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(alpha / 255.0);
    p.setPen(Qt::NoPen);
    // Opaque but for its corners: most of its pixels are copies, not blends.
    p.setBrush(QColor(24, 28, 36));
    p.drawRoundedRect(QRectF(box), 2, 2);
    p.setFont(font);
    p.setPen(QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)));
    p.drawText(box, Qt::AlignCenter, text);
  }
  return Keep(key, std::move(image));
}

}  // namespace skylance::app
