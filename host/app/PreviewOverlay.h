#pragma once
// The shapes plug-ins hand the 3D preview, drawn into its still picture in
// the preview's projection: what lies on the other side of the ground from
// the camera dimmed, what a set hides before the editor's time left out.

#include <QHash>
#include <QImage>
#include <QPainter>
#include <optional>
#include <vector>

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
// rest of the preview's frame.
class PreviewOverlayPainter {
 public:
  // Every set of overlays over what frame (Format_ARGB32_Premultiplied)
  // holds; now is the editor's time.
  void Draw(QImage& frame, const ViewProjection& view, const PreviewOverlays& overlays, int32_t now);

 private:
  struct Picture {
    QImage image;
    SpritePixels pixels;  // of image
  };
  // The shape's segments on screen, each listed in the bands of rows it covers.
  void GatherLines(const PixelFrame& frame, const ViewProjection& view, const OverlayShape& shape, bool hide, int32_t now);
  int BandOf(double y) const;
  // A dot or a label, drawn once per look and kept.
  const Picture& Dot(QRgb color, int alpha, int width);
  const Picture& Label(const QString& text, QRgb color, int alpha);
  const Picture& Keep(const QString& key, QImage image);

  static constexpr int BandRows = 32;
  static constexpr int MaxPictures = 4096;
  std::vector<DashedLine> lines_;            // kept between frames: no allocation per frame
  std::vector<std::vector<uint32_t>> bands_;  // per band of rows: the lines over it
  QHash<QString, Picture> pictures_;  // by what they show
};

}  // namespace skylance::app
