/*
 * Turns a site's side length into plan limits centred on the origin.
 */
#include "frame/PlanBounds.h"

// An odd side keeps its half: 25 gives -12.5, 12.5, 12.5, -12.5.
TRectF SitePlanBounds(int32_t siteSize) {
  const float half = float(double(siteSize) / 2.0);
  return {-half, half, half, -half};
}
