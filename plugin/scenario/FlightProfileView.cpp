/*
 * Draws the flight's height and speed over time and reports the time the user picks with the
 * mouse. The setters store what to show and ask for a repaint; painting renders bands, guides,
 * curves, marks and legend into a picture that is kept until its key changes, then lays the time
 * line over it. The drawing methods read the samples and scale that DrawPicture prepares, so they
 * must not run before it has done so. Drawing and mouse input share one plot rectangle and one
 * length, which ties columns to times.
 */
#include "scenario/FlightProfileView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "canvas/ExtCanvasMath.h"
#include "canvas/ItemsCanvas.h"
#include "utils/LangManager.h"
#include "utils/VisualStyles.h"

namespace {

constexpr int kMarginLeft = 6;
constexpr int kMarginRight = 6;
constexpr int kMarginTop = 16;  // the bands' numbers
constexpr int kMarginBottom = 4;
constexpr int kMarkSize = 5;    // half the width of a mark's triangle

QColor Mixed(const QColor& a, const QColor& b, double share) {
  // Share 0 gives a and share 1 gives b; the result is opaque whatever the alpha of the two.
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
                          float(a.greenF() + (b.greenF() - a.greenF()) * share),
                          float(a.blueF() + (b.blueF() - a.blueF()) * share));
}

// A scale's end as the user reads numbers: one decimal below ten.
QString ScaleText(double value) {
  // 9.5 reads "9.5" and 12.4 reads "12". The number comes with a point in any locale, hence the
  // replacement.
  return QString::number(value, 'f', std::abs(value) < 10 ? 1 : 0).replace(u'.', UserDecimalSeparator());
}

}  // namespace

TFlightProfileView::TFlightProfileView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FlightProfile"));
  // Promises Qt that each paint covers the whole widget, which holds because the picture has the
  // widget's size. Qt does not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumHeight(60);
  setCursor(Qt::PointingHandCursor);
}

void TFlightProfileView::SetScenario(const TCameraActionList& actions, int32_t length) {
  // An empty or very short scenario still gets an axis of one second.
  length = std::max<int32_t>(1000, length);
  const bool flightChanged = !FFlight.Matches(actions);
  if (flightChanged) {
    FFlight = TFlight(actions);
    // The revision stands for the flight in the picture's key; without it a new flight of the same
    // length would leave the old picture in place.
    ++FFlightRevision;
  }
  // Marks depend on the flight and on the limit, so FMarksLimit records the limit they were
  // derived with.
  if (flightChanged || FMarksLimit != FSpeedLimit) {
    FMarks = FlightMarks(FFlight, FSpeedLimit);
    FMarksLimit = FSpeedLimit;
  }
  if (!flightChanged && length == FLength) return;
  FLength = length;
  update();
}

void TFlightProfileView::SetTime(int32_t ms) {
  if (ms == FTime) return;
  // Both columns are taken before FTime changes, because the old line has to be erased as well as
  // the new one drawn.
  const int before = ColumnOfTime(FTime), after = ColumnOfTime(ms);
  FTime = ms;
  // Covers both lines with two pixels to spare on either side: for columns 40 and 50 it starts at
  // 38 and is 15 wide, up to 52.
  update(QRect(std::min(before, after) - 2, 0, std::abs(after - before) + 5, height()));
}

void TFlightProfileView::SetSpeedLimit(double metresPerSecond) {
  // The range test is negated as a whole so that NaN, which fails every comparison, is refused
  // too.
  if (!(metresPerSecond >= SpeedLimitMin && metresPerSecond <= SpeedLimitMax) || metresPerSecond == FSpeedLimit)
    return;
  FSpeedLimit = metresPerSecond;
  FMarks = FlightMarks(FFlight, FSpeedLimit);
  FMarksLimit = FSpeedLimit;
  update();
}

QRect TFlightProfileView::PlotRect() const {
  // The size never falls below 2 by 2, so a widget smaller than its margins still yields a valid
  // plot for sampling and images.
  return QRect(kMarginLeft, kMarginTop, std::max(2, width() - kMarginLeft - kMarginRight),
               std::max(2, height() - kMarginTop - kMarginBottom));
}

int TFlightProfileView::ColumnOfTime(int32_t ms) const {
  const QRect plot = PlotRect();
  return plot.left() + ProfileTimeColumn(ms, plot.width(), FLength);
}

int32_t TFlightProfileView::TimeOfColumn(int x) const {
  const QRect plot = PlotRect();
  return ProfileColumnTime(x - plot.left(), plot.width(), FLength);
}

QColor TFlightProfileView::Background() const {
  // The plan's background: the style's grid colour.
  return ToQColor(ColorToRGB(VisualStyles().StyleColor(QString::fromLatin1(scGrid))));
}

QColor TFlightProfileView::TextColor() const {
  return Background().lightness() < 128 ? QColor(216, 221, 227) : QColor(40, 44, 48);
}

QColor TFlightProfileView::TimeLineColor() const {
  return Background().lightness() < 128 ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

TFlightProfileView::TPictureKey TFlightProfileView::CurrentKey() const {
  // A new input to the drawing methods belongs in this key as well, or a picture drawn with its
  // old value would stay in use.
  return {FFlightRevision, FLength,         FMarksLimit, size(), devicePixelRatioF(),
          ColorToRGB(VisualStyles().StyleColor(QString::fromLatin1(scGrid))), TextColor(), font().key()};
}

void TFlightProfileView::DrawPicture() {
  const QRect plot = PlotRect();
  // The order matters: the scale is taken from the samples, and everything drawn below uses both.
  // The sample count follows the plot's width, as the curves and bands treat a sample's index as
  // its column.
  FSamples = SampleFlightProfile(FFlight, FLength, plot.width());
  FScale = ProfileScaleOf(FSamples);
  const qreal ratio = devicePixelRatioF();
  // Sized in device pixels, while the ratio set next keeps the painter in widget coordinates: a
  // width of 400 at ratio 2 gives 800 pixels, still drawn as 0 to 400.
  FPicture = QImage(size() * ratio, QImage::Format_RGB32);
  FPicture.setDevicePixelRatio(ratio);
  FPicture.fill(Background());
  QPainter p(&FPicture);
  // A painter on an image does not take over the widget's font, which the text measurements rely
  // on.
  p.setFont(font());
  DrawBands(p, plot);
  DrawGuides(p, plot);
  DrawCurves(p, plot);
  DrawMarks(p, plot);
  DrawLegend(p, plot);
}

void TFlightProfileView::DrawBands(QPainter& p, const QRect& plot) const {
  const QColor base = Background(), text = TextColor();
  const QColor shades[2] = {Mixed(base, text, 0.08), Mixed(base, text, 0.15)};
  const QFontMetrics metrics(font());
  p.setPen(Mixed(base, text, 0.7));
  // Centres the numbers in the top margin: with ascent 10 and descent 2 the baseline is (16 + 10 -
  // 2) / 2 = 12, leaving 2 pixels above and below.
  const int baseline = (kMarginTop + metrics.ascent() - metrics.descent()) / 2;
  const int digitWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
  // The shades go into one row of pixels, a column each, stretched over
  // the plot's height at once: a thousand short bands cost one copy.
  QImage shadesRow(plot.width(), 1, QImage::Format_RGB32);
  const QRgb none = base.rgb(), shadeRgb[2] = {shades[0].rgb(), shades[1].rgb()};
  auto* row = reinterpret_cast<QRgb*>(shadesRow.scanLine(0));
  int shade = 0;
  int labelsEnd = -1000;  // numbers do not overlap: a band too close to the last one goes without
  // A band per run of columns where the same action plays.
  for (size_t from = 0; from < FSamples.size();) {
    // A negative value means that no action plays in the column; such a run gets the background
    // colour and no number.
    const int action = FSamples[from].Playing;
    size_t to = from + 1;
    while (to < FSamples.size() && FSamples[to].Playing == action) ++to;
    // The run's end is cut to the row's width, since this writes straight into the image's memory.
    std::fill(row + from, row + std::min<size_t>(to, size_t(plot.width())), action >= 0 ? shadeRgb[shade] : none);
    if (action >= 0) {
      // Switches only after a playing band, so two successive bands differ even with a pause
      // between them.
      shade ^= 1;
      const int x0 = plot.left() + int(from), x1 = plot.left() + int(to);
      // Digits share one width in the usual fonts: no text is laid out
      // for the many bands that get no number.
      const int digits = action + 1 < 10 ? 1 : action + 1 < 100 ? 2 : action + 1 < 1000 ? 3 : action + 1 < 10000 ? 4 : 5;
      const int w = digitWidth * digits;
      // For a band from 100 to 140 and one digit 8 wide, the number starts at 116, and the next
      // may not start before 116 + 8 + 8 = 132.
      const int left = (x0 + x1 - w) / 2;
      if (left >= labelsEnd && left + w <= width()) {
        p.drawText(QPoint(left, baseline), QString::number(action + 1));
        labelsEnd = left + w + digitWidth;
      }
    }
    from = to;
  }
  p.drawImage(plot, shadesRow);
}

void TFlightProfileView::DrawGuides(QPainter& p, const QRect& plot) const {
  const double ground = ProfileRowOf(0, FScale.HeightBottom, FScale.HeightTop, plot.top(), plot.height());
  p.setPen(QPen(Mixed(Background(), HeightColor(), 0.6), 1, Qt::DashLine));
  p.drawLine(QPointF(plot.left(), ground), QPointF(plot.right(), ground));
  // A limit above the speed scale has no row inside the plot, so its line is left out.
  if (FSpeedLimit <= FScale.SpeedTop) {
    const double limit = ProfileRowOf(FSpeedLimit, 0, FScale.SpeedTop, plot.top(), plot.height());
    p.setPen(QPen(Mixed(Background(), MarkColor(), 0.7), 1, Qt::DotLine));
    p.drawLine(QPointF(plot.left(), limit), QPointF(plot.right(), limit));
  }
}

void TFlightProfileView::DrawCurves(QPainter& p, const QRect& plot) const {
  // Whole pixels, two rows thick, one point per column: a path stroked with
  // antialiasing costs many times as much at a thousand columns.
  for (const bool speed : {false, true}) {
    // Height takes the first pass, so the speed curve lies on top where the two cross.
    p.setPen(QPen(speed ? SpeedColor() : HeightColor(), 0));
    QPolygon run;
    const auto flush = [&] {
      // One point makes no line, so it is doubled to let a run of a single column show.
      if (run.size() == 1) run << run.front();
      p.drawPolyline(run);
      p.drawPolyline(run.translated(0, 1));
      run.clear();
    };
    for (size_t i = 0; i < FSamples.size(); ++i) {
      const TProfileSample& s = FSamples[i];
      if (!s.Shown) {
        // A column without a value ends the run; otherwise the curve would be joined straight
        // across the gap.
        if (!run.isEmpty()) flush();
        continue;
      }
      const double row = speed ? ProfileRowOf(s.Speed, 0, FScale.SpeedTop, plot.top(), plot.height())
                               : ProfileRowOf(s.Height, FScale.HeightBottom, FScale.HeightTop, plot.top(), plot.height());
      // The lower of the two rows is the value's own.
      run << QPoint(plot.left() + int(i), int(std::lround(row)) - 1);
    }
    if (!run.isEmpty()) flush();
  }
}

void TFlightProfileView::DrawMarks(QPainter& p, const QRect& plot) const {
  // A triangle pointing down from the plot's top edge, drawn once; its
  // pixels are copied into one strip over the plot for the marks' columns
  // (overlapping ones keep the more opaque pixel), and the strip drawn.
  static const QImage sprite = [] {
    // The sprite is 11 by 11 pixels, its tip in the middle column. Being static, it is built at
    // the first call and shared by all later ones.
    QImage image(2 * kMarkSize + 1, 2 * kMarkSize + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MarkColor());
    painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(2 * kMarkSize + 1, 0), QPointF(kMarkSize + 0.5, 2 * kMarkSize)}));
    return image;
  }();
  // Wider than the plot by half a triangle on each side, so marks at the edges fit. A mark at
  // column 40 fills strip columns 40 to 50, and its middle, 45, lands on plot column 40 because
  // the strip is drawn 5 pixels further left.
  QImage strip(plot.width() + 2 * kMarkSize, sprite.height(), QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  int last = -1;
  bool any = false;
  for (const TProfileMark& m : FMarks) {
    // Times off the axis must go before the copy below, which writes into the strip's rows without
    // a bounds check.
    if (m.Time < 0 || m.Time > FLength) continue;
    const int column = ProfileTimeColumn(m.Time, plot.width(), FLength);
    // A mark within two columns of the last one would hardly show beside it.
    if (last >= 0 && column - last < 3) continue;
    last = column;
    any = true;
    for (int y = 0; y < sprite.height(); ++y) {
      const auto* from = reinterpret_cast<const QRgb*>(sprite.constScanLine(y));
      auto* to = reinterpret_cast<QRgb*>(strip.scanLine(y)) + column;
      for (int x = 0; x < sprite.width(); ++x)
        if (qAlpha(from[x]) > qAlpha(to[x])) to[x] = from[x];
    }
  }
  if (any) p.drawImage(plot.left() - kMarkSize, plot.top(), strip);
}

void TFlightProfileView::DrawLegend(QPainter& p, const QRect& plot) const {
  TLangManager& lang = LangManager();
  const QString entries[2] = {
      lang.ConstantText(QStringLiteral("PROFILE_HEIGHT"), QString::fromUtf8("Высота, м: %1 … %2"))
          .arg(ScaleText(FScale.HeightBottom), ScaleText(FScale.HeightTop)),
      lang.ConstantText(QStringLiteral("PROFILE_SPEED"), QString::fromUtf8("Скорость, м/с: 0 … %1"))
          .arg(ScaleText(FScale.SpeedTop)),
  };
  const QColor colors[2] = {HeightColor(), SpeedColor()};
  const QFontMetrics metrics(font());
  const int rowHeight = metrics.height();
  // The 18 is a gap of 4, the colour bar of 10 and another gap of 4, matching the offsets used
  // when the rows are drawn; the last 4 is the right margin.
  const int width = 18 + std::max(metrics.horizontalAdvance(entries[0]), metrics.horizontalAdvance(entries[1])) + 4;
  const QRect box(plot.right() - width - 4, plot.top() + 2 * kMarkSize + 2, width, 2 * rowHeight + 4);
  // A plot too small for the whole legend goes without it.
  if (box.left() < plot.left() || box.bottom() > plot.bottom()) return;
  QColor shade = Background();
  shade.setAlpha(200);
  p.fillRect(box, shade);
  p.setPen(TextColor());
  for (int i = 0; i < 2; ++i) {
    const int top = box.top() + 2 + i * rowHeight;
    p.fillRect(QRect(box.left() + 4, top + rowHeight / 2 - 1, 10, 3), colors[i]);
    p.drawText(QRect(box.left() + 18, top, width - 18, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, entries[i]);
  }
}

void TFlightProfileView::paintEvent(QPaintEvent*) {
  const TPictureKey key = CurrentKey();
  // Before the first picture the stored key describes nothing, so the flag is tested first.
  if (!FPictureDrawn || !(key == FPictureKey)) {
    DrawPicture();
    FPictureKey = key;
    FPictureDrawn = true;
  }
  QPainter p(this);
  p.drawImage(0, 0, FPicture);
  const int x = ColumnOfTime(FTime);
  // Drawn on the widget and not into the picture, so a moving time costs one image copy instead of
  // new samples and curves.
  p.fillRect(QRect(x, 0, 1, height()), TimeLineColor());
}

void TFlightProfileView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new style or font: the key differs at the next paint.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange ||
      event->type() == QEvent::FontChange)
    update();
}

void TFlightProfileView::ChooseTimeAt(int x) {
  // FTime is left alone here: the line moves once SetTime is called with the chosen time.
  if (FOnTimeChosen) FOnTimeChosen(TimeOfColumn(x));
}

void TFlightProfileView::mousePressEvent(QMouseEvent* event) {
  // Floor and not truncation, which would turn -0.5 into column 0 instead of -1.
  if (event->button() == Qt::LeftButton) ChooseTimeAt(int(std::floor(event->position().x())));
}

void TFlightProfileView::mouseMoveEvent(QMouseEvent* event) {
  // A move event carries no button of its own, so the held ones are tested. Qt keeps sending moves
  // during a drag beyond the widget, so x may lie outside the plot.
  if (event->buttons() & Qt::LeftButton) ChooseTimeAt(int(std::floor(event->position().x())));
}
