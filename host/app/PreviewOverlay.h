#pragma once
// The shapes plug-ins hand the 3D preview, drawn into its still picture in
// the preview's projection: what lies on the other side of the ground from
// the camera dimmed, what a set hides before the editor's time left out.

#include <QImage>
#include <QPainter>
#include <optional>
#include <unordered_map>
#include <vector>

#include "DirtyTiles.h"
#include "PreviewRaster.h"
#include "PreviewView.h"
#include "core/PreviewOverlays.h"

namespace skylance::app {

// A run of a polyline on one side of the ground.
struct OverlayPiece {
  std::vector<Vec3> Points;
  bool BeyondGround = false;  // on the other side of the ground (y = 0) from the eye
};

// The parts of a polyline the preview draws: with hideBefore, what lies
// before that time (by the shape's point times, cut between two points
// where the time falls) is left out; the rest is cut where it crosses the
// ground. A shape without times is never cut by time.
std::vector<OverlayPiece> VisibleOverlayPieces(const OverlayShape& shape, bool eyeAboveGround,
                                               std::optional<int32_t> hideBefore);

// Alpha of what lies beyond the ground, of 255.
inline constexpr int BeyondGroundAlpha = 80;

// Draws straight into the pixels of a premultiplied frame: a thousand
// actions' dashed paths through the painter's stroker cost more than the
// rest of the preview's frame. What the sets draw is taken from them once
// and kept while they, the side of the ground the eye is on and the time
// they are cut at stay the same: an orbit only projects it anew.
class PreviewOverlayPainter {
 public:
  // Every set of overlays over what frame (Format_ARGB32_Premultiplied)
  // holds; now is the editor's time. The tiles it may have changed.
  const DirtyTiles& Draw(QImage& frame, const ViewProjection& view, const PreviewOverlays& overlays, int32_t now);

 private:
  struct Picture {
    QImage image;
    SpritePixels pixels;  // of image
  };
  // A run of a polyline on one side of the ground: points_[first, first + count).
  struct Run {
    uint32_t first = 0, count = 0;
    QRgb color = 0;  // premultiplied
    DashPattern pattern;
    int width = 1;
  };
  // A dot or a label at points_[point], its top left corner moved by (dx, dy)
  // from where the point shows.
  struct Pin {
    uint32_t point = 0;
    const Picture* picture = nullptr;
    int dx = 0, dy = 0;
  };
  // What the runs and pins were taken from.
  struct SceneKey {
    uint64_t revision = 0;
    bool eyeAbove = true;
    int32_t cut = 0;  // the time the sets are cut at, while one hides what lies before it
    bool operator==(const SceneKey&) const = default;
  };

  void TakeScene(const PreviewOverlays& overlays, const SceneKey& key);
  // The runs' segments on screen, each listed in the bands of rows it covers.
  void GatherLines(const PixelFrame& frame, const ViewProjection& view);
  // A line to draw, over the rows top to bottom, its ends (clipped) a and b.
  void AddLine(const DashedLine& line, double top, double bottom, QPointF a, QPointF b, double reach);
  int BandOf(double y) const;
  // A dot or a label, drawn once per look and kept.
  const Picture& Dot(QRgb color, int alpha, int width);
  const Picture& Label(const QString& text, QRgb color, int alpha);
  const Picture& Keep(const QString& key, QImage image);

  static constexpr int BandRows = 32;
  static constexpr size_t MaxPictures = 4096;
  std::optional<SceneKey> sceneKey_;
  std::vector<Vec3> points_;   // of the runs and pins, in the world
  std::vector<Vec3> camera_;   // the same in camera space, this frame
  std::vector<QPointF> screen_;  // and on screen, where in front of the near plane
  std::vector<Run> runs_;
  std::vector<Pin> pins_;      // the dots, then the labels
  // A pin where it lands in this frame.
  struct PlacedPin {
    const SpritePixels* pixels;
    int left, top;
  };
  std::vector<PlacedPin> placed_;
  std::vector<std::vector<uint32_t>> pinBands_;  // per band of rows: the placed pins over it
  std::vector<DashedLine> lines_;             // kept between frames: no allocation per frame
  std::vector<std::vector<uint32_t>> bands_;  // per band of rows: the lines over it
  DirtyTiles changed_;                        // drawn over in this frame
  std::unordered_map<QString, Picture> pictures_;  // by what they show; a pin's picture stays put
};

// The sets drawn into a transparent picture of their own while the still
// picture is painted on another thread, then laid over it: an orbiting frame
// waits for the still picture, not for the path.
class PreviewOverlayLayer {
 public:
  // The sets drawn anew into a layer of the given size.
  void Draw(QSize size, const ViewProjection& view, const PreviewOverlays& overlays, int32_t now);
  // Source-over of what the layer holds onto picture (premultiplied, the
  // layer's size), the result also copied into copy (picture's size and format).
  void Over(QImage& picture, QImage& copy) const;

 private:
  PreviewOverlayPainter painter_;
  QImage layer_;
  std::vector<QRect> drawn_;  // where the layer holds something
};

}  // namespace skylance::app
