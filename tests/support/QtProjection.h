#pragma once
// Where a point of the host's 3D frame shows in its preview, worked out with
// Qt's own look-at and perspective matrices, apart from the preview's code:
// the reference its pixels are read against.

#include <QMatrix4x4>
#include <QPointF>
#include <QSize>
#include <QVector3D>

#include "host/Scene3DInterfaces.h"

namespace test_support {

// A camera at eye looking at target, 60 degrees of view from top to bottom,
// in a view of size w x h. The host's frame has x to the right of a camera
// that looks along +z with y up, the mirror of Qt's: x is turned over before
// Qt's right-handed matrices.
inline QPointF ProjectedByQt(const TD3DVectorCamera& eye, const TD3DVectorCamera& target, QSize size, QVector3D p) {
  auto mirror = [](QVector3D v) { return QVector3D(-v.x(), v.y(), v.z()); };
  QMatrix4x4 m;
  m.perspective(60.0f, float(size.width()) / float(size.height()), 0.1f, 10000.0f);
  m.lookAt(mirror({eye.x, eye.y, eye.z}), mirror({target.x, target.y, target.z}), {0, 1, 0});
  const QVector3D ndc = m.map(mirror(p));
  return {(ndc.x() + 1) / 2 * size.width(), (1 - ndc.y()) / 2 * size.height()};
}

}  // namespace test_support
