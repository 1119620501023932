#pragma once
// Where one edit ends and the next begins, for the undo history.
//
// An edit says so: project-changed is raised (a plug-in names its step
// just before). A drag on a plan raises it at every step, a dialog while it
// is open, so a step is not an event but a gesture of the user: whatever
// was announced between one press (of a mouse button or a key) and the next
// is one step, and so is whatever arrived while a mouse button was held or a
// dialog was open. It is committed (its image taken and compared) when
// control is back in the event loop with no button held and no dialog or
// menu open, or at the latest when the next gesture begins. A gesture that
// announced nothing (a selection, a click on an empty plan) takes no image.
// Moving the time line (playing, scrubbing) changes no image, so it never
// makes a step.

#include <QObject>
#include <QTimer>
#include <functional>

namespace skylance::app {

// What the user (or a plug-in) just did, as far as steps care.
enum class StepInput {
  Press,        // a mouse button or a key went down: a gesture begins
  Release,      // a mouse button or a key came up
  ShowChanged,  // project-changed was raised
  Idle,         // control is back in the event loop
};

struct StepDecision {
  bool Commit = false;   // take the image now (before the input is delivered)
  bool Pending = false;  // something may have changed since the last commit
};

// gestureUnderWay: a mouse button was held before this input. inModal: a
// dialog or a popup menu is open, so the command that opened it has not
// finished yet.
StepDecision DecideStep(StepInput input, bool pending, bool gestureUnderWay, bool inModal);

// Watches the application's input and commits finished steps through the
// callback.
class EditSteps final : public QObject {
  Q_OBJECT
 public:
  // Installs itself as an event filter of the application.
  EditSteps(std::function<void()> commit, QObject* parent = nullptr);
  ~EditSteps() override;

  // The project-changed event was raised.
  void ShowChanged();
  // A mouse button is down: an edit on a plan may be half done.
  bool GestureUnderWay() const { return held_ != Qt::NoButton; }
  // Nothing is half done: the show may be looked at and put back.
  bool CanCommitNow() const;
  bool IsPending() const { return pending_; }
  // Forgets what is pending (after a load, a new show or an undo).
  void Settle() { pending_ = false; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply(StepInput input);

  std::function<void()> commit_;
  QTimer idle_;
  Qt::MouseButtons held_ = Qt::NoButton;
  bool pending_ = false;
};

}  // namespace skylance::app
