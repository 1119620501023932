#include "canvas/ScrollCanvas.h"

#include "canvas/ExtCanvasMath.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>

namespace {

constexpr int kStrip = 17;        // width of the vertical strip, height of the bottom one
constexpr int kZoomPanel = 185;   // width of the zoom bar's holder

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

  FZoomPanel = MakePanel(FHPanel);
  FZoomPanel->setFixedWidth(kZoomPanel);
  FZScroller = new QSlider(Qt::Horizontal, FZoomPanel);
  FZScroller->setFixedHeight(kStrip);
  FZScroller->setToolTip(QStringLiteral("Масштаб"));
  FZScroller->setRange(1, 100);
  FZScroller->setValue(50);
  FZScroller->setTickPosition(QSlider::NoTicks);
  QObject::connect(FZScroller, &QSlider::valueChanged, this, [this] { ZoomScrollerChange(FZScroller); });
  auto* zLayout = new QVBoxLayout(FZoomPanel);
  zLayout->setContentsMargins(0, 0, 0, 0);
  zLayout->addWidget(FZScroller, 0, Qt::AlignTop);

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

void TScrollCanvas::UpdateScrollers() {
  if (FScrollerChanging || !FCanvas) return;
  FScrollerRebuildings = true;
  const TRectF b = FCanvas->Bounds();
  const TPointF v = FCanvas->Vector();
  if (!FHPanel->isHidden())
    SetScroller(FHScroller, b.Left, b.Right, v.X, FScrollZoomX, FCanvas->LeftBorder(), FCanvas->RightBorder());
  if (!FVPanel->isHidden())
    SetScroller(FVScroller, b.Top, b.Bottom, v.Y, FScrollZoomY, FCanvas->TopBorder(), FCanvas->BottomBorder());
  if (!FZoomPanel->isHidden()) UpdateZoomScroller();
  FScrollerRebuildings = false;
}

void TScrollCanvas::UpdateZoomScroller() {
  int32_t position = FZScroller->value();
  if (FZoomScrollerY)
    position = ZoomBarPosition(FCanvas->ZoomY(), FZoomMinY, FZoomMaxY, FZScroller->minimum(), FZScroller->maximum());
  if (FZoomScrollerX)
    position = ZoomBarPosition(FCanvas->ZoomX(), FZoomMinX, FZoomMaxX, FZScroller->minimum(), FZScroller->maximum());
  FZScroller->setValue(position);
}

void TScrollCanvas::ScrollerScroll(QObject* sender, TScrollCode scrollCode, int32_t& scrollPos) {
  if (FScrollerRebuildings) return;
  if (!FScrollerChanging && scrollCode != scEndScroll) {
    FLastScrollPosition = QPoint(FHScroller->Position(), FVScroller->Position());
    FLastCenter = FCanvas->Center();
    FScrollerChanging = true;
  }
  if (FScrollerChanging) {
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
  if (FZoomScrollerX && ZoomOfBarPosition(p, mn, mx, FZoomMinX, FZoomMaxX, zoom)) FCanvas->SetZoomX(float(zoom));
  if (FZoomScrollerY && ZoomOfBarPosition(p, mn, mx, FZoomMinY, FZoomMaxY, zoom)) FCanvas->SetZoomY(float(zoom));
  FCanvas->Paint();
  FCanvas->DoCanvasZoomed();
}
