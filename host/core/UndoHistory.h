#pragma once
// The undo history of the show: the images after each finished edit, where
// the user stands among them, and which of them is the saved show.
//
// Image 0 is the show as it was opened (or as far back as the bounds let the
// history reach); step i leads from image i - 1 to image i. At most MaxSteps
// steps are kept, and the oldest go first while the images together (each
// shared part counted once) take more than MaxBytes; the image the user
// stands on always stays.

#include <cstddef>
#include <vector>

#include "core/ShowImage.h"

namespace skylance {

struct UndoLimits {
  size_t MaxSteps = 200;
  size_t MaxBytes = size_t(256) * 1024 * 1024;
};

class UndoHistory {
 public:
  explicit UndoHistory(UndoLimits limits = {}) : limits_(limits) {}

  // No image at all: nothing is tracked (before a show is marked as opened).
  void Clear();
  bool IsTracking() const { return !images_.empty(); }
  // The show as it is now becomes the only image, and the saved one.
  void Reset(ShowImage image);

  // The image the user stands on; null while not tracking.
  const ShowImage* Current() const { return IsTracking() ? &images_[current_] : nullptr; }
  // A finished edit: its image after the current one. The steps that could
  // be redone are dropped, and old steps past the bounds.
  void Push(ShowImage image, StepSummary summary);
  // The current image as the show reads back after it was put back (the
  // plug-ins may hold it in another, equal form): no new step.
  void ReplaceCurrent(ShowImage image);

  bool CanUndo() const { return IsTracking() && current_ > 0; }
  bool CanRedo() const { return IsTracking() && current_ + 1 < images_.size(); }
  // Moves back or forward one step and gives the image to put back; null,
  // and no move, when there is no step that way.
  const ShowImage* Undo();
  const ShowImage* Redo();
  // What the next undo or redo changes back or again.
  StepSummary UndoSummary() const { return summaries_[current_]; }
  StepSummary RedoSummary() const { return summaries_[current_ + 1]; }

  // The current image is the saved show; IsAtSaved until the user moves on.
  void MarkSaved();
  bool IsAtSaved() const { return IsTracking() && saved_ == current_; }

  size_t Steps() const { return images_.empty() ? 0 : images_.size() - 1; }
  size_t Position() const { return current_; }
  // Memory of the images, each part counted once.
  size_t Bytes() const;
  const ShowImage& ImageAt(size_t index) const { return images_[index]; }

 private:
  static constexpr size_t NoImage = size_t(-1);
  void DropOldest();
  void KeepWithinBounds();

  UndoLimits limits_;
  std::vector<ShowImage> images_;
  std::vector<StepSummary> summaries_;  // summaries_[i]: the step into image i (0 unused)
  size_t current_ = 0;
  size_t saved_ = NoImage;
};

}  // namespace skylance
