#include "EditSteps.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace skylance::app {

StepDecision DecideStep(StepInput input, bool pending, bool gestureUnderWay, bool inModal) {
  const bool finished = pending && !gestureUnderWay && !inModal;
  switch (input) {
    case StepInput::Press:
      // What came before is finished.
      return {finished, pending && !finished};
    case StepInput::Release:
      return {false, pending};
    case StepInput::ShowChanged:
      return {false, true};
    case StepInput::Idle:
      return {finished, pending && !finished};
  }
  return {false, pending};
}

namespace {

bool IsModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

}  // namespace

EditSteps::EditSteps(std::function<void()> commit, QObject* parent) : QObject(parent), commit_(std::move(commit)) {
  idle_.setSingleShot(true);
  idle_.setInterval(0);
  connect(&idle_, &QTimer::timeout, this, [this] { Apply(StepInput::Idle); });
  if (qApp) qApp->installEventFilter(this);
}

EditSteps::~EditSteps() {
  if (qApp) qApp->removeEventFilter(this);
}

void EditSteps::ShowChanged() { Apply(StepInput::ShowChanged); }

bool EditSteps::CanCommitNow() const {
  return !GestureUnderWay() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

void EditSteps::Apply(StepInput input) {
  const bool inModal = QApplication::activeModalWidget() || QApplication::activePopupWidget();
  const StepDecision decision = DecideStep(input, pending_, GestureUnderWay(), inModal);
  pending_ = decision.Pending;
  if (decision.Commit && commit_) commit_();
  if (pending_ && input != StepInput::Idle) idle_.start();
}

bool EditSteps::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // A press reaches the window and then each widget it passes through:
      // only the first delivery, with no button held yet, begins a gesture.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (held_ == Qt::NoButton) Apply(StepInput::Press);
      held_ = mouse->buttons() | mouse->button();
      break;
    }
    case QEvent::MouseButtonRelease: {
      held_ = static_cast<QMouseEvent*>(event)->buttons();
      Apply(StepInput::Release);
      break;
    }
    case QEvent::MouseMove:
      // A release that went elsewhere (a drag out of the window) is seen here.
      held_ = static_cast<QMouseEvent*>(event)->buttons();
      break;
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
      // A dialog opened by a press (a double click) takes the release: the
      // button held before it is up once it closes, and a key may undo.
      held_ = Qt::NoButton;
      break;
    case QEvent::KeyPress:
      if (!IsModifierKey(static_cast<QKeyEvent*>(event)->key())) Apply(StepInput::Press);
      break;
    case QEvent::KeyRelease:
      if (!IsModifierKey(static_cast<QKeyEvent*>(event)->key())) Apply(StepInput::Release);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace skylance::app
