// The undo history as a list of images: steps, the saved mark, the bounds
// of steps and memory, and parts shared between images counted once.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/UndoHistory.h"

using skylance::DataFile;
using skylance::ShowImage;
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
  std::vector<std::pair<const void*, bool>> putBack;  // the image's first part, redo
  h.SetRestore([&](const ShowImage& image, bool redo) { putBack.push_back({image.Sections[0].get(), redo}); });
  EXPECT_FALSE(h.Undo());
  EXPECT_FALSE(h.Redo());
  const ShowImage opened = Image(10), edited = Image(10);
  h.Reset(opened);
  EXPECT_FALSE(h.Undo());
  h.Push(edited, {});
  EXPECT_FALSE(h.Redo());
  EXPECT_TRUE(putBack.empty()) << "a push puts nothing back";
  EXPECT_TRUE(h.Undo());
  EXPECT_TRUE(h.Redo());
  const std::vector<std::pair<const void*, bool>> expected = {{opened.Sections[0].get(), false},
                                                              {edited.Sections[0].get(), true}};
  EXPECT_EQ(putBack, expected);
}

TEST(UndoHistoryTest, AJumpInTheStackPutsBackOnlyTheImageItArrivesAt) {
  // A click in a history view crosses several steps at once.
  UndoHistory h;
  std::vector<const void*> putBack;
  h.SetRestore([&](const ShowImage& image, bool) { putBack.push_back(image.Sections[0].get()); });
  h.Reset(Image(10));
  for (int i = 0; i < 4; ++i) h.Push(Image(10), QString("step %1").arg(i));
  const void* first = h.ImageAt(1).Sections[0].get();
  const void* last = h.ImageAt(4).Sections[0].get();
  h.Stack().setIndex(1);
  ASSERT_EQ(putBack.size(), 1u);
  EXPECT_EQ(putBack[0], first);
  EXPECT_TRUE(h.Current()->SameAs(h.ImageAt(1)));
  h.Stack().setIndex(4);
  ASSERT_EQ(putBack.size(), 2u);
  EXPECT_EQ(putBack[1], last);
  EXPECT_EQ(h.UndoName(), "step 3");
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

TEST(UndoHistoryTest, NamesBelongToTheirStepsAlsoAfterOldStepsWentForMemory) {
  UndoHistory h({200, 3500});  // three images of 1000 bytes fit
  h.Reset(Image(1000));
  h.Push(Image(1000), "one");
  h.Push(Image(1000), "two");
  EXPECT_EQ(h.UndoName(), "two");
  h.Undo();
  EXPECT_EQ(h.UndoName(), "one");
  EXPECT_EQ(h.RedoName(), "two");
  h.Redo();
  h.MarkSaved();
  h.Push(Image(1000), "three");  // "one" goes
  ASSERT_EQ(h.Steps(), 2u);
  EXPECT_EQ(h.Stack().text(0), "two");
  EXPECT_EQ(h.Stack().text(1), "three");
  h.Undo();
  EXPECT_TRUE(h.IsAtSaved()) << "the saved show stays where it was";
}

}  // namespace
