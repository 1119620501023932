#pragma once
// THintWindow: a tool-tip-style window that shows a text wrapped to a width,
// placed by its owner (the selection frame's hints follow the mouse).

#include "utils/Geometry.h"

#include <QLabel>

class THintWindow : public QLabel {
 public:
  explicit THintWindow(QWidget* owner);

  // The screen rectangle (at the origin) that fits `text` wrapped at `maxWidth` pixels.
  TRect CalcHintRect(int32_t maxWidth, const QString& text) const;
  // Shows `text` in `rect` (screen coordinates).
  void ActivateHint(const TRect& rect, const QString& text);

 protected:
  // Hides the hint when a dialog opens anywhere in the program.
  bool eventFilter(QObject* watched, QEvent* event) override;
};
