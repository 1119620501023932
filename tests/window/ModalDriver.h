#pragma once
// Drives the modal dialogs a command opens: the answer runs once the dialog is
// the active modal widget. A dialog that never shows up fails the test, and
// whatever is modal then is closed, so that no test blocks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

template <class Dialog>
void OnNextModal(std::function<void(Dialog*)> answer, int timeoutMs = 5000) {
  auto* timer = new QTimer();
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, answer, timeoutMs] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = dynamic_cast<Dialog*>(modal);
    if (dialog && dialog->isVisible()) {
      timer->stop();
      timer->deleteLater();
      answer(dialog);
      return;
    }
    if (clock->elapsed() < timeoutMs) return;
    timer->stop();
    timer->deleteLater();
    ADD_FAILURE() << "the expected dialog did not show";
    if (modal) modal->close();
  });
  timer->start();
}
