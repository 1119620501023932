/*
 * Measuring and showing are separate steps: the caller takes a size from CalcHintRect, moves that
 * rectangle to its screen position and hands it to ActivateHint.
 */
#include "canvas/ManualHint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace {
constexpr int kMargin = 3;
}

THintWindow::THintWindow(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
  setWordWrap(true);
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setPalette(QToolTip::palette());
  setFont(QToolTip::font());
  setAutoFillBackground(true);
  setMargin(kMargin);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Filtering on the application object lets eventFilter see other widgets' events; the
  // application must therefore exist before a hint is built.
  QCoreApplication::instance()->installEventFilter(this);
}

bool THintWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->isWindow() && widget->isModal()) hide();
  }
  return QLabel::eventFilter(watched, event);
}

TRect THintWindow::CalcHintRect(int32_t maxWidth, const QString& text) const {
  // With a frame width of 1, a maxWidth of 200 leaves 200 - 2 * (3 + 1) = 192 for text; the floor
  // of 1 keeps tiny widths positive.
  const int inner = std::max(maxWidth - 2 * (kMargin + frameWidth()), 1);
  // A single word wider than inner cannot wrap, so the result may exceed maxWidth.
  const QRect box = fontMetrics().boundingRect(QRect(0, 0, inner, 1 << 20),
                                               Qt::TextWordWrap | Qt::AlignLeft, text);
  const int extra = 2 * (kMargin + frameWidth());
  return {0, 0, box.width() + extra, box.height() + extra};
}

void THintWindow::ActivateHint(const TRect& rect, const QString& text) {
  setText(text);
  setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
  show();
}
