#pragma once
// The flight profile below the plan: over the show's time, the camera's speed
// and its height above the ground as playback flies them, the actions as
// numbered bands, marks where no real camera could follow, and the editor's
// time as a line. A click or a drag moves the time line.
//
// The picture of bands, curves and marks is kept with the key it was drawn
// for (the flight's revision, the show's length, the speed limit, the size,
// the colours and the font) and drawn anew at a paint whose key differs; a
// move of the time line only paints the line over the kept picture.

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "model/FlightProfile.h"
#include "utils/Colors.h"

class TFlightProfileView : public QWidget {
 public:
  explicit TFlightProfileView(QWidget* parent = nullptr);

  // The scenario as it is now, over a show of `length` ms (at least a second).
  // The flight and its marks are derived anew only when the list no longer
  // holds what they were derived from.
  void SetScenario(const TCameraActionList& actions, int32_t length);
  // The editor's time (ms); repaints the old and the new line only.
  void SetTime(int32_t ms);
  int32_t Time() const { return FTime; }
  // Speeds above it are marked (m/s); values out of SpeedLimitMin..Max are ignored.
  void SetSpeedLimit(double metresPerSecond);
  double SpeedLimit() const { return FSpeedLimit; }
  // Called with the time a click or a drag in the profile points at.
  void SetOnTimeChosen(std::function<void(int32_t)> handler) { FOnTimeChosen = std::move(handler); }

  int32_t Length() const { return FLength; }
  const TFlight& Flight() const { return FFlight; }
  // Every mark of the flight, in time order.
  const std::vector<TProfileMark>& Marks() const { return FMarks; }
  // The samples and scales of the picture shown last.
  const std::vector<TProfileSample>& Samples() const { return FSamples; }
  const TProfileScale& Scale() const { return FScale; }
  // The plot within the widget: one sample per pixel column.
  QRect PlotRect() const;
  int ColumnOfTime(int32_t ms) const;  // a widget x
  int32_t TimeOfColumn(int x) const;

  // The colours it draws with.
  static QColor HeightColor() { return QColor(47, 125, 209); }
  static QColor SpeedColor() { return QColor(226, 116, 28); }
  static QColor MarkColor() { return QColor(214, 58, 48); }
  QColor TimeLineColor() const;
  QColor Background() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // What the kept picture was drawn for.
  struct TPictureKey {
    uint64_t Flight = 0;
    int32_t Length = 0;
    double SpeedLimit = 0;
    QSize Size;
    qreal Ratio = 1;
    TColor Background = 0;
    QColor Text;
    QString Font;
    bool operator==(const TPictureKey&) const = default;
  };
  TPictureKey CurrentKey() const;
  void DrawPicture();
  void DrawBands(QPainter& p, const QRect& plot) const;
  void DrawGuides(QPainter& p, const QRect& plot) const;
  void DrawCurves(QPainter& p, const QRect& plot) const;
  void DrawMarks(QPainter& p, const QRect& plot) const;
  void DrawLegend(QPainter& p, const QRect& plot) const;
  QColor TextColor() const;
  void ChooseTimeAt(int x);

  TFlight FFlight;
  uint64_t FFlightRevision = 0;
  std::vector<TProfileMark> FMarks;
  double FMarksLimit = -1;  // the limit FMarks were found for
  int32_t FLength = 60000;
  int32_t FTime = 0;
  double FSpeedLimit = DefaultSpeedLimit;
  std::vector<TProfileSample> FSamples;
  TProfileScale FScale;
  QImage FPicture;
  TPictureKey FPictureKey;
  bool FPictureDrawn = false;
  std::function<void(int32_t)> FOnTimeChosen;
};
