#include "canvas/ViewZoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

double WheelZoom(double zoom, int angleDelta, double zoomMin, double zoomMax) {
  const double zoomed = zoom * std::pow(kWheelZoomStep, angleDelta / 120.0);
  if (!std::isfinite(zoomed)) return zoom;
  return std::clamp(zoomed, std::min(zoomMin, zoomMax), std::max(zoomMin, zoomMax));
}

TPointF CenterForZoomAbout(const TViewTransform& view, TPointF pixel, double zoomX, double zoomY) {
  const TPointF anchor = view.PixelToPointF(pixel);
  if (zoomX == 0 || zoomY == 0 || view.Vector.X == 0 || view.Vector.Y == 0) return view.Center;
  // Pixel offset from the middle of the view, back along the screen axes of
  // the turned view at the new zoom.
  const double dx = (pixel.X - view.Width / 2.0) / zoomX / view.Vector.X;
  const double dy = (pixel.Y - view.Height / 2.0) / zoomY / view.Vector.Y;
  const TPointF offset = RotatePoint({float(dx), float(dy)}, -double(view.Rotate));
  return {float(double(anchor.X) - offset.X), float(double(anchor.Y) - offset.Y)};
}

bool FitViewToPoints(const TViewTransform& view, const std::vector<TPointF>& points, int margin, double zoomMin,
                     double zoomMax, TFitView& fit) {
  const double roomX = view.Width - 2.0 * margin, roomY = view.Height - 2.0 * margin;
  if (points.empty() || roomX <= 0 || roomY <= 0) return false;
  // The box of the points along the screen axes of the turned view.
  double left = std::numeric_limits<double>::max(), top = left;
  double right = std::numeric_limits<double>::lowest(), bottom = right;
  for (const TPointF& p : points) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
    const TPointF r = RotatePoint(p, view.Rotate);
    left = std::min(left, double(r.X));
    right = std::max(right, double(r.X));
    top = std::min(top, double(r.Y));
    bottom = std::max(bottom, double(r.Y));
  }
  if (left > right) return false;
  const double width = right - left, height = bottom - top;
  double zoom = zoomMax;
  if (width > 0) zoom = std::min(zoom, roomX / width);
  if (height > 0) zoom = std::min(zoom, roomY / height);
  fit.Zoom = std::clamp(zoom, std::min(zoomMin, zoomMax), std::max(zoomMin, zoomMax));
  // The middle of the box, back into the world.
  fit.Center = RotatePoint({float((left + right) / 2), float((top + bottom) / 2)}, -double(view.Rotate));
  return true;
}
