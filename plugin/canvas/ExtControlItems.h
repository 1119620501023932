#pragma once
// The ready-made items of the extended canvas: a labelled coordinate grid
// whose spacing adapts to the zoom, and a draggable vertical marker line at a
// world X position.

#include "canvas/ExtControlCanvasItem.h"

#include <QFont>
#include <QHash>
#include <QLine>
#include <QRegion>
#include <QImage>
#include <QString>

#include <vector>

class TExtControlGrid : public TExtControlCanvasItem {
 public:
  // Never hit, never selected, never culled; level 0; all colours the highlight colour.
  explicit TExtControlGrid(TItemsCanvas* canvas);

  // Stage 2: the lines of constant X and of constant Y around the view, the
  // axes in their colours, each line labelled where it crosses the view's top
  // or left edge.
  void Draw(QPainter& canvas, uint8_t stage) override;
  // The bands along the frame's edges that the labels take in a frame of
  // `view`: they stay where they are when the view moves.
  QRegion EdgeLabelBands(const TViewTransform& view);
  // Called for every label: the text of the line at `value` (axis 0: lines of
  // constant X, 1: constant Y). The base writes the value with two decimals.
  virtual void GetLabelText(uint8_t axis, QString& text, float value);

  bool Vertical() const { return FVertical; }
  void SetVertical(bool value) { Assign(FVertical, value); }
  bool Horizontal() const { return FHorizontal; }
  void SetHorizontal(bool value) { Assign(FHorizontal, value); }
  TColor AxisXColor() const { return FAxisXColor; }
  void SetAxisXColor(TColor value) { Assign(FAxisXColor, value); }
  TColor AxisYColor() const { return FAxisYColor; }
  void SetAxisYColor(TColor value) { Assign(FAxisYColor, value); }
  TColor VerticalColor() const { return FVerticalColor; }
  void SetVerticalColor(TColor value) { Assign(FVerticalColor, value); }
  TColor HorizontalColor() const { return FHorizontalColor; }
  void SetHorizontalColor(TColor value) { Assign(FHorizontalColor, value); }
  float Step() const { return FStep; }
  void SetStep(float value) { Assign(FStep, value); }
  int32_t StepPixels() const { return FStepPixels; }
  void SetStepPixels(int32_t value) { Assign(FStepPixels, value); }
  const QFont& Font() const { return FFont; }
  void SetFont(const QFont& value) { Assign(FFont, value); }
  // The labels' text colour (part of the font on the platform); the window text colour.
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor value) { Assign(FFontColor, value); }

 protected:
  bool FVertical = true;
  bool FHorizontal = true;
  TColor FAxisXColor = clHighlight;
  TColor FAxisYColor = clHighlight;
  TColor FVerticalColor = clHighlight;
  TColor FHorizontalColor = clHighlight;
  float FStep = 5;
  int32_t FStepPixels = 10;
  QFont FFont;
  TColor FFontColor = 0xFF000008;  // clWindowText

 private:
  // The lines of one axis (0: constant X, 1: constant Y) with step s.
  void DrawLines(QPainter& canvas, uint8_t axis, double s);
  // Lines in one colour, in order; the level and upright ones only within
  // `part` when it is given (a part of the frame drawn again).
  static void DrawLineBatch(QPainter& canvas, const std::vector<QLine>& lines, const QColor& color,
                            const QRect* part = nullptr);
  // The label of one line where it crosses the top edge (or the left one,
  // ending at edgeEnd).
  void DrawLabel(QPainter& canvas, uint8_t axis, bool top, QLine line, QPointF edgeEnd, float value);
  const QImage& LabelImage(const QString& text, const QColor& back);

  // The base's label texts by value (its bits), for the decimal separator they were made with.
  QHash<quint32, QString> FLabelTexts;
  QChar FLabelTextsSeparator;
  // Rendered labels by text, for the font and colours they were made with.
  QHash<QString, QImage> FLabels;
  QFont FLabelFont;
  QColor FLabelFore;
  QColor FLabelBack;
  int FLabelHeight = 0;
};

class TExtControlMarkerLine : public TExtControlCanvasItem {
 public:
  // Red, level 3, selectable.
  explicit TExtControlMarkerLine(TItemsCanvas* canvas);

  // Stage 2 of a straight view: the line over the whole view height.
  void Draw(QPainter& canvas, uint8_t stage) override;
  // Hit only in a straight view and while no drag preview is active.
  bool ContainsPoint(TPointF p) override;
  bool IntersectsRegion(const TRectF& region, const TRect& pixelRegion) override;
  // A band 4 pixels wide around Position over the view height (straight view, no preview).
  void UpdateBounds() override;
  // After an applied drag, Position follows the band's middle.
  void DoMoving() override;
  // The horizontal-split cursor.
  void DoMouseOver() override;
  // Called to move the line; the base stores the value and reports a change (the caller repaints).
  virtual void SetPosition(float value);

  TColor Color() const { return FColor; }
  void SetColor(TColor value) { Assign(FColor, value); }
  float Position() const { return FPosition; }

  // An unrotated or upside-down view, the only one the line works in.
  bool IsStraight() const;

 protected:
  TColor FColor = clRed;
  float FPosition = 0;

 private:
  bool NoPreview() const { return FBoundsOffset.X == 0 && FBoundsOffset.Y == 0; }
};
