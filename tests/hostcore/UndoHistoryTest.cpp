// The undo history as a list of images: steps, the saved mark, the bounds
// of steps and memory, and parts shared between images counted once.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/UndoHistory.h"

using skylance::DataFile;
using skylance::ShowImage;
using skylance::StepSummary;
using skylance::UndoHistory;
using skylance::UndoLimits;

namespace {

// An image whose only part is a data section of the given size: images
// differ by their parts' identity, and memory is the section's bytes.
ShowImage Image(size_t bytes, const std::u16string& name = u"S") {
  ShowImage image;
  image.Sections.push_back(std::make_shared<const DataFile::SectionBytes>(DataFile::SectionBytes{name, std::string(bytes, 'x')}));
  return image;
}

// Runs a script of commands on a history and returns, after each, the
// position, the step count, whether undo and redo are possible and whether
// the history stands on the saved image: "p/s u r *".
std::string State(const UndoHistory& h) {
  return std::to_string(h.Position()) + "/" + std::to_string(h.Steps()) + (h.CanUndo() ? " u" : " -") +
         (h.CanRedo() ? "r" : "-") + (h.IsAtSaved() ? "*" : "");
}

std::vector<std::string> RunScript(const std::string& script, UndoLimits limits = {}) {
  UndoHistory h(limits);
  std::vector<std::string> states;
  for (char c : script) {
    switch (c) {
      case 'R': h.Reset(Image(10)); break;     // opened
      case 'e': h.Push(Image(10), {}); break;  // an edit
      case 'u': h.Undo(); break;
      case 'r': h.Redo(); break;
      case 's': h.MarkSaved(); break;
      case 'c': h.Clear(); break;
    }
    states.push_back(State(h));
  }
  return states;
}

TEST(UndoHistoryTest, StepsUndoRedoAndTheSavedMarkFollowTheCommands) {
  struct Case {
    const char* script;
    std::vector<std::string> states;
  };
  const Case cases[] = {
      // Nothing tracked before an image: no undo, no saved show.
      {"uc", {"0/0 --", "0/0 --"}},
      // Opened, two edits, back to the opened show (saved), forward again.
      {"Reeuur", {"0/0 --*", "1/1 u-", "2/2 u-", "1/2 ur", "0/2 -r*", "1/2 ur"}},
      // Undo and redo stop at the ends.
      {"Reuuurr", {"0/0 --*", "1/1 u-", "0/1 -r*", "0/1 -r*", "0/1 -r*", "1/1 u-", "1/1 u-"}},
      // A new edit after an undo drops the redo steps.
      {"Reeue", {"0/0 --*", "1/1 u-", "2/2 u-", "1/2 ur", "2/2 u-"}},
      // Saved after two edits: undoing past the save leaves it, redo comes back.
      {"Reesuur", {"0/0 --*", "1/1 u-", "2/2 u-", "2/2 u-*", "1/2 ur", "0/2 -r", "1/2 ur"}},
      // The saved show was a redo step: a new edit loses it for good.
      {"Reesuue", {"0/0 --*", "1/1 u-", "2/2 u-", "2/2 u-*", "1/2 ur", "0/2 -r", "1/1 u-"}},
      // A cleared history tracks nothing until it is reset.
      {"ReecR", {"0/0 --*", "1/1 u-", "2/2 u-", "0/0 --", "0/0 --*"}},
  };
  for (const Case& c : cases) EXPECT_EQ(RunScript(c.script), c.states) << c.script;
  // With no step that way there is no image to put back, tracked or not.
  UndoHistory h;
  EXPECT_EQ(h.Undo(), nullptr);
  EXPECT_EQ(h.Redo(), nullptr);
  h.Reset(Image(10));
  EXPECT_EQ(h.Undo(), nullptr);
  h.Push(Image(10), {});
  EXPECT_EQ(h.Redo(), nullptr);
  EXPECT_EQ(h.Undo(), &h.ImageAt(0));
}

TEST(UndoHistoryTest, TheTwoHundredAndFirstStepDropsTheFirst) {
  UndoHistory h;
  h.Reset(Image(10));
  std::vector<ShowImage> pushed;
  for (int i = 0; i < 201; ++i) {
    pushed.push_back(Image(10));
    h.Push(pushed.back(), {});
  }
  EXPECT_EQ(h.Steps(), 200u);
  EXPECT_FALSE(h.IsAtSaved());
  int undone = 0;
  while (h.CanUndo()) {
    h.Undo();
    ++undone;
  }
  EXPECT_EQ(undone, 200);
  // The oldest image left is the show after the first edit; the opened
  // (saved) show is gone, so nothing in the history is the saved one.
  EXPECT_TRUE(h.Current()->SameAs(pushed[0]));
  EXPECT_FALSE(h.IsAtSaved());
}

TEST(UndoHistoryTest, OldStepsGoWhileTheImagesPassTheMemoryBound) {
  struct Case {
    size_t maxBytes;
    int edits;
    size_t steps;  // left after the edits
  };
  // Each image takes a little more than 1000 bytes.
  const Case cases[] = {
      {100000, 5, 5},  // all fit
      {3500, 5, 2},    // three images fit: two steps
      {500, 5, 0},     // not even one: the current image stays alone
  };
  for (const Case& c : cases) {
    UndoHistory h({200, c.maxBytes});
    h.Reset(Image(1000));
    for (int i = 0; i < c.edits; ++i) h.Push(Image(1000), {});
    EXPECT_EQ(h.Steps(), c.steps) << c.maxBytes;
    EXPECT_EQ(h.Position(), c.steps) << "the current image is always the newest";
    if (c.steps > 0) {
      EXPECT_LE(h.Bytes(), c.maxBytes);
    }
  }
}

TEST(UndoHistoryTest, APartSharedByImagesIsCountedOnce) {
  const ShowImage big = Image(100000);
  ShowImage withSmall = big;
  withSmall.Sections.push_back(std::make_shared<const DataFile::SectionBytes>(DataFile::SectionBytes{u"T", "y"}));
  UndoHistory h;
  h.Reset(big);
  const size_t one = h.Bytes();
  for (int i = 0; i < 50; ++i) h.Push(i % 2 ? big : withSmall, {});
  EXPECT_LT(h.Bytes(), one + 1000) << "fifty images sharing one section of 100 kB";
}

TEST(UndoHistoryTest, SummariesBelongToTheirSteps) {
  UndoHistory h;
  h.Reset(Image(1));
  h.Push(Image(1), {StepSummary::ShellsMoved, 3});
  h.Push(Image(1), {StepSummary::ShowChanged, 0});
  EXPECT_EQ(h.UndoSummary().What, StepSummary::ShowChanged);
  h.Undo();
  EXPECT_EQ(h.UndoSummary().What, StepSummary::ShellsMoved);
  EXPECT_EQ(h.UndoSummary().Shells, 3);
  EXPECT_EQ(h.RedoSummary().What, StepSummary::ShowChanged);
}

}  // namespace
