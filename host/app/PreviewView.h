#pragma once
// The central 3D preview: a software-rendered perspective view of the site
// from the host camera. Left drag orbits around the target, right or middle drag pans,
// the wheel zooms; these are the host's own camera moves (no message).

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QElapsedTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "PreviewRaster.h"
#include "core/Host.h"

namespace skylance::app {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

// The view transform of a camera pose: world point to pixel.
class ViewProjection {
 public:
  static constexpr double FieldOfView = 1.0471975511965976;  // 60 degrees, vertical
  static constexpr double NearPlane = 0.1;                   // metres

  ViewProjection(const CameraPose& pose, QSizeF viewport);
  // Camera space: x right, y up, z forward (depth).
  Vec3 ToCamera(const Vec3& world) const;
  // Nothing for a point behind the near plane.
  std::optional<QPointF> Project(const Vec3& world) const;
  std::optional<QPointF> ProjectCamera(const Vec3& cam) const;  // from camera space
  // The part of a segment in front of the near plane, projected.
  bool ProjectSegment(const Vec3& a, const Vec3& b, QPointF* pa, QPointF* pb) const;
  bool ProjectCameraSegment(Vec3 ca, Vec3 cb, QPointF* pa, QPointF* pb) const;  // from camera space
  // Whether everything within margin pixels of the segment between two
  // points of camera space lies beside, above or below the view: both ends
  // in front of the near plane and off the same edge by more than margin.
  bool OffView(const Vec3& ca, const Vec3& cb, double margin) const;
  bool IsDegenerate() const { return degenerate_; }
  const Vec3& Eye() const { return eye_; }
  QSizeF Viewport() const { return viewport_; }

 private:
  QPointF ToScreen(const Vec3& cam) const;

  Vec3 eye_, right_, up_, forward_;
  QSizeF viewport_;
  double focal_ = 1;
  bool degenerate_ = false;
};

// The part of a convex polygon inside a rectangle (Sutherland-Hodgman). The
// ground seen from a low camera projects to points far outside the view, and
// the painter's cost of filling a polygon grows with its size on screen.
QPolygonF ClipToRect(const QPolygonF& polygon, const QRectF& rect);

// How long a scheduled repaint of the preview waits: a paint that cost
// lastCostMs waits until twice that has passed since it ended, so that while
// a plug-in's plan is dragged over a show of thousands of shells the preview
// takes at most a third of the time; cheap paints go on the next turn.
// Never longer than MaxPaintDelay.
inline constexpr int MaxPaintDelay = 500;  // ms
int PaintDelay(qint64 lastCostMs, qint64 sinceLastPaintMs);

// A number per shell that sorts the far ones first (depth along the view,
// larger first) and shells of equal depth in the show's order (index).
uint64_t FarFirstKey(float depth, uint32_t index);

// Camera moves of the mouse gestures, on a pose: pure functions. Each
// leaves the camera at least MinCameraHeight above the ground (raised
// straight up when it would end lower; an orbit first keeps its distance by
// rising on its circle).
inline constexpr double MinCameraHeight = 0.5;  // metres
CameraPose OrbitCamera(const CameraPose& pose, double yawRadians, double pitchRadians);
CameraPose PanCamera(const CameraPose& pose, double rightPixels, double upPixels, double viewportHeight);
CameraPose ZoomCamera(const CameraPose& pose, double factor);

class PreviewOverlayLayer;

class PreviewView final : public QWidget {
  Q_OBJECT
 public:
  PreviewView(Host& host, int32_t languageId, QWidget* parent = nullptr);
  ~PreviewView() override;

  void SetAxisColors(QColor x, QColor y);
  // A repaint after the events of this turn of the event loop, however many
  // ask for it, and no sooner than PaintDelay allows. Plug-ins repaint their
  // own windows at once inside their event handlers, which paints every
  // widget of the main window marked for a repaint by then: a preview marked
  // only once the turn is through is not painted again at every step of a
  // drag on a plug-in's plan.
  void ScheduleUpdate();
  bool IsUpdateScheduled() const { return updateScheduled_; }
  void SetLanguage(int32_t languageId);

  QSize sizeHint() const override { return {640, 420}; }
  QSize minimumSizeHint() const override { return {200, 150}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // What the still picture shows: while none of it changes (a drag on a
  // plug-in's plan, a show that plays without moving the camera) only the
  // shells are drawn again.
  struct StillKey {
    float pose[6] = {};
    QSize size;
    int32_t siteSize = 0;
    float pictureX = 0, pictureY = 0, pictureRotation = 0;
    int32_t pictureWidth = 0, pictureHeight = 0;
    qint64 picture = 0;  // the image's cache key
    QRgb axisX = 0, axisY = 0;
    uint64_t overlays = 0;    // the plug-ins' shapes, by their revision
    int32_t overlayTime = 0;  // the editor's time, while a set hides what lies before it
    bool operator==(const StillKey&) const = default;
  };
  // One shell as the frame needs it, gathered in one pass.
  struct ShellMark {
    float depth;     // along the view, metres: far ones are drawn first
    QRgb color;      // the model's
    bool selected;
    Vec3 base, tip;  // the stand on the ground, where the shell bursts, in camera space
  };

  // A shell's marks as the frame draws them: the trail set up on screen and
  // the two sprites, placed.
  struct PlacedMark {
    DashedLine trail;
    PreviewSprites::Placed stand, burst;  // sprite and pixels null when behind the camera
  };
  static constexpr int BandRows = 32;  // 1 400 pixels wide: 180 kB, kept in the cache

  StillKey CurrentStillKey(const CameraPose& pose) const;
  // Sky, ground, site picture, grid, axes and border; the plug-ins' shapes
  // go over them (PreviewOverlayLayer).
  void DrawStill(QPainter& painter, const ViewProjection& view);
  void GatherShells(const ViewProjection& view);
  // Gathers the shells and places their marks far ones first, each listed
  // in the bands of rows it covers; reads the show, draws nothing.
  void PlaceShells(const ViewProjection& view, QSize frame);
  void DrawShells(QImage& frame) const;
  void DrawCaption(QPainter& painter, const CameraPose& pose);

  Host& host_;
  int32_t languageId_;
  QColor axisX_{0, 255, 0};
  QColor axisY_{0, 0, 255};
  Qt::MouseButton dragButton_ = Qt::NoButton;
  bool updateScheduled_ = false;
  qint64 lastPaintCost_ = 0;     // ms
  QElapsedTimer sinceLastPaint_;
  QPointF lastPos_;
  QImage sky_;  // the still picture's first layer, the same for every camera
  QImage still_;
  StillKey stillKey_;
  QImage frame_;
  PreviewSprites sprites_;
  std::unique_ptr<PreviewOverlayLayer> overlay_;  // the plug-ins' shapes, laid over the still picture
  std::vector<ShellMark> marks_;  // kept between frames: no allocation per frame
  std::vector<uint64_t> order_;                // FarFirstKey of each mark, far ones first
  std::vector<PlacedMark> placed_;             // far ones first
  std::vector<std::vector<uint32_t>> bands_;   // per band of BandRows rows: the placed marks over it, in order
};

}  // namespace skylance::app
