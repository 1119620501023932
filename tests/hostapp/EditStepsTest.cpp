// Where one undo step ends and the next begins: the decision as a table.

#include <gtest/gtest.h>

#include "EditSteps.h"

using skylance::app::DecideStep;
using skylance::app::StepInput;

namespace {

// DecideStep gets all its state as arguments, so each row stands alone. In these rows a step is
// committed on Press or Idle, and just when an edit is pending with no gesture running and nothing
// modal open.
TEST(EditStepsTest, AStepIsCommittedWhenTheGestureIsOverAndNothingModalIsOpen) {
  struct Case {
    const char* what;
    StepInput input;
    // The state before the input; the two fields below are the expected decision.
    bool pending, gesture, modal;
    bool commit, pendingAfter;
  };
  // ShowChanged is the one input here that turns pending on, and a commit is the one thing that
  // clears it. An edit held back by a drag or dialog therefore stays pending until a later Press
  // or Idle.
  const Case cases[] = {
      {"a press ends the edit before it", StepInput::Press, true, false, false, true, false},
      {"a press after nothing commits nothing and expects nothing", StepInput::Press, false, false, false, false,
       false},
      {"a second button during a drag is the same gesture", StepInput::Press, true, true, false, false, true},
      {"a press in a dialog: its command is not through", StepInput::Press, true, false, true, false, true},
      {"a release after an edit waits for the event loop", StepInput::Release, true, false, false, false, true},
      {"a release that announced nothing (a selection) expects nothing", StepInput::Release, false, false, false,
       false, false},
      {"project-changed waits as well", StepInput::ShowChanged, false, true, false, false, true},
      {"back in the loop after an edit", StepInput::Idle, true, false, false, true, false},
      {"back in the loop mid-drag", StepInput::Idle, true, true, false, false, true},
      {"back in the loop under a dialog", StepInput::Idle, true, false, true, false, true},
      {"back in the loop with nothing done", StepInput::Idle, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    const auto d = DecideStep(c.input, c.pending, c.gesture, c.modal);
    EXPECT_EQ(d.Commit, c.commit) << c.what;
    EXPECT_EQ(d.Pending, c.pendingAfter) << c.what;
  }
}

}  // namespace
