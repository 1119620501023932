#include "core/UndoHistory.h"

#include <unordered_set>

namespace skylance {

void UndoHistory::Clear() {
  images_.clear();
  summaries_.clear();
  current_ = 0;
  saved_ = NoImage;
}

void UndoHistory::Reset(ShowImage image) {
  Clear();
  images_.push_back(std::move(image));
  summaries_.push_back({});
  saved_ = 0;
}

void UndoHistory::Push(ShowImage image, StepSummary summary) {
  if (!IsTracking()) return Reset(std::move(image));
  images_.resize(current_ + 1);
  summaries_.resize(current_ + 1);
  if (saved_ != NoImage && saved_ > current_) saved_ = NoImage;  // the saved show was a redo step
  images_.push_back(std::move(image));
  summaries_.push_back(summary);
  ++current_;
  KeepWithinBounds();
}

void UndoHistory::ReplaceCurrent(ShowImage image) {
  if (IsTracking()) images_[current_] = std::move(image);
}

const ShowImage* UndoHistory::Undo() {
  if (!CanUndo()) return nullptr;
  return &images_[--current_];
}

const ShowImage* UndoHistory::Redo() {
  if (!CanRedo()) return nullptr;
  return &images_[++current_];
}

void UndoHistory::MarkSaved() {
  if (IsTracking()) saved_ = current_;
}

size_t UndoHistory::Bytes() const {
  std::unordered_set<const void*> seen;
  size_t bytes = 0;
  for (const ShowImage& image : images_) {
    if (image.Site && seen.insert(image.Site.get()).second) bytes += PartBytes(*image.Site);
    if (image.Shells && seen.insert(image.Shells.get()).second) bytes += PartBytes(*image.Shells);
    for (const auto& section : image.Sections)
      if (section && seen.insert(section.get()).second) bytes += PartBytes(*section);
  }
  return bytes;
}

void UndoHistory::DropOldest() {
  images_.erase(images_.begin());
  summaries_.erase(summaries_.begin());
  summaries_.front() = {};
  --current_;
  if (saved_ == 0)
    saved_ = NoImage;
  else if (saved_ != NoImage)
    --saved_;
}

void UndoHistory::KeepWithinBounds() {
  while (Steps() > limits_.MaxSteps && current_ > 0) DropOldest();
  while (current_ > 0 && Bytes() > limits_.MaxBytes) DropOldest();
}

}  // namespace skylance
