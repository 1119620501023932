#include "PreviewOverlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstring>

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

const DirtyTiles& PreviewOverlayPainter::Draw(QImage& image, const ViewProjection& view,
                                              const PreviewOverlays& overlays, int32_t now) {
  changed_.Reset(image.size());
  if (overlays.Sets().empty() || view.IsDegenerate() || image.format() != QImage::Format_ARGB32_Premultiplied)
    return changed_;
  const SceneKey key{overlays.Revision(), view.Eye().y >= 0, overlays.HidesBeforeNow() ? now : 0};
  if (sceneKey_ != key) TakeScene(overlays, key);
  const PixelFrame frame(image);
  // Every point to camera space once, in one pass.
  camera_.resize(points_.size());
  screen_.resize(points_.size());
  for (size_t i = 0; i < points_.size(); ++i) {
    camera_[i] = view.ToCamera(points_[i]);
    if (const auto p = view.ProjectCamera(camera_[i])) screen_[i] = *p;
  }
  // Lines first, band by band of rows: a band stays in the processor's
  // cache while every line over it is drawn. Then the dots and labels.
  GatherLines(frame, view);
  const QRectF near(-ScreenMargin, -ScreenMargin, frame.width + 2 * ScreenMargin, frame.height + 2 * ScreenMargin);
  placed_.clear();
  for (auto& band : pinBands_) band.clear();
  pinBands_.resize(bands_.size());
  for (const Pin& pin : pins_) {
    const QPointF p = screen_[pin.point];
    if (camera_[pin.point].z < ViewProjection::NearPlane || !near.contains(p)) continue;
    const int left = int(std::lround(p.x())) + pin.dx, top = int(std::lround(p.y())) + pin.dy;
    const int bottom = top + pin.picture->pixels.height;
    if (bottom <= 0 || top >= frame.height) continue;
    const auto at = uint32_t(placed_.size());
    placed_.push_back({&pin.picture->pixels, left, top});
    for (int band = BandOf(top), last = BandOf(bottom - 1); band <= last; ++band) pinBands_[size_t(band)].push_back(at);
    changed_.MarkRect(left, top, left + pin.picture->pixels.width, bottom);
  }
  auto drawBands = [this, &frame](size_t from, size_t to) {
    for (size_t band = from; band < to; ++band) {
      const RowRange rows{int(band) * BandRows, int(band + 1) * BandRows};
      for (const uint32_t at : bands_[band]) DrawDashedLine(frame, lines_[at], rows);
      for (const uint32_t at : pinBands_[band]) {
        const PlacedPin& pin = placed_[at];
        BlendSprite(frame, *pin.pixels, pin.left, pin.top, rows);
      }
    }
  };
  // The lower half of the bands on a thread of Qt's pool, when one is free:
  // each band writes its own rows only.
  const size_t half = bands_.size() / 2;
  QSemaphore lowerDone;
  auto lower = [&] {
    drawBands(half, bands_.size());
    lowerDone.release();
  };
  if (!QThreadPool::globalInstance()->tryStart(lower)) lower();
  drawBands(0, half);
  lowerDone.acquire();
  return changed_;
}

void PreviewOverlayPainter::TakeScene(const PreviewOverlays& overlays, const SceneKey& key) {
  sceneKey_ = key;
  points_.clear();
  runs_.clear();
  pins_.clear();
  // Only here, where no pin points into the pictures.
  if (pictures_.size() >= MaxPictures) pictures_.clear();
  auto beyond = [&](const TD3DVectorCamera& p) { return (p.y >= 0) != key.eyeAbove; };
  auto add = [&](const Vec3& p) {
    points_.push_back(p);
    return uint32_t(points_.size() - 1);
  };
  for (const OverlaySet& set : overlays.Sets()) {
    const std::optional<int32_t> hide = set.HideBeforeNow ? std::optional(key.cut) : std::nullopt;
    for (const OverlayShape& shape : set.Shapes) {
      if (shape.Points.size() < 2) continue;
      for (const OverlayPiece& piece : VisibleOverlayPieces(shape, key.eyeAbove, hide)) {
        Run run;
        run.first = uint32_t(points_.size());
        run.count = uint32_t(piece.Points.size());
        run.color = Premultiplied(shape.Color, piece.BeyondGround ? BeyondGroundAlpha : 255);
        run.pattern = PatternOf(shape);
        run.width = shape.Width;
        for (const Vec3& p : piece.Points) add(p);
        runs_.push_back(run);
      }
    }
  }
  for (const OverlaySet& set : overlays.Sets())
    for (const OverlayShape& shape : set.Shapes) {
      if (shape.Points.size() != 1 || !LastPointShown(shape, set.HideBeforeNow, key.cut)) continue;
      const Picture& dot = Dot(shape.Color, beyond(shape.Points[0]) ? BeyondGroundAlpha : 255, shape.Width);
      pins_.push_back({add(ToVec(shape.Points[0])), &dot, -dot.image.width() / 2, -dot.image.height() / 2});
    }
  for (const OverlaySet& set : overlays.Sets())
    for (const OverlayShape& shape : set.Shapes) {
      if (shape.Label.isEmpty() || !LastPointShown(shape, set.HideBeforeNow, key.cut)) continue;
      const Picture& label = Label(shape.Label, shape.Color, beyond(shape.Points.back()) ? BeyondGroundAlpha : 255);
      pins_.push_back({add(ToVec(shape.Points.back())), &label, 6, -6 - label.image.height()});
    }
}

namespace {

// Whether the points between a and b lie within Tolerance pixels of the
// chord between them on screen: then a polyline is drawn as that chord.
constexpr double Tolerance = 0.2;
bool NearChord(const QPointF* between, size_t count, QPointF a, QPointF b) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y(), length2 = dx * dx + dy * dy;
  for (size_t k = 0; k < count; ++k) {
    const double ux = between[k].x() - a.x(), uy = between[k].y() - a.y();
    const double t = length2 > 0 ? (ux * dx + uy * dy) / length2 : 0;
    if (t < 0 || t > 1) return false;
    const double cross = ux * dy - uy * dx;
    if (cross * cross > Tolerance * Tolerance * length2) return false;
  }
  return true;
}

}  // namespace

void PreviewOverlayPainter::GatherLines(const PixelFrame& frame, const ViewProjection& view) {
  lines_.clear();
  bands_.resize(size_t(std::max(1, (frame.height + BandRows - 1) / BandRows)));
  for (auto& band : bands_) band.clear();
  const QRectF area(-2, -2, frame.width + 4, frame.height + 4);
  auto inFront = [&](uint32_t i) { return camera_[i].z >= ViewProjection::NearPlane; };
  for (const Run& run : runs_) {
    // Beside the frame by more than the widest line: nothing of it shows.
    const double margin = 2.0 + run.width;
    const uint32_t end = run.first + run.count;
    double s = 0;  // the place in the pattern, along the run on screen
    for (uint32_t i = run.first; i + 1 < end;) {
      QPointF a, b;
      uint32_t next = i + 1;
      if (inFront(i) && inFront(next)) {
        // The steps of a curve that stay within a fraction of a pixel of one
        // line on screen are drawn as that line.
        a = screen_[i];
        while (next + 1 < end && inFront(next + 1) && NearChord(&screen_[i + 1], next - i, a, screen_[next + 1])) ++next;
        b = screen_[next];
        if (view.OffView(camera_[i], camera_[next], margin)) {
          s += std::hypot(b.x() - a.x(), b.y() - a.y());  // the pattern runs on
          i = next;
          continue;
        }
      } else if (!view.ProjectCameraSegment(camera_[i], camera_[next], &a, &b)) {
        i = next;
        continue;
      }
      i = next;
      const double dx = b.x() - a.x(), dy = b.y() - a.y();
      const double length = std::sqrt(dx * dx + dy * dy);
      QPointF clippedA = a, clippedB = b;
      if (ClipSegment(clippedA, clippedB, area)) {
        const double top = std::min(clippedA.y(), clippedB.y()) - 2 - run.width;
        const double bottom = std::max(clippedA.y(), clippedB.y()) + 2 + run.width;
        // A wider line is lines of one pixel side by side, half a pixel
        // apart: one a pixel apart would leave a pixel between two of them
        // half covered by each.
        const QPointF across = length > 0 ? QPointF(-dy, dx) / length : QPointF();
        const int strokes = 2 * run.width - 1;
        // Reach: the strokes beside the middle, a pixel of edge and the caps.
        const double reach = (run.width - 1) / 2.0 + 2;
        for (int k = 0; k < strokes; ++k) {
          const QPointF offset = across * (0.5 * k - (run.width - 1) / 2.0);
          AddLine(PrepareDashedLine(a + offset, b + offset, run.color, frame.width, frame.height, run.pattern, s), top,
                  bottom, clippedA, clippedB, reach);
        }
      }
      s += length;
    }
  }
}

void PreviewOverlayPainter::AddLine(const DashedLine& line, double top, double bottom, QPointF a, QPointF b,
                                    double reach) {
  if (!line.visible) return;
  const auto at = uint32_t(lines_.size());
  lines_.push_back(line);
  for (int band = BandOf(top), last = BandOf(bottom); band <= last; ++band) bands_[size_t(band)].push_back(at);
  changed_.MarkSegment(a, b, reach);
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
  if (auto found = pictures_.find(key); found != pictures_.end()) return found->second;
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
  if (auto found = pictures_.find(key); found != pictures_.end()) return found->second;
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

namespace skylance::app {

void PreviewOverlayLayer::Draw(QSize size, const ViewProjection& view, const PreviewOverlays& overlays, int32_t now) {
  if (layer_.size() != size) {
    layer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    layer_.fill(Qt::transparent);
  } else {
    // Cleared only where the last frame drew.
    for (const QRect& r : drawn_)
      for (int y = r.top(); y <= r.bottom(); ++y)
        std::memset(layer_.scanLine(y) + size_t(r.left()) * 4, 0, size_t(r.width()) * 4);
  }
  drawn_ = painter_.Draw(layer_, view, overlays, now).Spans();
}

void PreviewOverlayLayer::Over(QImage& picture, QImage& copy) const {
  if (copy.size() != picture.size() || copy.format() != picture.format()) return;
  const size_t rowBytes = size_t(picture.width()) * 4;
  const bool laid = picture.size() == layer_.size() && picture.format() == QImage::Format_ARGB32_Premultiplied;
  // Row by row: what the layer holds nothing over is copied as it is.
  size_t span = 0;
  for (int y = 0; y < picture.height(); ++y) {
    auto* from = reinterpret_cast<QRgb*>(picture.scanLine(y));
    auto* to = reinterpret_cast<QRgb*>(copy.scanLine(y));
    while (span < drawn_.size() && drawn_[span].bottom() < y) ++span;
    int x = 0;
    if (laid) {
      const auto* layer = reinterpret_cast<const QRgb*>(layer_.constScanLine(y));
      // The spans of a row of tiles, left to right.
      for (size_t k = span; k < drawn_.size() && drawn_[k].top() <= y; ++k) {
        const QRect& r = drawn_[k];
        std::memcpy(to + x, from + x, size_t(r.left() - x) * 4);
        BlendRowInto(from + r.left(), layer + r.left(), to + r.left(), r.width());
        x = r.right() + 1;
      }
    }
    std::memcpy(to + x, from + x, rowBytes - size_t(x) * 4);
  }
}

}  // namespace skylance::app
