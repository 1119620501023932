/*
 * Shows an image that its owner fills, and hands mouse events to the owner's callbacks in whole
 * pixels.
 */
#include "scenario/PaintBox.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "utils/SystemUtils.h"

namespace {

QPoint WholePixel(const QMouseEvent* event) {
  const QPointF p = event->position();
  // Floor keeps a point just outside the box outside: -0.5 becomes -1, where plain truncation
  // would give 0.
  return {TruncToInt(std::floor(p.x())), TruncToInt(std::floor(p.y()))};
}

}  // namespace

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  // Qt no longer clears the background before a paint, so the image has to cover the whole box.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::Repaint() {
  if (isVisible()) repaint();
}

void TPaintBox::paintEvent(QPaintEvent*) {
  // Runs before the painter draws, so the handler may replace the image; calling Repaint from it
  // would re-enter this event.
  if (FOnPaint) FOnPaint();
  QPainter painter(this);
  painter.drawImage(0, 0, FImage);
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
  const QPoint p = WholePixel(event);
  if (FOnMouseDown) FOnMouseDown(p.x(), p.y());
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = WholePixel(event);
  if (FOnMouseMove) FOnMouseMove(p.x(), p.y());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = WholePixel(event);
  if (FOnMouseUp) FOnMouseUp(p.x(), p.y());
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = WholePixel(event);
  if (FOnDoubleClick) FOnDoubleClick(p.x(), p.y());
}

void TPaintBox::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (FOnMouseLeave) FOnMouseLeave();
}
