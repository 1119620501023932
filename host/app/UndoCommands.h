#pragma once
// The Edit menu's undo and redo: the two commands with their keys, named
// after the step they undo or redo and enabled only when there is one, the
// steps they work on (EditSteps says when an edit is finished), and the
// status text of what they did, which the next edit clears.

#include <QObject>
#include <functional>

#include "AppTexts.h"
#include "core/Host.h"

class QAction;
class QWidget;

namespace skylance::app {

class EditSteps;

class UndoCommands final : public QObject {
  Q_OBJECT
 public:
  // status: shows a text in the status line; an empty text takes back the
  // last one given, should it still stand there. historyMoved: after a step
  // was made (edited true), undone or redone; the window's asterisk follows.
  UndoCommands(Host& host, int32_t languageId, QWidget* window, std::function<void(const QString&)> status,
               std::function<void(bool edited)> historyMoved);
  ~UndoCommands() override;

  QAction* UndoAction() const { return undo_; }
  QAction* RedoAction() const { return redo_; }
  EditSteps& Steps() const { return *steps_; }

  // Makes a step of an edit that project-changed announced, when no gesture
  // is under way; false when nothing could be looked at (a gesture or a
  // dialog is under way).
  bool CommitFinished();
  // The commands; nothing while a mouse button is down on a half-done drag.
  bool Undo();
  bool Redo();
  // The history was started again (new show, opened show): nothing pending.
  void Restart();
  // Enables and names the commands as the history stands.
  void Sync();
  void Retranslate();

 private:
  bool Move(bool redo);

  Host& host_;
  int32_t languageId_;
  std::function<void(const QString&)> status_;
  std::function<void(bool edited)> historyMoved_;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
  EditSteps* steps_ = nullptr;
};

}  // namespace skylance::app
