#pragma once
// TScrollCanvas: the ready-to-place view. A borderless panel hosting one
// extended canvas, a vertical scroll bar on the right, a horizontal one at the
// bottom and a zoom bar at the right end of the bottom strip. The bars follow
// the canvas at every paint (UpdateScrollers) and move or zoom it when the
// user operates them (ScrollerScroll, ZoomScrollerChange). Two flags keep the
// two directions from fighting: while the bars are rebuilt their events are
// ignored, and while the user drags a bar the paints leave the bars alone.

#include "canvas/CustomScrollBars.h"
#include "canvas/ExtControlCanvas.h"

#include <QFrame>

#include <vector>

class QSlider;
class QToolButton;

class TScrollCanvas : public QFrame {
 public:
  // Makes a view of class T with the canvas class T asks for (GetCanvasClass).
  template <class T, class... Args>
  static T* Create(QWidget* owner, Args&&... args) {
    T* view = new T(owner, std::forward<Args>(args)...);
    view->CreateClass(view->GetCanvasClass());
    return view;
  }
  // Makes a view of class T hosting a canvas of the given class.
  template <class T, class... Args>
  static T* CreateWithClass(QWidget* owner, const TExtControlCanvasClass& canvasClass, Args&&... args) {
    T* view = new T(owner, std::forward<Args>(args)...);
    view->CreateClass(canvasClass);
    return view;
  }

  ~TScrollCanvas() override;

  // Called at every canvas paint: sets the bars and the zoom bar from the
  // canvas's centre, zoom and limits, unless the user is dragging a bar.
  virtual void UpdateScrollers();
  // Called for every scroll step of either bar: moves the canvas centre by the
  // bar movement since the drag started; the end of the drag re-synchronises.
  virtual void ScrollerScroll(QObject* sender, TScrollCode scrollCode, int32_t& scrollPos);
  // Called when the zoom bar moves: sets the canvas zoom from its position.
  virtual void ZoomScrollerChange(QObject* sender);
  // Called once while the view is made: the class of the hosted canvas. Every
  // concrete view gives its own.
  virtual TExtControlCanvasClass GetCanvasClass() = 0;

  TExtControlCanvas* Canvas() const { return FCanvas; }
  TCustomScrollBar* VerticalScroller() const { return FVScroller; }
  TCustomScrollBar* HorizontalScroller() const { return FHScroller; }
  QFrame* VerticalScrollPanel() const { return FVPanel; }
  QFrame* HorizontalScrollPanel() const { return FHPanel; }
  QFrame* ZoomPanel() const { return FZoomPanel; }
  QSlider* ZoomScroller() const { return FZScroller; }

  float ScrollZoomX() const { return FScrollZoomX; }
  void SetScrollZoomX(float value) { FScrollZoomX = value; }
  float ScrollZoomY() const { return FScrollZoomY; }
  void SetScrollZoomY(float value) { FScrollZoomY = value; }
  float ZoomMinX() const { return FZoomMinX; }
  void SetZoomMinX(float value) { FZoomMinX = value; }
  float ZoomMaxX() const { return FZoomMaxX; }
  void SetZoomMaxX(float value) { FZoomMaxX = value; }
  float ZoomMinY() const { return FZoomMinY; }
  void SetZoomMinY(float value) { FZoomMinY = value; }
  float ZoomMaxY() const { return FZoomMaxY; }
  void SetZoomMaxY(float value) { FZoomMaxY = value; }
  bool ZoomScrollerX() const { return FZoomScrollerX; }
  void SetZoomScrollerX(bool value) { FZoomScrollerX = value; }
  bool ZoomScrollerY() const { return FZoomScrollerY; }
  void SetZoomScrollerY(bool value) { FZoomScrollerY = value; }

  // Zooms to `zoom` (kept within the zoom bar's limits) about the pixel
  // `pixel` of the canvas: the world point there stays put.
  // Quick: the frame at once is the last still image scaled (a wheel notch;
  // the whole paint follows when the wheel rests). Whole: painted whole now.
  enum class TZoomPaint { Whole, Quick };
  void ZoomAbout(TPointF pixel, double zoom, TZoomPaint paint = TZoomPaint::Whole);
  // Zooms by `angleDelta` eighths of a degree of a wheel (120 a notch) about
  // the pixel `pixel`, or about the middle of the view without one.
  void ZoomStep(int angleDelta);
  void ZoomStepAbout(TPointF pixel, int angleDelta, TZoomPaint paint = TZoomPaint::Whole);
  // Frames the world limits and every selectable item with a margin, at the
  // rotation the view has. Until the canvas is shown with a size, the fit
  // waits for it; while nobody zooms or pans, a resize fits again.
  void FitAll();
  // Called by FitAll: the world points the fit must show; the base gives the
  // corners of the limits and of every selectable item.
  virtual std::vector<TPointF> FitPoints();
  bool IsFitPending() const { return FFitPending; }
  QToolButton* ZoomOutButton() const { return FZoomOut; }
  QToolButton* ZoomInButton() const { return FZoomIn; }

  bool IsScrollerChanging() const { return FScrollerChanging; }
  bool IsScrollerRebuilding() const { return FScrollerRebuildings; }

 protected:
  // Only the panel: the canvas and the bars come with CreateClass.
  explicit TScrollCanvas(QWidget* owner);
  // Builds the canvas of the given class and the bars; called once by the factories.
  void CreateClass(const TExtControlCanvasClass& canvasClass);

  TExtControlCanvas* FCanvas = nullptr;
  TCustomScrollBar* FVScroller = nullptr;
  TCustomScrollBar* FHScroller = nullptr;
  QFrame* FVPanel = nullptr;
  QFrame* FHPanel = nullptr;
  bool FScrollerChanging = false;
  bool FScrollerRebuildings = false;
  QPoint FCurrentScrollPosition;
  QPoint FLastScrollPosition;
  TPointF FLastCenter;
  float FScrollZoomX = 1;
  float FScrollZoomY = 1;
  QFrame* FZoomPanel = nullptr;
  QSlider* FZScroller = nullptr;
  float FZoomMinX = 2;
  float FZoomMaxX = 100;
  float FZoomMinY = 2;
  float FZoomMaxY = 100;
  bool FZoomScrollerX = true;
  bool FZoomScrollerY = true;
  QToolButton* FZoomOut = nullptr;
  QToolButton* FZoomIn = nullptr;
  bool FFitPending = false;
  // The view a fit left, to tell whether it still stands at a resize.
  bool FFitted = false;
  float FFitZoomX = 0;
  float FFitZoomY = 0;
  TPointF FFitCenter;

  // The wheel zooms the canvas; Home fits all; a fit waiting for a size runs
  // at the canvas's first resize.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Fits at once; false while the canvas has no room for it.
  bool FitNow();
  void CreateZoomPanel();
  // One bar from the canvas: range and page first with a zero page, so that
  // the new range and position are never limited by the old page.
  static void SetScroller(TCustomScrollBar* bar, double lo, double hi, double axisFactor, double scrollZoom,
                          double borderLo, double borderHi);
  void UpdateZoomScroller();
};
