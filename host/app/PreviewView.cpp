#include "PreviewView.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "AppTexts.h"
#include "PreviewOverlay.h"
#include "host/ShellInterfaces.h"

namespace skylance::app {

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(const Vec3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }

Vec3 FromCamera(const TD3DVectorCamera& v) { return {v.x, v.y, v.z}; }
TD3DVectorCamera ToCameraVector(const Vec3& v) { return {float(v.x), float(v.y), float(v.z)}; }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Limits that keep the gestures away from degenerate poses.
constexpr double MinDistance = 1.0;      // metres between camera and target
constexpr double MaxDistance = 20000.0;
constexpr double MaxPitch = 1.5533430342749532;  // 89 degrees
constexpr double MinPitch = -0.5235987755982988; // 30 degrees below the target

// Named as the action dialog names them: X and Y on the ground, Z the height
// (the 3D frame keeps the height in y).
QString FormatVector(const TD3DVectorCamera& v) {
  return QStringLiteral("(X %1; Y %2; Z %3)")
      .arg(double(v.x), 0, 'f', 1)
      .arg(double(v.z), 0, 'f', 1)
      .arg(double(v.y), 0, 'f', 1);
}

// The sky of the preview, a gradient from the top to the bottom of a frame;
// opaque, so that it is drawn as a plain copy of its pixels.
QImage PaintSky(QSize size) {
  QImage sky(size, QImage::Format_RGB32);
  QPainter painter(&sky);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area(QPointF(0, 0), QSizeF(size));
  QLinearGradient gradient(area.topLeft(), area.bottomLeft());
  gradient.setColorAt(0, QColor(14, 20, 38));
  gradient.setColorAt(0.55, QColor(38, 52, 86));
  gradient.setColorAt(1, QColor(58, 66, 84));
  painter.fillRect(area, gradient);
  return sky;
}

// Pixels beyond the view's edges within which a shell's marks may still
// reach into it: the largest burst's rays and a trail's cap.
constexpr double OffViewMargin = 40;

// A grid step of 1, 2 or 5 times a power of ten that gives about 20 cells.
double GridStep(double extent) {
  if (!(extent > 0)) return 10;
  const double raw = extent / 20;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double k : {1.0, 2.0, 5.0})
    if (raw <= k * power) return k * power;
  return 10 * power;
}

}  // namespace

ViewProjection::ViewProjection(const CameraPose& pose, QSizeF viewport) : viewport_(viewport) {
  eye_ = FromCamera(pose.Position);
  Vec3 dir = Sub(FromCamera(pose.Target), eye_);
  const double length = Length(dir);
  if (!Finite(eye_) || !(length > 1e-9) || !std::isfinite(length)) {
    degenerate_ = true;
    dir = {0, 0, 1};
  } else {
    dir = Scale(dir, 1 / length);
  }
  forward_ = dir;
  // y is up; straight up or down falls back to looking along +z for the roll.
  Vec3 right = Cross({0, 1, 0}, forward_);
  if (Length(right) < 1e-9) right = {1, 0, 0};
  right_ = Scale(right, 1 / Length(right));
  up_ = Cross(forward_, right_);
  const double h = std::max(1.0, viewport.height());
  focal_ = h / 2 / std::tan(FieldOfView / 2);
}

Vec3 ViewProjection::ToCamera(const Vec3& world) const {
  const Vec3 v = Sub(world, eye_);
  return {Dot(v, right_), Dot(v, up_), Dot(v, forward_)};
}

QPointF ViewProjection::ToScreen(const Vec3& cam) const {
  return {viewport_.width() / 2 + focal_ * cam.x / cam.z, viewport_.height() / 2 - focal_ * cam.y / cam.z};
}

std::optional<QPointF> ViewProjection::Project(const Vec3& world) const {
  if (degenerate_) return std::nullopt;
  return ProjectCamera(ToCamera(world));
}

std::optional<QPointF> ViewProjection::ProjectCamera(const Vec3& cam) const {
  if (degenerate_ || !(cam.z >= NearPlane)) return std::nullopt;
  return ToScreen(cam);
}

bool ViewProjection::ProjectSegment(const Vec3& a, const Vec3& b, QPointF* pa, QPointF* pb) const {
  if (degenerate_) return false;
  return ProjectCameraSegment(ToCamera(a), ToCamera(b), pa, pb);
}

bool ViewProjection::OffView(const Vec3& ca, const Vec3& cb, double margin) const {
  if (degenerate_ || !(ca.z >= NearPlane) || !(cb.z >= NearPlane)) return false;
  const QPointF a = ToScreen(ca), b = ToScreen(cb);
  return (a.x() < -margin && b.x() < -margin) || (a.y() < -margin && b.y() < -margin) ||
         (a.x() > viewport_.width() + margin && b.x() > viewport_.width() + margin) ||
         (a.y() > viewport_.height() + margin && b.y() > viewport_.height() + margin);
}

bool ViewProjection::ProjectCameraSegment(Vec3 ca, Vec3 cb, QPointF* pa, QPointF* pb) const {
  if (degenerate_) return false;
  const bool inA = ca.z >= NearPlane, inB = cb.z >= NearPlane;
  if (!inA && !inB) return false;
  if (!inA || !inB) {
    const double t = (NearPlane - ca.z) / (cb.z - ca.z);
    const Vec3 cut = Add(ca, Scale(Sub(cb, ca), t));
    (inA ? cb : ca) = {cut.x, cut.y, NearPlane};
  }
  *pa = ToScreen(ca);
  *pb = ToScreen(cb);
  return true;
}

QPolygonF ClipToRect(const QPolygonF& polygon, const QRectF& rect) {
  // One edge of the rectangle at a time: keep what lies inside it, adding
  // the crossing points of the polygon's edges.
  enum Side { Left, Top, Right, Bottom };
  auto inside = [&rect](const QPointF& p, Side side) {
    switch (side) {
      case Left: return p.x() >= rect.left();
      case Top: return p.y() >= rect.top();
      case Right: return p.x() <= rect.right();
      default: return p.y() <= rect.bottom();
    }
  };
  auto crossing = [&rect](const QPointF& a, const QPointF& b, Side side) {
    const bool vertical = side == Left || side == Right;
    const double edge = side == Left ? rect.left() : side == Right ? rect.right() : side == Top ? rect.top() : rect.bottom();
    const double t = vertical ? (edge - a.x()) / (b.x() - a.x()) : (edge - a.y()) / (b.y() - a.y());
    const QPointF p = a + (b - a) * t;
    return vertical ? QPointF(edge, p.y()) : QPointF(p.x(), edge);
  };
  QPolygonF result = polygon;
  for (Side side : {Left, Top, Right, Bottom}) {
    const QPolygonF input = result;
    result.clear();
    for (qsizetype i = 0; i < input.size(); ++i) {
      const QPointF& current = input[i];
      const QPointF& previous = input[(i + input.size() - 1) % input.size()];
      const bool in = inside(current, side), wasIn = inside(previous, side);
      if (in != wasIn) result << crossing(previous, current, side);
      if (in) result << current;
    }
  }
  return result;
}

namespace {

CameraPose KeptAboveGround(CameraPose pose) {
  if (pose.Position.y < MinCameraHeight) pose.Position.y = float(MinCameraHeight);
  return pose;
}

}  // namespace

CameraPose OrbitCamera(const CameraPose& pose, double yaw, double pitch) {
  const Vec3 target = FromCamera(pose.Target);
  const Vec3 offset = Sub(FromCamera(pose.Position), target);
  const double distance = Length(offset);
  if (!(distance > 1e-9) || !Finite(offset)) return pose;
  double azimuth = std::atan2(offset.x, offset.z) + yaw;
  double elevation = std::asin(std::clamp(offset.y / distance, -1.0, 1.0)) + pitch;
  elevation = std::clamp(elevation, MinPitch, MaxPitch);
  // Not below the floor where the circle reaches it.
  const double floorSine = (MinCameraHeight - target.y) / distance;
  if (floorSine > -1 && floorSine < 1) elevation = std::max(elevation, std::asin(floorSine));
  const double horizontal = distance * std::cos(elevation);
  const Vec3 moved{horizontal * std::sin(azimuth), distance * std::sin(elevation), horizontal * std::cos(azimuth)};
  CameraPose result = pose;
  result.Position = ToCameraVector(Add(target, moved));
  return KeptAboveGround(result);
}

CameraPose PanCamera(const CameraPose& pose, double rightPixels, double upPixels, double viewportHeight) {
  const ViewProjection view(pose, QSizeF(1, std::max(1.0, viewportHeight)));
  if (view.IsDegenerate()) return pose;
  const Vec3 eye = FromCamera(pose.Position), target = FromCamera(pose.Target);
  const double distance = Length(Sub(target, eye));
  // Metres per pixel at the target's depth, so the ground follows the mouse there.
  const double scale = 2 * distance * std::tan(ViewProjection::FieldOfView / 2) / std::max(1.0, viewportHeight);
  Vec3 forward = Sub(target, eye);
  forward.y = 0;
  const double flat = Length(forward);
  forward = flat > 1e-9 ? Scale(forward, 1 / flat) : Vec3{0, 0, 1};
  const Vec3 right = Cross({0, 1, 0}, forward);
  // Dragging right moves the scene right: the camera goes left; dragging up
  // moves it away over the ground.
  const Vec3 shift = Add(Scale(right, -rightPixels * scale), Scale(forward, upPixels * scale));
  CameraPose result = pose;
  result.Position = ToCameraVector(Add(eye, shift));
  result.Target = ToCameraVector(Add(target, shift));
  return KeptAboveGround(result);
}

CameraPose ZoomCamera(const CameraPose& pose, double factor) {
  const Vec3 target = FromCamera(pose.Target);
  const Vec3 offset = Sub(FromCamera(pose.Position), target);
  const double distance = Length(offset);
  if (!(distance > 1e-9) || !std::isfinite(factor) || !(factor > 0)) return pose;
  const double wanted = std::clamp(distance * factor, MinDistance, MaxDistance);
  CameraPose result = pose;
  result.Position = ToCameraVector(Add(target, Scale(offset, wanted / distance)));
  return KeptAboveGround(result);
}

PreviewView::PreviewView(Host& host, int32_t languageId, QWidget* parent)
    : QWidget(parent), host_(host), languageId_(languageId), overlay_(std::make_unique<PreviewOverlayLayer>()) {
  setObjectName(QStringLiteral("preview"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::WheelFocus);
  setCursor(Qt::OpenHandCursor);
  setToolTip(Text(Txt::PreviewHint, languageId_));
}

PreviewView::~PreviewView() = default;

void PreviewView::SetAxisColors(QColor x, QColor y) {
  axisX_ = x;
  axisY_ = y;
  update();
}

uint64_t FarFirstKey(float depth, uint32_t index) {
  uint32_t bits;
  const float d = depth + 0.0f;  // -0 as 0
  std::memcpy(&bits, &d, sizeof bits);
  // The bits of a float ordered as its value: negative ones reversed, below the positive ones.
  const uint32_t ordered = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
  return uint64_t(~ordered) << 32 | index;
}

int PaintDelay(qint64 lastCostMs, qint64 sinceLastPaintMs) {
  const qint64 wait = 2 * std::max<qint64>(0, lastCostMs) - std::max<qint64>(0, sinceLastPaintMs);
  return int(std::clamp<qint64>(wait, 0, MaxPaintDelay));
}

void PreviewView::ScheduleUpdate() {
  if (updateScheduled_) return;
  updateScheduled_ = true;
  auto mark = [this] {
    updateScheduled_ = false;
    update();
  };
  const int delay = sinceLastPaint_.isValid() ? PaintDelay(lastPaintCost_, sinceLastPaint_.elapsed()) : 0;
  if (delay == 0)
    QMetaObject::invokeMethod(this, mark, Qt::QueuedConnection);
  else
    QTimer::singleShot(delay, this, mark);
}

void PreviewView::SetLanguage(int32_t languageId) {
  languageId_ = languageId;
  setToolTip(Text(Txt::PreviewHint, languageId_));
  update();
}

void PreviewView::paintEvent(QPaintEvent*) {
  QElapsedTimer cost;
  cost.start();
  const QSize size = this->size();
  const CameraPose pose = host_.Camera();
  const ViewProjection view(pose, QSizeF(size));
  // The still picture only when something in it changed, while the shells
  // are placed; the shells over a copy of it.
  const StillKey key = CurrentStillKey(pose);
  if (still_.isNull() || !(key == stillKey_)) {
    if (still_.size() != size) still_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // The sky changes with the size only: a copy costs a fraction of its gradient.
    if (sky_.size() != size) sky_ = PaintSky(size);
    // Painted from a thread of Qt's global pool: the raster engine splits a
    // large fill among that pool's threads unless it already runs on one of
    // them, and hundreds of hand-offs per frame, each a wake-up and a wait,
    // cost more than the fills themselves on a busy machine. Only reads of
    // the show happen meanwhile: the plug-ins' shapes are drawn into a layer
    // of their own on another thread and the shells placed on this one, then
    // the layer goes over the still picture.
    QSemaphore done;
    auto paintStill = [this, &view, &done] {
      QPainter painter(&still_);
      DrawStill(painter, view);
      painter.end();
      done.release();
    };
    auto drawOverlay = [this, &view, &done, &key, size] {
      overlay_->Draw(size, view, host_.Overlays(), key.overlayTime);
      done.release();
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool->tryStart(paintStill)) paintStill();
    // A path of a thousand actions costs about as much as the still picture.
    if (host_.Overlays().Sets().empty() || !pool->tryStart(drawOverlay)) drawOverlay();
    PlaceShells(view, size);
    done.acquire(2);
    stillKey_ = key;
    // Into the frame kept from the last paint: a new image of this size per
    // frame costs more in the kernel's page faults than the copy itself.
    if (frame_.size() != still_.size()) frame_ = QImage(still_.size(), still_.format());
    overlay_->Over(still_, frame_);
  } else {
    PlaceShells(view, size);
    if (frame_.size() != still_.size()) frame_ = QImage(still_.size(), still_.format());
    std::memcpy(frame_.bits(), still_.constBits(), size_t(still_.sizeInBytes()));
  }
  DrawShells(frame_);
  {
    // The caption in the widget's own font and resolution.
    QPainter painter(this);
    painter.drawImage(0, 0, frame_);
    DrawCaption(painter, pose);
  }
  lastPaintCost_ = cost.elapsed();
  sinceLastPaint_.start();
}

PreviewView::StillKey PreviewView::CurrentStillKey(const CameraPose& pose) const {
  Project& project = host_.project();
  const SiteSettings& site = project.Site();
  StillKey key;
  const float pose6[6] = {pose.Position.x, pose.Position.y, pose.Position.z, pose.Target.x, pose.Target.y, pose.Target.z};
  std::copy(std::begin(pose6), std::end(pose6), key.pose);
  key.size = size();
  key.siteSize = site.Size;
  key.pictureX = site.PictureX;
  key.pictureY = site.PictureY;
  key.pictureRotation = site.PictureRotation;
  key.pictureWidth = site.PictureWidth;
  key.pictureHeight = site.PictureHeight;
  key.picture = project.Picture()->Image().cacheKey();
  key.axisX = axisX_.rgba();
  key.axisY = axisY_.rgba();
  const PreviewOverlays& overlays = host_.Overlays();
  key.overlays = overlays.Revision();
  key.overlayTime = overlays.HidesBeforeNow() ? host_.editor().CurrentTime() : 0;
  return key;
}

void PreviewView::DrawStill(QPainter& painter, const ViewProjection& view) {
  painter.drawImage(0, 0, sky_);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area(QPointF(0, 0), QSizeF(still_.size()));

  Project& project = host_.project();
  const SiteSettings& site = project.Site();
  const double half = std::max(1, site.Size) / 2.0;
  // The ground of the site, clipped to the near plane edge by edge.
  {
    const Vec3 corners[4] = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    QPolygonF ground;
    for (int i = 0; i < 4; ++i) {
      QPointF a, b;
      if (view.ProjectSegment(corners[i], corners[(i + 1) % 4], &a, &b)) ground << a << b;
    }
    // Only what is on screen: from a low camera the near corners project far out.
    ground = ClipToRect(ground, area.adjusted(-2, -2, 2, 2));
    if (ground.size() >= 3) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(44, 62, 48));
      painter.drawPolygon(ground);
    }
  }

  // The site picture on the ground, in tiles: each tile is a plane quad with
  // its own projective map, and tiles behind the camera are left out.
  const QImage& picture = project.Picture()->Image();
  if (!picture.isNull()) {
    const double w = site.PictureWidth > 0 ? site.PictureWidth : 2 * half;
    const double h = site.PictureHeight > 0 ? site.PictureHeight : 2 * half;
    const double c = std::cos(double(site.PictureRotation)), s = std::sin(double(site.PictureRotation));
    // Image pixel to ground: the top row lies north (+y of the plan, +z here).
    auto ground = [&](double px, double py) {
      const double dx = (px / picture.width() - 0.5) * w, dy = (0.5 - py / picture.height()) * h;
      return Vec3{site.PictureX + dx * c - dy * s, 0, site.PictureY + dx * s + dy * c};
    };
    constexpr int Tiles = 12;
    painter.save();
    painter.setOpacity(0.6);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int ty = 0; ty < Tiles; ++ty) {
      for (int tx = 0; tx < Tiles; ++tx) {
        const QRectF source(double(picture.width()) * tx / Tiles, double(picture.height()) * ty / Tiles,
                            double(picture.width()) / Tiles, double(picture.height()) / Tiles);
        QPolygonF quad;
        for (const QPointF& corner : {source.topLeft(), source.topRight(), source.bottomRight(), source.bottomLeft()})
          if (auto q = view.Project(ground(corner.x(), corner.y()))) quad << *q;
        QTransform map;
        const QPolygonF from{source.topLeft(), source.topRight(), source.bottomRight(), source.bottomLeft()};
        if (quad.size() != 4 || !QTransform::quadToQuad(from, quad, map)) continue;
        painter.setTransform(map);
        // Half a pixel of overlap hides the seams between tiles.
        const QRectF drawn = source.adjusted(-0.5, -0.5, 0.5, 0.5);
        painter.drawImage(drawn, picture, drawn);
      }
    }
    painter.restore();
  }

  // Grid over the site, axes through the origin, the site's border.
  const double step = GridStep(2 * half);
  painter.setBrush(Qt::NoBrush);
  QPen gridPen(QColor(120, 140, 125, 110), 1);
  painter.setPen(gridPen);
  auto line = [&](const Vec3& a, const Vec3& b) {
    QPointF pa, pb;
    if (view.ProjectSegment(a, b, &pa, &pb)) painter.drawLine(pa, pb);
  };
  const int cells = int(std::min(200.0, std::floor(half / step)));
  for (int i = -cells; i <= cells; ++i) {
    const double v = i * step;
    if (i == 0) continue;
    line({v, 0, -half}, {v, 0, half});
    line({-half, 0, v}, {half, 0, v});
  }
  painter.setPen(QPen(axisX_, 2));
  line({-half, 0, 0}, {half, 0, 0});
  painter.setPen(QPen(axisY_, 2));
  line({0, 0, -half}, {0, 0, half});
  painter.setPen(QPen(QColor(230, 220, 170), 2));
  line({-half, 0, -half}, {half, 0, -half});
  line({half, 0, -half}, {half, 0, half});
  line({half, 0, half}, {-half, 0, half});
  line({-half, 0, half}, {-half, 0, -half});
}

void PreviewView::GatherShells(const ViewProjection& view) {
  marks_.clear();
  Project& project = host_.project();
  const double half = std::max(1, project.Site().Size) / 2.0;
  const double height = std::max(4.0, half / 8);
  ShellList* shells = project.Shells();
  // The selection as a sorted list of pointers: a search in it is a few comparisons.
  std::vector<const IShell*> selected;
  if (ShellList* selection = host_.editor().Selection()) {
    selected.reserve(size_t(selection->Size()));
    for (int i = 0; i < selection->Size(); ++i) selected.push_back(selection->At(i));
    std::sort(selected.begin(), selected.end());
  }
  marks_.reserve(size_t(shells->Size()));
  for (int i = 0; i < shells->Size(); ++i) {
    auto* shell = static_cast<Shell*>(shells->At(i));
    if (!shell) continue;
    const double tilt = shell->Tilt(), rotation = shell->Rotation();
    const Vec3 base{shell->X(), 0, shell->Y()};
    if (!Finite(base) || !std::isfinite(tilt) || !std::isfinite(rotation)) continue;
    // A positive tilt leans towards -x at rotation 0, as the site plan draws it.
    const double lean = std::sin(tilt);
    const Vec3 dir{-std::cos(rotation) * lean, std::cos(tilt), -std::sin(rotation) * lean};
    const Vec3 camBase = view.ToCamera(base), camTip = view.ToCamera(Add(base, Scale(dir, height)));
    // Shells wholly beside the view are left out here, before the sort; the
    // margin holds the largest sprite's half and a trail's cap.
    if (view.OffView(camBase, camTip, OffViewMargin)) continue;
    const TColor c = shell->Model() ? shell->Model()->Color() : clWhite;
    marks_.push_back({float(camBase.z), qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)),
                      std::binary_search(selected.begin(), selected.end(), static_cast<const IShell*>(shell)), camBase,
                      camTip});
  }
  // Far ones first; equal depths keep the show's order. Sorted as numbers
  // made of depth and index: moving the marks themselves, or comparing
  // pairs, costs more than the sort.
  order_.clear();
  order_.reserve(marks_.size());
  for (size_t i = 0; i < marks_.size(); ++i) order_.push_back(FarFirstKey(marks_[i].depth, uint32_t(i)));
  std::sort(order_.begin(), order_.end());
}

void PreviewView::PlaceShells(const ViewProjection& view, QSize frame) {
  const int frameHeight = frame.height();
  using Kind = PreviewSprites::Kind;
  GatherShells(view);
  sprites_.Trim();
  placed_.clear();
  const size_t bandCount = size_t(std::max(0, (frameHeight + BandRows - 1) / BandRows));
  bands_.resize(bandCount);
  for (auto& band : bands_) band.clear();
  // The band of a row on screen, bounded to the frame (ends may project far out).
  auto bandOf = [&](double y) {
    return int(std::clamp(std::floor(y / BandRows), 0.0, double(bandCount) - 1));
  };
  for (const uint64_t key : order_) {
    const ShellMark& m = marks_[uint32_t(key)];
    PlacedMark p{};
    QPointF base, tip;
    if (!view.ProjectCameraSegment(m.base, m.tip, &base, &tip)) continue;
    // The trail in the model's colour at 150 of 255, premultiplied.
    const QRgb trailColor = qRgba(qRed(m.color) * 150 / 255, qGreen(m.color) * 150 / 255, qBlue(m.color) * 150 / 255, 150);
    p.trail = PrepareDashedLine(base, tip, trailColor, frame.width(), frameHeight);
    const double radius = std::clamp(300.0 / std::max(1.0f, m.depth), 2.0, 9.0);
    // Rows covered: the trail a pixel and its cap beyond its ends, and the sprites.
    double top = std::min(base.y(), tip.y()) - 2, bottom = std::max(base.y(), tip.y()) + 2;
    auto place = [&](Kind kind, const Vec3& at, PreviewSprites::Placed& placed) {
      const auto centre = view.ProjectCamera(at);
      if (!centre) return;
      placed = sprites_.Get(kind, m.color, radius, *centre);
      top = std::min(top, double(placed.top));
      bottom = std::max(bottom, double(placed.top + placed.pixels->height));
    };
    place(m.selected ? Kind::SelectedStand : Kind::Stand, m.base, p.stand);
    place(Kind::Burst, m.tip, p.burst);
    if (bandCount == 0 || !(top <= bottom) || bottom < 0 || top > frameHeight) continue;
    const auto at = uint32_t(placed_.size());
    placed_.push_back(p);
    for (int band = bandOf(top), last = bandOf(bottom); band <= last; ++band) bands_[size_t(band)].push_back(at);
  }
}

void PreviewView::DrawShells(QImage& frame) const {
  // Shells: a stand at the ground position, the firing direction above it
  // and a star where the shell would burst, drawn straight into the frame's
  // pixels from sprites. Far ones first, one band of rows at a time.
  const PixelFrame pixels(frame);
  for (size_t band = 0; band < bands_.size(); ++band) {
    const RowRange rows{int(band) * BandRows, int(band + 1) * BandRows};
    for (const uint32_t at : bands_[band]) {
      const PlacedMark& p = placed_[at];
      DrawDashedLine(pixels, p.trail, rows);
      if (p.stand.pixels) BlendSprite(pixels, *p.stand.pixels, p.stand.left, p.stand.top, rows);
      if (p.burst.pixels) BlendSprite(pixels, *p.burst.pixels, p.burst.left, p.burst.top, rows);
    }
  }
}

void PreviewView::DrawCaption(QPainter& painter, const CameraPose& pose) {
  painter.setRenderHint(QPainter::Antialiasing);
  // The camera caption.
  const QString caption = QStringLiteral("%1 %2 → %3 %4")
                              .arg(Text(Txt::PreviewCamera, languageId_), FormatVector(pose.Position),
                                   Text(Txt::PreviewTarget, languageId_), FormatVector(pose.Target));
  QFont font = painter.font();
  font.setPointSizeF(std::max(8.0, font.pointSizeF()));
  painter.setFont(font);
  const QRectF box = painter.fontMetrics().boundingRect(caption).adjusted(-6, -3, 6, 3).translated(10 + 6, 10 + 3 + painter.fontMetrics().ascent());
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 140));
  painter.drawRoundedRect(box, 4, 4);
  painter.setPen(QColor(235, 235, 235));
  painter.drawText(box, Qt::AlignCenter, caption);
}

void PreviewView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
    dragButton_ = event->button();
    lastPos_ = event->position();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void PreviewView::mouseMoveEvent(QMouseEvent* event) {
  if (dragButton_ == Qt::NoButton) return QWidget::mouseMoveEvent(event);
  const QPointF delta = event->position() - lastPos_;
  lastPos_ = event->position();
  if (dragButton_ == Qt::LeftButton)
    host_.SetCamera(OrbitCamera(host_.Camera(), -delta.x() * 0.01, delta.y() * 0.01));
  else
    host_.SetCamera(PanCamera(host_.Camera(), delta.x(), delta.y(), height()));
  update();
  event->accept();
}

void PreviewView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == dragButton_) {
    dragButton_ = Qt::NoButton;
    setCursor(Qt::OpenHandCursor);
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void PreviewView::wheelEvent(QWheelEvent* event) {
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0) {
    host_.SetCamera(ZoomCamera(host_.Camera(), std::pow(0.85, steps)));
    update();
  }
  event->accept();
}

}  // namespace skylance::app
