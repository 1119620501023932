#include "UndoCommands.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include "EditSteps.h"

namespace skylance::app {

namespace {

// The keys of every desktop: Ctrl+Z, and both Ctrl+Shift+Z and Ctrl+Y, with
// whatever else the platform calls undo and redo.
QList<QKeySequence> KeysOf(QKeySequence::StandardKey standard, std::initializer_list<QKeySequence> own) {
  QList<QKeySequence> keys(own);
  for (const QKeySequence& k : QKeySequence::keyBindings(standard))
    if (!keys.contains(k)) keys << k;
  return keys;
}

}  // namespace

UndoCommands::UndoCommands(Host& host, int32_t languageId, QWidget* window,
                           std::function<void(const QString&)> status, std::function<void(bool)> historyMoved)
    : QObject(window),
      host_(host),
      languageId_(languageId),
      status_(std::move(status)),
      historyMoved_(std::move(historyMoved)) {
  undo_ = new QAction(window);
  undo_->setObjectName(QStringLiteral("undoAction"));
  undo_->setShortcuts(KeysOf(QKeySequence::Undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}));
  redo_ = new QAction(window);
  redo_->setObjectName(QStringLiteral("redoAction"));
  redo_->setShortcuts(
      KeysOf(QKeySequence::Redo, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}));
  connect(undo_, &QAction::triggered, this, [this] { Undo(); });
  connect(redo_, &QAction::triggered, this, [this] { Redo(); });
  steps_ = new EditSteps([this] { CommitFinished(); }, this);
  Retranslate();
  Sync();
}

UndoCommands::~UndoCommands() = default;

bool UndoCommands::CommitFinished() {
  if (!steps_->CanCommitNow() || host_.IsShutDown()) return false;
  steps_->Settle();
  if (host_.CommitStep()) {
    Sync();
    if (historyMoved_) historyMoved_(true);
  }
  return true;
}

bool UndoCommands::Undo() {
  if (steps_->GestureUnderWay() || host_.IsShutDown()) return false;
  StepSummary what;
  steps_->Settle();
  if (!host_.Undo(&what)) {
    Sync();
    if (status_) status_(Text(Txt::NothingToUndo, languageId_));
    return false;
  }
  Sync();
  if (status_) status_(Describe(what, true));
  if (historyMoved_) historyMoved_(false);
  return true;
}

bool UndoCommands::Redo() {
  if (steps_->GestureUnderWay() || host_.IsShutDown()) return false;
  StepSummary what;
  steps_->Settle();
  if (!host_.Redo(&what)) {
    Sync();
    if (status_) status_(Text(Txt::NothingToRedo, languageId_));
    return false;
  }
  Sync();
  if (status_) status_(Describe(what, false));
  if (historyMoved_) historyMoved_(false);
  return true;
}

void UndoCommands::Restart() {
  steps_->Settle();
  Sync();
}

void UndoCommands::Sync() {
  undo_->setEnabled(host_.History().CanUndo());
  redo_->setEnabled(host_.History().CanRedo());
}

void UndoCommands::Retranslate() {
  undo_->setText(Text(Txt::EditUndo, languageId_));
  redo_->setText(Text(Txt::EditRedo, languageId_));
}

QString UndoCommands::Describe(const StepSummary& what, bool undone) const {
  if (what.What == StepSummary::ShellsMoved)
    return Text(undone ? Txt::UndoneShells : Txt::RedoneShells, languageId_).arg(what.Shells);
  return Text(undone ? Txt::UndoneShow : Txt::RedoneShow, languageId_);
}

}  // namespace skylance::app
