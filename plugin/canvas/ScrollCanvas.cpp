/*
 * Builds the scrollable view and translates both ways between the canvas's centre and zoom and the
 * positions of its bars. A canvas paint ends in UpdateScrollers, which writes the bars. A bar the
 * user moves ends in ScrollerScroll or ZoomScrollerChange, which write the canvas and paint it
 * again. FScrollerRebuildings and FScrollerChanging break that circle. Wheel, sign buttons and
 * Home take another path, through ZoomAbout or FitNow, and the bars catch up at the next paint.
 * CreateClass has to run before anything that uses the bars.
 */
#include "canvas/ScrollCanvas.h"

#include "canvas/ExtCanvasMath.h"
#include "canvas/ViewZoom.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <QVBoxLayout>

namespace {

constexpr int kStrip = 17;        // width of the vertical strip, height of the bottom one
constexpr int kZoomPanel = 185;   // width of the zoom bar's holder
constexpr int kFitMargin = 24;    // pixels left free around a fitted view
constexpr int kNotch = 120;       // eighths of a degree of one wheel notch

QFrame* MakePanel(QWidget* owner) {
  auto* panel = new QFrame(owner);
  panel->setFrameShape(QFrame::NoFrame);
  return panel;
}

}  // namespace

TScrollCanvas::TScrollCanvas(QWidget* owner) : QFrame(owner) { setFrameShape(QFrame::NoFrame); }

TScrollCanvas::~TScrollCanvas() {
  // The canvas's paint handler calls back into this view: cut it before the
  // children go.
  if (FCanvas) FCanvas->SetOnPaint(nullptr);
}

// The zoom limits and bar switches are set here again, so values given to the view before this
// call are lost; callers change them afterwards.
void TScrollCanvas::CreateClass(const TExtControlCanvasClass& canvasClass) {
  FScrollZoomX = FScrollZoomY = 1;
  FZoomMinX = FZoomMinY = 2;
  FZoomMaxX = FZoomMaxY = 100;
  FZoomScrollerX = FZoomScrollerY = true;

  FCanvas = canvasClass(this);
  FCanvas->SetOnPaint([this](TItemsCanvas*) { UpdateScrollers(); });

  FVPanel = MakePanel(this);
  FVPanel->setFixedWidth(kStrip);
  FVScroller = new TCustomScrollBar(FVPanel);
  FVScroller->SetKind(sbVertical);
  FVScroller->SetOnScroll([this](QObject* s, TScrollCode c, int32_t& p) { ScrollerScroll(s, c, p); });
  auto* vLayout = new QVBoxLayout(FVPanel);
  vLayout->setContentsMargins(0, 0, 0, 0);
  vLayout->addWidget(FVScroller);

  FHPanel = MakePanel(this);
  FHPanel->setFixedHeight(kStrip);
  FHScroller = new TCustomScrollBar(FHPanel);
  FHScroller->SetKind(sbHorizontal);
  FHScroller->SetOnScroll([this](QObject* s, TScrollCode c, int32_t& p) { ScrollerScroll(s, c, p); });

  // Comes after FHPanel, which is the zoom holder's parent, and before the bottom layout, which
  // takes FZoomPanel in.
  CreateZoomPanel();

  auto* hLayout = new QHBoxLayout(FHPanel);
  hLayout->setContentsMargins(0, 0, 0, 0);
  hLayout->setSpacing(0);
  hLayout->addWidget(FHScroller, 1);
  hLayout->addWidget(FZoomPanel);

  // The bottom strip spans the whole width, the vertical bar the height above it.
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FCanvas, 0, 0);
  layout->addWidget(FVPanel, 0, 1);
  layout->addWidget(FHPanel, 1, 0, 1, 2);

  // Both widgets are watched because either may hold the keyboard focus; a slider left to itself
  // would take Home as a jump to its minimum.
  FCanvas->installEventFilter(this);
  FZScroller->installEventFilter(this);
}

void TScrollCanvas::CreateZoomPanel() {
  FZoomPanel = MakePanel(FHPanel);
  FZoomPanel->setFixedWidth(kZoomPanel);
  FZScroller = new QSlider(Qt::Horizontal, FZoomPanel);
  FZScroller->setFixedHeight(kStrip);
  FZScroller->setToolTip(QStringLiteral("Масштаб"));
  FZScroller->setRange(1, 100);
  FZScroller->setValue(50);
  FZScroller->setTickPosition(QSlider::NoTicks);
  // Connected after the range and the first value are set, so that building the slider doesn't
  // already zoom and paint the canvas.
  QObject::connect(FZScroller, &QSlider::valueChanged, this, [this] { ZoomScrollerChange(FZScroller); });
  // The signs at the ends say which way the bar zooms and step it by a notch.
  const auto makeSign = [this](const char* name, const QString& sign, int delta) {
    auto* button = new QToolButton(FZoomPanel);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(sign);
    button->setAutoRaise(true);
    // A click on a sign leaves the keyboard focus where it was, so Home keeps working in the
    // canvas.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(kStrip, kStrip);
    QObject::connect(button, &QToolButton::clicked, this, [this, delta] { ZoomStep(delta); });
    return button;
  };
  FZoomOut = makeSign("ZoomOutButton", QString(QChar(0x2212)), -kNotch);
  FZoomIn = makeSign("ZoomInButton", QStringLiteral("+"), kNotch);
  auto* zLayout = new QHBoxLayout(FZoomPanel);
  zLayout->setContentsMargins(0, 0, 0, 0);
  zLayout->setSpacing(0);
  zLayout->addWidget(FZoomOut, 0, Qt::AlignTop);
  zLayout->addWidget(FZScroller, 1, Qt::AlignTop);
  zLayout->addWidget(FZoomIn, 0, Qt::AlignTop);
}

void TScrollCanvas::SetScroller(TCustomScrollBar* bar, double lo, double hi, double axisFactor, double scrollZoom,
                                double borderLo, double borderHi) {
  const TScrollerState state = ScrollerStateFor(lo, hi, axisFactor, scrollZoom, borderLo, borderHi);
  // Every paint comes here: a bar that stays as it is is not drawn again.
  if (bar->PageSize() == state.Page && bar->Position() == state.Position && bar->Min() == state.Min &&
      bar->Max() == state.Max)
    return;
  if (bar->PageSize() != state.Page) bar->SetPageSize(0);
  // Range and position in one step: a new range wholly beyond the old one
  // never passes through a maximum below the minimum.
  bar->SetParams(state.Position, state.Min, state.Max);
  bar->SetPageSize(state.Page);
  bar->update();
}

// While a bar is dragged this returns at once, since writing the bar would pull it from under the
// user. The rebuilding flag covers the slider too: its setValue emits valueChanged, and without
// the flag ZoomScrollerChange would snap the canvas zoom to one of the slider's whole positions
// and paint again from within a paint.
void TScrollCanvas::UpdateScrollers() {
  if (FScrollerChanging || !FCanvas) return;
  FScrollerRebuildings = true;
  const TRectF b = FCanvas->Bounds();
  const TPointF v = FCanvas->Vector();
  // isHidden asks only whether the panel itself was hidden, so the bars are also kept up to date
  // while the window is not yet on screen.
  if (!FHPanel->isHidden())
    SetScroller(FHScroller, b.Left, b.Right, v.X, FScrollZoomX, FCanvas->LeftBorder(), FCanvas->RightBorder());
  if (!FVPanel->isHidden())
    SetScroller(FVScroller, b.Top, b.Bottom, v.Y, FScrollZoomY, FCanvas->TopBorder(), FCanvas->BottomBorder());
  if (!FZoomPanel->isHidden()) UpdateZoomScroller();
  FScrollerRebuildings = false;
}

// The slider can show one zoom only: when both axes are switched on, X is computed last and wins.
// With neither on, the slider gets its own value back and nothing changes.
void TScrollCanvas::UpdateZoomScroller() {
  int32_t position = FZScroller->value();
  if (FZoomScrollerY)
    position = ZoomBarPosition(FCanvas->ZoomY(), FZoomMinY, FZoomMaxY, FZScroller->minimum(), FZScroller->maximum());
  if (FZoomScrollerX)
    position = ZoomBarPosition(FCanvas->ZoomX(), FZoomMinX, FZoomMaxX, FZScroller->minimum(), FZScroller->maximum());
  FZScroller->setValue(position);
}

// Works from the state at the start of the drag, not from the previous step, so rounding doesn't
// add up. With the bar at 100 when the drag starts, positions 130 and then 140 give offsets of 30
// and 40, both applied to the centre saved at 100.
void TScrollCanvas::ScrollerScroll(QObject* sender, TScrollCode scrollCode, int32_t& scrollPos) {
  if (FScrollerRebuildings) return;
  // The first step that is not an end opens the drag and saves both bars and the centre. An end
  // that arrives without a drag moves nothing and only paints.
  if (!FScrollerChanging && scrollCode != scEndScroll) {
    FLastScrollPosition = QPoint(FHScroller->Position(), FVScroller->Position());
    FLastCenter = FCanvas->Center();
    FScrollerChanging = true;
  }
  if (FScrollerChanging) {
    // The bar that did not send the event contributes zero; ScrolledCenter also gets the rotation,
    // as one bar may then move both world coordinates.
    FCurrentScrollPosition = QPoint(0, 0);
    if (sender == FHScroller) FCurrentScrollPosition.setX(scrollPos - FLastScrollPosition.x());
    if (sender == FVScroller) FCurrentScrollPosition.setY(scrollPos - FLastScrollPosition.y());
    const TPointF v = FCanvas->Vector();
    const QPointF center =
        ScrolledCenter(QPointF(FLastCenter.X, FLastCenter.Y), FCurrentScrollPosition, QPointF(v.X, v.Y),
                       FScrollZoomX, FScrollZoomY, FCanvas->Rotate());
    FCanvas->SetCenter({float(center.x()), float(center.y())});
  }
  if (scrollCode == scEndScroll) {
    // Cleared before the paint, because UpdateScrollers does nothing while it is set. The position
    // that paint gives the bar is then handed back through scrollPos, replacing the one the drag
    // ended on.
    FScrollerChanging = false;
    FCanvas->Paint();
    if (auto* bar = dynamic_cast<TCustomScrollBar*>(sender)) scrollPos = bar->Position();
  } else {
    FCanvas->Paint();
  }
  FCanvas->DoCanvasMoved();
}

void TScrollCanvas::ZoomScrollerChange(QObject*) {
  if (FScrollerRebuildings) return;
  const int32_t p = FZScroller->value(), mn = FZScroller->minimum(), mx = FZScroller->maximum();
  double zoom = 0;
  // The axes have their own limits, so one slider position may mean a different zoom on each. An
  // axis that is switched off, or whose conversion fails, keeps its zoom.
  if (FZoomScrollerX && ZoomOfBarPosition(p, mn, mx, FZoomMinX, FZoomMaxX, zoom)) FCanvas->SetZoomX(float(zoom));
  if (FZoomScrollerY && ZoomOfBarPosition(p, mn, mx, FZoomMinY, FZoomMaxY, zoom)) FCanvas->SetZoomY(float(zoom));
  FCanvas->Paint();
  FCanvas->DoCanvasZoomed();
}

// An axis without the zoom bar keeps its present zoom. The limits are put in order first, since
// std::clamp needs the lower one first and the setters accept them either way round.
void TScrollCanvas::ZoomAbout(TPointF pixel, double zoom, TZoomPaint paint) {
  if (!FCanvas) return;
  const double zoomX = FZoomScrollerX ? std::clamp(zoom, double(std::min(FZoomMinX, FZoomMaxX)),
                                                   double(std::max(FZoomMinX, FZoomMaxX)))
                                      : FCanvas->ZoomX();
  const double zoomY = FZoomScrollerY ? std::clamp(zoom, double(std::min(FZoomMinY, FZoomMaxY)),
                                                   double(std::max(FZoomMinY, FZoomMaxY)))
                                      : FCanvas->ZoomY();
  // The new centre is worked out from the transform as it still is, so this must precede the two
  // zoom changes; otherwise the point under the pixel would be looked up in the wrong view.
  FCanvas->SetCenter(CenterForZoomAbout(FCanvas->Transform(), pixel, zoomX, zoomY));
  FCanvas->SetZoomX(float(zoomX));
  FCanvas->SetZoomY(float(zoomY));
  if (paint == TZoomPaint::Quick)
    FCanvas->PaintQuick();
  else
    FCanvas->Paint();
  FCanvas->DoCanvasZoomed();
}

void TScrollCanvas::ZoomStep(int angleDelta) {
  if (FCanvas) ZoomStepAbout({float(FCanvas->width() / 2.0), float(FCanvas->height() / 2.0)}, angleDelta);
}

void TScrollCanvas::ZoomStepAbout(TPointF pixel, int angleDelta, TZoomPaint paint) {
  if (!FCanvas) return;
  // One axis supplies the starting zoom, X unless only Y is switched on. ZoomAbout then gives the
  // result to both switched-on axes, so zooms that differed become equal where their limits allow.
  const float zoom = FZoomScrollerX || !FZoomScrollerY ? FCanvas->ZoomX() : FCanvas->ZoomY();
  const float zoomMin = FZoomScrollerX ? FZoomMinX : FZoomMinY;
  const float zoomMax = FZoomScrollerX ? FZoomMaxX : FZoomMaxY;
  ZoomAbout(pixel, WheelZoom(zoom, angleDelta, zoomMin, zoomMax), paint);
}

std::vector<TPointF> TScrollCanvas::FitPoints() {
  std::vector<TPointF> points;
  // All four corners are listed because in a rotated view any of them may be the outermost; two
  // opposite ones would do only without rotation.
  const auto addCorners = [&points](const TRectF& r) {
    points.push_back({r.Left, r.Top});
    points.push_back({r.Right, r.Bottom});
    points.push_back({r.Left, r.Bottom});
    points.push_back({r.Right, r.Top});
  };
  if (!FCanvas) return points;
  // An all-zero rectangle counts as no world limits; adding it would drag the world origin into
  // the fit.
  if (!(FCanvas->Bounds() == TRectF{})) addCorners(FCanvas->Bounds());
  for (const auto& entry : FCanvas->Items()) {
    TControlCanvasItem* item = entry->AsControlItem();
    if (!item || !(item->Options() & cioCanSelected)) continue;
    // Bounds are refreshed before they are read, so that the fit doesn't use those of an earlier
    // state.
    item->UpdateBounds();
    addCorners(item->BoundsResult());
  }
  return points;
}

void TScrollCanvas::FitAll() {
  // A fit that finds no room stays pending, and eventFilter tries it again at the next resize or
  // show of the canvas.
  FFitPending = !FitNow();
}

bool TScrollCanvas::FitNow() {
  FFitted = false;
  if (!FCanvas || !FCanvas->isVisible() || FCanvas->width() <= 2 * kFitMargin ||
      FCanvas->height() <= 2 * kFitMargin)
    return false;
  TFitView fit;
  // Both axes get the same zoom, so it must satisfy both sets of limits: 2..100 on X and 5..50 on
  // Y leave 5..50. A switched-off axis sets no practical limit.
  const float zoomMin = std::max(FZoomScrollerX ? FZoomMinX : 0.f, FZoomScrollerY ? FZoomMinY : 0.f);
  const float zoomMax = std::min(FZoomScrollerX ? FZoomMaxX : 1e9f, FZoomScrollerY ? FZoomMaxY : 1e9f);
  // Without a usable fit the view stays as it is, yet the answer is true: there was room, so
  // waiting for another size would not help. FFitted stays false.
  if (!FitViewToPoints(FCanvas->Transform(), FitPoints(), kFitMargin, zoomMin, zoomMax, fit)) return true;
  FCanvas->SetZoomX(float(fit.Zoom));
  FCanvas->SetZoomY(float(fit.Zoom));
  FCanvas->SetCenter(fit.Center);
  FCanvas->Paint();
  FCanvas->DoCanvasZoomed();
  FFitted = true;
  // Read back from the canvas rather than taken from the fit, because eventFilter compares these
  // values for exact equality.
  FFitZoomX = FCanvas->ZoomX();
  FFitZoomY = FCanvas->ZoomY();
  FFitCenter = FCanvas->Center();
  return true;
}

bool TScrollCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FCanvas && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    if (delta != 0) {
      const QPointF at = wheel->position();
      // The frame at once; the plan painted anew when the wheel rests.
      ZoomStepAbout({float(at.x()), float(at.y())}, delta, TZoomPaint::Quick);
    }
    // The wheel event ends here even with no vertical movement, so neither the canvas nor a parent
    // scrolls on it.
    wheel->accept();
    return true;
  }
  if (watched == FCanvas && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
    // A view still as the fit left it follows its new size, as the window
    // settles into its dock.
    const bool stillFitted = FFitted && FCanvas->ZoomX() == FFitZoomX && FCanvas->ZoomY() == FFitZoomY &&
                             FCanvas->Center() == FFitCenter;
    // FitNow clears FFitted first, so a fitted view shrunk to 48 pixels or less becomes pending
    // and is fitted again once it grows.
    if (FFitPending || stillFitted) FFitPending = !FitNow();
  }
  if ((watched == FCanvas || watched == FZScroller) &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Accepting the ShortcutOverride makes Qt deliver Home as a key press instead of a shortcut;
    // only that press fits, so one stroke doesn't fit twice. The keypad modifier is masked out so
    // that Home on the number pad works too.
    if (key->key() == Qt::Key_Home && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      key->accept();
      if (event->type() == QEvent::KeyPress) FitAll();
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}
