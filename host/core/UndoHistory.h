#pragma once
// The undo history of the show: a QUndoStack of named steps, each holding the
// show's image before and after one finished edit, where the user stands
// among them, and which of them is the saved show (the stack's clean index).
//
// Image 0 is the show as it was opened (or as far back as the bounds let the
// history reach); step i leads from image i - 1 to image i. At most MaxSteps
// steps are kept, and the oldest go first while the images together (each
// shared part counted once) take more than MaxBytes; the image the user
// stands on always stays.
//
// Moving through the stack (undo, redo, a click in a history view) takes no
// image: the restore callback gets the image to put back, once per move
// however many steps it crossed.

#include <QString>
#include <QUndoStack>
#include <cstddef>
#include <functional>

#include "core/ShowImage.h"

namespace skylance {

struct UndoLimits {
  size_t MaxSteps = 200;
  size_t MaxBytes = size_t(256) * 1024 * 1024;
};

class UndoHistory {
 public:
  using RestoreFunction = std::function<void(const ShowImage& image, bool redo)>;

  explicit UndoHistory(UndoLimits limits = {});
  ~UndoHistory();
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;

  // Called when a move through the stack arrives at another image.
  void SetRestore(RestoreFunction restore) { restore_ = std::move(restore); }
  // For the Edit menu and a history view; steps are pushed through Push only.
  QUndoStack& Stack() { return stack_; }
  const QUndoStack& Stack() const { return stack_; }

  // No image at all: nothing is tracked (before a show is marked as opened).
  void Clear();
  bool IsTracking() const { return tracking_; }
  // The show as it is now becomes the only image, and the saved one.
  void Reset(ShowImage image);

  // The image the user stands on; null while not tracking.
  const ShowImage* Current() const { return tracking_ ? &current_ : nullptr; }
  // A finished edit: its image after the current one, under a name. The
  // steps that could be redone are dropped, and old steps past the bounds.
  void Push(ShowImage image, const QString& name);

  bool CanUndo() const { return tracking_ && stack_.canUndo(); }
  bool CanRedo() const { return tracking_ && stack_.canRedo(); }
  // Moves back or forward one step, putting its image back through the
  // restore callback; false, and no move, when there is no step that way.
  bool Undo();
  bool Redo();
  // The names of the steps the next undo or redo crosses.
  QString UndoName() const { return stack_.undoText(); }
  QString RedoName() const { return stack_.redoText(); }

  // The current image is the saved show; IsAtSaved until the user moves on.
  void MarkSaved();
  bool IsAtSaved() const { return tracking_ && stack_.isClean(); }

  size_t Steps() const { return size_t(stack_.count()); }
  size_t Position() const { return size_t(stack_.index()); }
  // Memory of the images, each part counted once.
  size_t Bytes() const;
  // Image 0 .. Steps().
  const ShowImage& ImageAt(size_t index) const;

 private:
  class Step;
  void Arrive(const ShowImage* image, bool redo) { arriving_ = image, arrivingRedo_ = redo; }
  void Arrived();
  void DropOldest();
  void KeepWithinBounds();

  UndoLimits limits_;
  QUndoStack stack_;
  RestoreFunction restore_;
  ShowImage current_;
  bool tracking_ = false;
  bool quiet_ = false;  // the stack is being built: steps put nothing back
  const ShowImage* arriving_ = nullptr;
  bool arrivingRedo_ = false;
};

}  // namespace skylance
