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
  // Docked windows float as windows of their own: the keys reach the history
  // from each of them. A text field with an undo of its own takes them first.
  undo_->setShortcutContext(Qt::ApplicationShortcut);
  redo_->setShortcutContext(Qt::ApplicationShortcut);
  connect(undo_, &QAction::triggered, this, [this] { Undo(); });
  connect(redo_, &QAction::triggered, this, [this] { Redo(); });
  steps_ = new EditSteps([this] { CommitFinished(); }, this);
  // A step made, undone, redone, or chosen in a history view.
  connect(&host_.History().Stack(), &QUndoStack::indexChanged, this, [this] {
    Sync();
    if (historyMoved_) historyMoved_(false);
  });
  Retranslate();
}

UndoCommands::~UndoCommands() = default;

bool UndoCommands::CommitFinished() {
  if (!steps_->CanCommitNow() || host_.IsShutDown()) return false;
  steps_->Settle();
  if (host_.CommitPending()) {
    // What the status line said of the last undo is over.
    if (status_) status_(QString());
    if (historyMoved_) historyMoved_(true);
  }
  return true;
}

bool UndoCommands::Undo() { return Move(false); }
bool UndoCommands::Redo() { return Move(true); }

bool UndoCommands::Move(bool redo) {
  if (steps_->GestureUnderWay() || host_.IsShutDown()) return false;
  steps_->Settle();
  QString name;
  if (!(redo ? host_.Redo(&name) : host_.Undo(&name))) {
    Sync();
    if (status_) status_(Text(redo ? Txt::NothingToRedo : Txt::NothingToUndo, languageId_));
    return false;
  }
  if (status_) status_(Text(redo ? Txt::RedoneStep : Txt::UndoneStep, languageId_).arg(name));
  return true;
}

void UndoCommands::Restart() {
  steps_->Settle();
  Sync();
}

void UndoCommands::Sync() {
  const UndoHistory& history = host_.History();
  undo_->setEnabled(history.CanUndo());
  redo_->setEnabled(history.CanRedo());
  // An ampersand of a name is shown, not taken for a mnemonic.
  const auto named = [this](Txt id, QString name) { return Text(id, languageId_).arg(name.replace('&', "&&")); };
  undo_->setText(history.CanUndo() ? named(Txt::EditUndoNamed, history.UndoName()) : Text(Txt::EditUndo, languageId_));
  redo_->setText(history.CanRedo() ? named(Txt::EditRedoNamed, history.RedoName()) : Text(Txt::EditRedo, languageId_));
}

void UndoCommands::Retranslate() { Sync(); }

}  // namespace skylance::app
