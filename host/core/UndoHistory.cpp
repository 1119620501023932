/*
 * Keeps finished edits as steps on a QUndoStack, each with the whole show before and after it.
 * Undo and Redo move the stack, the step reports its image through Arrive, and indexChanged then
 * runs Arrived, which makes that image current and calls restore_. While quiet_ is set the stack
 * can be filled or rebuilt without touching the project.
 */
#include "core/UndoHistory.h"

#include <QUndoCommand>
#include <unordered_set>
#include <vector>

namespace skylance {

// One finished edit: the show before and after it. Undo and redo only say
// where the stack arrives; the history puts the image back once the stack
// has stopped moving.
class UndoHistory::Step final : public QUndoCommand {
 public:
  Step(UndoHistory& history, ShowImage before, ShowImage after, const QString& name)
      : QUndoCommand(name), history_(history), before_(std::move(before)), after_(std::move(after)) {}

  void undo() override { history_.Arrive(&before_, false); }
  void redo() override { history_.Arrive(&after_, true); }

  const ShowImage& Before() const { return before_; }
  const ShowImage& After() const { return after_; }

 private:
  UndoHistory& history_;
  ShowImage before_;
  ShowImage after_;
};

UndoHistory::UndoHistory(UndoLimits limits) : limits_(limits) {
  // QUndoStack accepts a limit only while it is empty, so this comes before any push.
  stack_.setUndoLimit(int(limits_.MaxSteps));
  QObject::connect(&stack_, &QUndoStack::indexChanged, [this](int) { Arrived(); });
}

UndoHistory::~UndoHistory() {
  quiet_ = true;
  // Clearing emits indexChanged, which must not reach a history that is being destroyed.
  stack_.disconnect();
  stack_.clear();
}

void UndoHistory::Clear() {
  quiet_ = true;
  stack_.clear();
  quiet_ = false;
  // The pointer leads into a step that clear has just deleted.
  arriving_ = nullptr;
  current_ = {};
  tracking_ = false;
}

void UndoHistory::Reset(ShowImage image) {
  Clear();
  current_ = std::move(image);
  tracking_ = true;
}

void UndoHistory::Push(ShowImage image, const QString& name) {
  if (!tracking_) return Reset(std::move(image));
  quiet_ = true;
  // push calls redo at once, though the project already shows this image; quiet_ keeps that from
  // restoring it. The stack owns the step and deletes any undone steps above it.
  stack_.push(new Step(*this, current_, image, name));
  quiet_ = false;
  arriving_ = nullptr;
  current_ = std::move(image);
  KeepWithinBounds();
}

bool UndoHistory::Undo() {
  if (!CanUndo()) return false;
  stack_.undo();
  return true;
}

bool UndoHistory::Redo() {
  if (!CanRedo()) return false;
  stack_.redo();
  return true;
}

void UndoHistory::Arrived() {
  // Taken and cleared even when quiet, so that no pointer into a step is left for a later signal.
  const ShowImage* image = std::exchange(arriving_, nullptr);
  if (quiet_ || !image) return;
  current_ = *image;
  if (restore_) restore_(current_, arrivingRedo_);
}

void UndoHistory::MarkSaved() {
  if (tracking_) stack_.setClean();
}

// With n steps there are n + 1 images, so index runs from 0 to n: of three steps, ImageAt(3) is
// the After of command 2.
const ShowImage& UndoHistory::ImageAt(size_t index) const {
  if (index == 0) return stack_.count() > 0 ? static_cast<const Step*>(stack_.command(0))->Before() : current_;
  return static_cast<const Step*>(stack_.command(int(index) - 1))->After();
}

size_t UndoHistory::Bytes() const {
  std::unordered_set<const void*> seen;
  size_t bytes = 0;
  const auto count = [&](const ShowImage& image) {
    if (image.Site && seen.insert(image.Site.get()).second) bytes += PartBytes(*image.Site);
    if (image.Shells && seen.insert(image.Shells.get()).second) bytes += PartBytes(*image.Shells);
    for (const auto& section : image.Sections)
      if (section && seen.insert(section.get()).second) bytes += PartBytes(*section);
  };
  count(current_);
  for (int i = 0; i < stack_.count(); ++i) {
    const auto* step = static_cast<const Step*>(stack_.command(i));
    count(step->Before());
    count(step->After());
  }
  return bytes;
}

void UndoHistory::DropOldest() {
  // The stack lets go of its oldest steps only by their count: it is built
  // again without the first, standing where it stood, the saved show kept.
  struct Kept {
    QString name;
    ShowImage before, after;
  };
  std::vector<Kept> kept;
  for (int i = 1; i < stack_.count(); ++i) {
    const auto* step = static_cast<const Step*>(stack_.command(i));
    kept.push_back({step->text(), step->Before(), step->After()});
  }
  // Needs an index of at least 1, which KeepWithinBounds ensures. With five steps, index 5 and the
  // saved show at 2, four steps remain, the index becomes 4 and the saved show 1.
  const int index = stack_.index() - 1;
  const int clean = stack_.cleanIndex() - 1;  // -1: the saved show goes, or was gone
  quiet_ = true;
  stack_.clear();
  for (size_t i = 0; i < kept.size(); ++i) {
    if (int(i) == clean) stack_.setClean();
    stack_.push(new Step(*this, std::move(kept[i].before), std::move(kept[i].after), kept[i].name));
  }
  if (clean == int(kept.size())) stack_.setClean();
  // A freshly cleared stack counts as clean at index 0, which would pass off an unsaved show as
  // the saved one.
  if (clean < 0) stack_.resetClean();
  stack_.setIndex(index);
  quiet_ = false;
  arriving_ = nullptr;
}

// Measured again after each drop, since a step frees only parts no other image shares. At index 0
// it stops, so the current image may exceed the bound by itself.
void UndoHistory::KeepWithinBounds() {
  while (stack_.index() > 0 && Bytes() > limits_.MaxBytes) DropOldest();
}

}  // namespace skylance
