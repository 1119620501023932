#pragma once
// TPaintBox: a plain drawing surface whose owner paints it and handles its
// mouse through callbacks. The owner renders a frame into Image and calls
// Repaint; the paint event asks the owner for a fresh frame (OnPaint) and
// shows the image. Moves arrive with or without a button held.

#include <QImage>
#include <QWidget>

#include <functional>

class TPaintBox : public QWidget {
 public:
  using TPaintHandler = std::function<void()>;
  using TPointHandler = std::function<void(int32_t x, int32_t y)>;
  using TLeaveHandler = std::function<void()>;

  explicit TPaintBox(QWidget* parent);

  // The frame shown; the owner draws into it (sized to the box by the owner).
  QImage& Image() { return FImage; }
  const QImage& Image() const { return FImage; }
  // Shows the image now (when the box is visible).
  void Repaint();

  // Called by the paint event before the image is shown.
  void SetOnPaint(TPaintHandler handler) { FOnPaint = std::move(handler); }
  // Called for a press of any button, in box pixels.
  void SetOnMouseDown(TPointHandler handler) { FOnMouseDown = std::move(handler); }
  void SetOnMouseMove(TPointHandler handler) { FOnMouseMove = std::move(handler); }
  void SetOnMouseUp(TPointHandler handler) { FOnMouseUp = std::move(handler); }
  // Called for a double click of any button, in box pixels.
  void SetOnDoubleClick(TPointHandler handler) { FOnDoubleClick = std::move(handler); }
  // Called when the mouse leaves the box.
  void SetOnMouseLeave(TLeaveHandler handler) { FOnMouseLeave = std::move(handler); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QImage FImage;
  TPaintHandler FOnPaint;
  TPointHandler FOnMouseDown;
  TPointHandler FOnMouseMove;
  TPointHandler FOnMouseUp;
  TPointHandler FOnDoubleClick;
  TLeaveHandler FOnMouseLeave;
};
