#include "canvas/ExtControlItems.h"

#include "canvas/ExtCanvasMath.h"
#include "canvas/HaloText.h"
#include "canvas/PixelDrawing.h"
#include "utils/SystemUtils.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

namespace {

QPointF ToQPointF(TPoint p) { return QPointF(p.X, p.Y); }

}  // namespace

// ---------------------------------------------------------------------------
// TExtControlGrid

TExtControlGrid::TExtControlGrid(TItemsCanvas* canvas) : TExtControlCanvasItem(canvas) {
  FOptions = cioAlwaysDraw;
  FLevel = 0;
}

void TExtControlGrid::Draw(QPainter& canvas, uint8_t stage) {
  TExtControlCanvasItem::Draw(canvas, stage);
  if (stage != 2) return;
  canvas.setBrush(ToQColor(FCanvas->Color()));
  canvas.setFont(FFont);
  if (FHorizontal) DrawLines(canvas, 0, GridStepFor(FStep, FStepPixels, FCanvas->ZoomX()));
  if (FVertical) DrawLines(canvas, 1, GridStepFor(FStep, FStepPixels, FCanvas->ZoomY()));
}

void TExtControlGrid::GetLabelText(uint8_t, QString& text, float value) {
  // The same values come back at every paint: each is written out once.
  const QChar separator = UserDecimalSeparator();
  if (separator != FLabelTextsSeparator || FLabelTexts.size() > 4096) {
    FLabelTexts.clear();
    FLabelTextsSeparator = separator;
  }
  const quint32 key = std::bit_cast<quint32>(value);
  auto it = FLabelTexts.constFind(key);
  if (it == FLabelTexts.constEnd()) it = FLabelTexts.insert(key, FloatToStrFixed(value, 5, 2, separator));
  text = *it;
}

void TExtControlGrid::DrawLines(QPainter& canvas, uint8_t axis, double s) {
  const TViewTransform view = FCanvas->Transform();
  const TPointF corner = view.PixelToPoint({0, 0});
  const double radius = std::hypot(double(view.Center.X) - corner.X, double(view.Center.Y) - corner.Y);
  const TGridLines lines = GridLinesFor(axis, s, QPointF(view.Center.X, view.Center.Y), radius);
  if (lines.Count <= 0) return;
  // Lines of one direction never overlap one another, so they are drawn in
  // two batches, the axis last; then their labels, in line order.
  std::vector<QLine> plain, axes;
  std::vector<std::pair<QLine, float>> labelled;
  plain.reserve(size_t(lines.Count));
  labelled.reserve(size_t(lines.Count));
  for (int32_t k = 0; k < lines.Count; ++k) {
    const double value = lines.First + k * lines.Step;
    const float v = float(value);
    const TPointF a = axis == 0 ? TPointF{v, float(lines.OtherFrom)} : TPointF{float(lines.OtherFrom), v};
    const TPointF b = axis == 0 ? TPointF{v, float(lines.OtherTo)} : TPointF{float(lines.OtherTo), v};
    const TPoint from = view.PointToPixel(a);
    const TPoint to = view.PointToPixel(b);
    const QLine line(from.X, from.Y, to.X, to.Y);
    (RoundToInt(value) == 0 ? axes : plain).push_back(line);
    labelled.emplace_back(line, v);
  }
  canvas.save();
  const QRect* part = FCanvas->PartItems() ? &FCanvas->PartBounds() : nullptr;
  DrawLineBatch(canvas, plain, ToQColor(axis == 0 ? FHorizontalColor : FVerticalColor), part);
  DrawLineBatch(canvas, axes, ToQColor(axis == 0 ? FAxisYColor : FAxisXColor), part);
  const bool top = GridLabelOnTopEdge(axis, FCanvas->Rotate());
  const QPointF edgeEnd = top ? QPointF(view.Width, 0) : QPointF(0, view.Height);
  for (const auto& [line, value] : labelled) DrawLabel(canvas, axis, top, line, edgeEnd, value);
  canvas.restore();
}

QRegion TExtControlGrid::EdgeLabelBands(const TViewTransform& view) {
  QRegion bands;
  const QColor back = ToQColor(FCanvas->Color());
  for (const uint8_t axis : {uint8_t(0), uint8_t(1)}) {
    if (!(axis == 0 ? FHorizontal : FVertical)) continue;
    const double s = GridStepFor(FStep, FStepPixels, axis == 0 ? view.ZoomX : view.ZoomY);
    const TPointF corner = view.PixelToPoint({0, 0});
    const double radius = std::hypot(double(view.Center.X) - corner.X, double(view.Center.Y) - corner.Y);
    const TGridLines lines = GridLinesFor(axis, s, QPointF(view.Center.X, view.Center.Y), radius);
    const bool top = GridLabelOnTopEdge(axis, view.Rotate);
    // Every label of the axis, whether it crosses the edge or not: as deep
    // as the deepest of them, with the pixel a label stands off the edge.
    int depth = 0;
    QString text;
    for (int32_t k = 0; k < lines.Count; ++k) {
      GetLabelText(axis, text, float(lines.First + k * lines.Step));
      const QImage& label = LabelImage(text, back);
      depth = std::max(depth, top ? label.height() : label.width());
    }
    if (depth == 0) continue;
    bands += top ? QRect(0, 0, view.Width, depth + 1) : QRect(0, 0, depth + 1, view.Height);
  }
  return bands;
}

void TExtControlGrid::DrawLineBatch(QPainter& canvas, const std::vector<QLine>& lines, const QColor& color,
                                    const QRect* part) {
  QPen pen = canvas.pen();
  pen.setColor(color);
  canvas.setPen(pen);
  // A straight view makes every line level or upright: a one-pixel fill is the
  // same pixels as a thin solid line and many times faster to draw.
  const bool thin = !canvas.testRenderHint(QPainter::Antialiasing) && pen.style() == Qt::SolidLine &&
                    pen.widthF() <= 1 && canvas.transform().isIdentity();
  std::vector<QLine> slanted;
  std::vector<QRect> straight;
  for (const QLine& line : lines) {
    if (thin && (line.x1() == line.x2() || line.y1() == line.y2()))
      straight.push_back(QRect(QPoint(std::min(line.x1(), line.x2()), std::min(line.y1(), line.y2())),
                               QPoint(std::max(line.x1(), line.x2()), std::max(line.y1(), line.y2()))));
    else
      slanted.push_back(line);
  }
  // A part of the frame drawn again keeps only its own pixels.
  if (part) {
    std::erase_if(straight, [part](QRect& r) {
      r &= *part;
      return r.isEmpty();
    });
  }
  // Lines of one batch never cover one another with another colour: the
  // order of writing does not show.
  FillPixelRects(canvas, straight.data(), int(straight.size()), color);
  canvas.drawLines(slanted.data(), int(slanted.size()));
}

void TExtControlGrid::DrawLabel(QPainter& canvas, uint8_t axis, bool top, QLine line, QPointF edgeEnd, float value) {
  QPointF crossing;
  if (!SegmentsIntersect(line.p1(), line.p2(), QPointF(0, 0), edgeEnd, crossing)) return;
  const QPoint q(RoundToInt(crossing.x()), RoundToInt(crossing.y()));
  QString text;
  GetLabelText(axis, text, value);
  const QImage& label = LabelImage(text, canvas.brush().color());
  // The text where it always stood; its box reaches one pixel further out.
  const int textWidth = label.width() - 2 * HaloTextMargin;
  const QPoint text0 = top ? QPoint(q.x() - textWidth / 2, 1) : QPoint(1, q.y() - FLabelHeight / 2);
  // A number cut by the frame's edge reads as another number: it is left out.
  const QPaintDevice& frame = *canvas.device();
  if (top ? !SpanWithin(text0.x(), textWidth, frame.width()) : !SpanWithin(text0.y(), FLabelHeight, frame.height()))
    return;
  const QPoint at = text0 - QPoint(HaloTextMargin, HaloTextMargin);
  DrawPixelImage(canvas, at.x(), at.y(), label);
}

const QImage& TExtControlGrid::LabelImage(const QString& text, const QColor& back) {
  // Labels repeat from frame to frame: each is laid out and rendered once, on
  // a box of the canvas colour (the solid brush under the text) that reaches
  // a pixel beyond the text on every side, so that no picture or line
  // touches a digit; then copied.
  const QColor fore = ToQColor(FFontColor);
  if (FLabelHeight == 0 || FLabelFont != FFont || FLabelFore != fore || FLabelBack != back ||
      FLabels.size() > 4096) {
    FLabels.clear();
    FLabelFont = FFont;
    FLabelFore = fore;
    FLabelBack = back;
    FLabelHeight = QFontMetrics(FFont).height();
  }
  // Small digits read best crisp, in their colour itself: smoothed, their
  // one-pixel strokes fade towards the box and lose the contrast they have.
  QFont font = FFont;
  font.setStyleStrategy(QFont::NoAntialias);
  auto it = FLabels.find(text);
  if (it == FLabels.end()) {
    const QFontMetrics metrics(font);
    // Glyphs may reach a pixel beyond their advance: the box holds them whole.
    const QRect ink = metrics.boundingRect(text);
    const int lead = std::max(0, -ink.left());
    const int width = lead + std::max({metrics.horizontalAdvance(text), ink.right() + 1, 1});
    QImage image(width + 2 * HaloTextMargin, std::max(FLabelHeight, 1) + 2 * HaloTextMargin, QImage::Format_RGB32);
    image.fill(back);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(fore);
    painter.drawText(QPoint(HaloTextMargin + lead, HaloTextMargin + metrics.ascent()), text);
    painter.end();
    it = FLabels.insert(text, image);
  }
  return *it;
}

// ---------------------------------------------------------------------------
// TExtControlMarkerLine

TExtControlMarkerLine::TExtControlMarkerLine(TItemsCanvas* canvas) : TExtControlCanvasItem(canvas) {
  FLevel = 3;
}

bool TExtControlMarkerLine::IsStraight() const { return IsStraightRotation(FCanvas->Rotate()); }

void TExtControlMarkerLine::UpdateBounds() {
  if (!IsStraight() || !NoPreview()) return;
  const TViewTransform view = FCanvas->Transform();
  const float half = 2 / view.ZoomX;
  FBounds.Left = FPosition - half;
  FBounds.Right = FPosition + half;
  FBounds.Top = view.PixelToPoint({0, 0}).Y;
  FBounds.Bottom = view.PixelToPoint({0, view.Height}).Y;
}

void TExtControlMarkerLine::Draw(QPainter& canvas, uint8_t stage) {
  TExtControlCanvasItem::Draw(canvas, stage);
  if (stage != 2 || !IsStraight()) return;
  QPen pen = canvas.pen();
  pen.setColor(ToQColor(FColor));
  canvas.setPen(pen);
  const float x = FPosition + FBoundsOffset.X;
  const TPoint from = FCanvas->PointToPixel({x, FBounds.Top});
  const TPoint to = FCanvas->PointToPixel({x, FBounds.Bottom});
  canvas.drawLine(ToQPointF(from), ToQPointF(to));
}

bool TExtControlMarkerLine::ContainsPoint(TPointF p) {
  if (!IsStraight() || !NoPreview()) return false;
  return TExtControlCanvasItem::ContainsPoint(p);
}

bool TExtControlMarkerLine::IntersectsRegion(const TRectF& region, const TRect& pixelRegion) {
  if (!IsStraight() || !NoPreview()) return false;
  return TExtControlCanvasItem::IntersectsRegion(region, pixelRegion);
}

void TExtControlMarkerLine::DoMoving() {
  TExtControlCanvasItem::DoMoving();
  if (NoPreview()) SetPosition((FBounds.Left + FBounds.Right) / 2);
}

void TExtControlMarkerLine::DoMouseOver() {
  if (TControlCanvas* canvas = ControlCanvas()) canvas->SetCursor(crHSplit);
}

void TExtControlMarkerLine::SetPosition(float value) { Assign(FPosition, value); }
