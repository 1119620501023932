/*
 * Builds the main window around a Host and keeps its menus, docks, status line and title in step
 * with the show. The constructor creates the widgets, then gives the host callbacks and event
 * subscriptions through which changes come back; the destructor withdraws them. Show events
 * schedule a repaint and a table rebuild, and project-changed also leaves an undo step pending.
 * modified_ mirrors the host's modified state and drives the title's asterisk and the question
 * MaybeSave asks before the menu commands or a close drop a show. Dock layout and geometry are
 * written on an accepted close and read back by separate restore calls.
 */
#include "MainWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QUndoView>
#include <QFileDialog>
#include <QFileInfo>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "AppTexts.h"
#include "DockLayout.h"
#include "EditSteps.h"
#include "PreviewView.h"
#include "SettingsDialog.h"
#include "ShowPropertiesDialog.h"
#include "ShellTableModel.h"
#include "TimeLinePanel.h"
#include "UndoCommands.h"
#include "UserSettings.h"
#include "WindowFit.h"
#include "core/IniSettings.h"
#include "host/EventsConst.h"

namespace skylance::app {

namespace {

// Red sits in the lowest byte, then green, then blue; the top byte is dropped. 0x00FF8000 gives
// red 0, green 128, blue 255.
QColor ToQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Plug-in windows become docks of the main window, shown from the start.
class DockContainerFactory final : public ContainerFactory {
 public:
  explicit DockContainerFactory(MainWindow* window) : window_(window) {}

  // The id becomes the container's object name, which DockFor later searches by, so it is set
  // before the dock is made. Until AddPluginDock puts the container into a dock it has no parent,
  // so the failure branch has to delete it itself.
  QWidget* CreateContainer(const QString& id) override {
    auto* container = new QWidget;
    container->setObjectName(id);
    // Room for a plug-in's lists; its plan takes what the dock gives beyond.
    container->setMinimumSize(280, 220);
    if (!window_->AddPluginDock(id, container)) {
      delete container;
      return nullptr;
    }
    return container;
  }
  void ShowContainer(QWidget* container) override {
    if (QDockWidget* dock = DockOf(container)) {
      dock->show();
      // show() alone may leave the dock behind another one tabbed with it; raise() brings its tab
      // to the front.
      dock->raise();
    } else {
      container->show();
    }
  }
  // isVisible() takes the ancestors into account, so a container whose dock was closed counts as
  // hidden though it was not hidden itself.
  bool IsContainerVisible(QWidget* container) override { return container->isVisible(); }
  void SetContainerCaption(QWidget* container, const QString& caption) override {
    if (QDockWidget* dock = DockOf(container)) {
      dock->setWindowTitle(caption);
      dock->toggleViewAction()->setText(caption);
    }
  }

 private:
  // QDockWidget::setWidget makes the dock the parent of its widget, so the dock is found without a
  // table of its own. The result is null for a container that has no parent or whose parent is no
  // dock; the callers test for that.
  static QDockWidget* DockOf(QWidget* container) { return qobject_cast<QDockWidget*>(container->parentWidget()); }
  MainWindow* window_;
};

// The status line shows the start of a long message and its whole text as a
// tool tip, instead of widening the window.
class StatusLine final : public QLabel {
 public:
  explicit StatusLine(QWidget* parent) : QLabel(parent) {
    // Ignored takes the text's width out of the layout, both as a wish and as a minimum. The 50
    // pixels below then keep the line from being squeezed to nothing.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(50);
  }
  // The whole text is kept apart from the label's own, which holds just the shortened line: when
  // the window grows, Elide needs the original to show more of it.
  void SetFullText(const QString& text) {
    full_ = text;
    setToolTip(full_);
    Elide();
  }
  QString FullText() const { return full_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    Elide();
  }

 private:
  // Line breaks become spaces because the status line is one line high; the tool tip keeps them.
  // It may run inside resizeEvent, as the new text has no say in the label's width and so causes
  // no further resize. The lower bound of 0 covers a label narrower than its margins.
  void Elide() {
    QString line = full_;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setText(fontMetrics().elidedText(line, Qt::ElideRight, std::max(0, contentsRect().width())));
  }
  QString full_;
};

// Tells whether a space typed in this widget is text, so that the play shortcut leaves it alone. A
// combo box that cannot be edited gives false, as does null, when no widget has the focus.
bool IsTextField(QWidget* w) {
  if (!w) return false;
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
      qobject_cast<QAbstractSpinBox*>(w))
    return true;
  auto* combo = qobject_cast<QComboBox*>(w);
  return combo && combo->isEditable();
}

// An unchecked cast: it holds because the constructor makes statusLabel_ a StatusLine. StatusLine
// has no Q_OBJECT, so qobject_cast could not tell it from a plain QLabel; whoever assigns another
// label there must change this too.
StatusLine* AsStatusLine(QLabel* label) { return static_cast<StatusLine*>(label); }

}  // namespace

// The order of the steps matters. BuildMenus needs both docks for their toggle actions and styles_
// for the style menu; it creates undo_ and viewMenu_, which the project-changed handler and
// AddPluginDock use, so the factory and the subscriptions come after it. Menus and docks have no
// captions until Retranslate runs near the end.
MainWindow::MainWindow(Host& host, int32_t languageId, QWidget* parent)
    : QMainWindow(parent), host_(host), languageId_(languageId) {
  setObjectName(QStringLiteral("mainWindow"));
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  setDockNestingEnabled(true);
  // Plug-in windows on the right take the whole height: their plans need it
  // more than the shell table below the preview.
  setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
  setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);

  // Central area: the preview above the time line.
  auto* central = new QWidget(this);
  central->setMinimumSize(300, 200);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  preview_ = new PreviewView(host_, languageId_, central);
  timeLine_ = new TimeLinePanel(host_, languageId_, central);
  // The stretch of 1 gives spare height to the preview; the time line has none and keeps to the
  // height it asks for.
  layout->addWidget(preview_, 1);
  layout->addWidget(timeLine_);
  setCentralWidget(central);

  // The shell table follows the editor selection and sets it.
  shellDock_ = new QDockWidget(this);
  shellDock_->setObjectName(QStringLiteral("shellsDock"));
  shellTable_ = new QTreeView(shellDock_);
  shellTable_->setObjectName(QStringLiteral("shellTable"));
  shellRows_ = new ShellTableModel(host_.project(), languageId_, shellTable_);
  shellTable_->setModel(shellRows_);
  shellTable_->setRootIsDecorated(false);
  shellTable_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  shellTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
  shellTable_->setAlternatingRowColors(true);
  shellTable_->setUniformRowHeights(true);
  // The model column takes the spare width instead, through Stretch below. With this left on, the
  // last column would stretch as well.
  shellTable_->header()->setStretchLastSection(false);
  // Columns fit the rows on screen, not every row of a large show.
  shellTable_->header()->setResizeContentsPrecision(0);
  shellTable_->header()->setSectionResizeMode(ShellColumnModel, QHeaderView::Stretch);
  for (int c = ShellColumnX; c < ShellColumnCount; ++c)
    shellTable_->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  shellDock_->setWidget(shellTable_);
  addDockWidget(Qt::BottomDockWidgetArea, shellDock_);
  // Connected after setModel, which gives the view a new selection model; a connection made
  // earlier would hang on the old one.
  connect(shellTable_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &MainWindow::OnShellTableSelection);

  // The steps of the undo history, by name; a click on one goes there.
  historyDock_ = new QDockWidget(this);
  historyDock_->setObjectName(QStringLiteral("historyDock"));
  historyView_ = new QUndoView(&host_.History().Stack(), historyDock_);
  historyView_->setObjectName(QStringLiteral("historyView"));
  historyDock_->setWidget(historyView_);
  addDockWidget(Qt::RightDockWidgetArea, historyDock_);
  // Hidden at the start; its toggle action in the view menu brings it up, and a restored dock
  // layout may do so too.
  historyDock_->hide();

  statusLabel_ = new StatusLine(this);
  statusLabel_->setObjectName(QStringLiteral("statusLine"));
  statusBar()->addWidget(statusLabel_, 1);

  // The path is joined without a separator, so RootFolder() has to end with one.
  styles_ = FindStyles(host_.RootFolder() + QStringLiteral("styles"));
  BuildMenus();

  host_.windows().SetContainerFactory(std::make_unique<DockContainerFactory>(this));
  host_.windows().SetCommandsChangedCallback([this] { RebuildPluginsMenu(); });
  host_.SetCameraChangedCallback([this] { preview_->ScheduleUpdate(); });
  host_.SetOverlaysChangedCallback([this] { preview_->ScheduleUpdate(); });
  host_.SetShowLengthCallback([this] { timeLine_->SetShowLength(host_.ShowLength()); });
  host_.SetPlayRangeHandler([this](int32_t from, int32_t to) { timeLine_->PlayRange(from, to); });
  timeLine_->SetShowLength(host_.ShowLength());

  // Both only schedule: the preview paints and the table is rebuilt once the
  // events of this turn of the event loop are through.
  auto refresh = [this](const TGUID&, void*) {
    preview_->ScheduleUpdate();
    ScheduleShellTableRefresh();
  };
  EventManager& events = host_.events();
  subscriptions_.push_back(events.SubscribeHost(evProjectClear, [this, refresh](const TGUID& id, void* data) {
    refresh(id, data);
    SyncEditModeAction();
  }));
  // A loaded show may bring its own edit mode, time format and file name, so the controls that
  // mirror them are read again here, whoever started the load.
  subscriptions_.push_back(events.SubscribeHost(evProjectLoaded, [this, refresh](const TGUID& id, void* data) {
    refresh(id, data);
    SyncEditModeAction();
    timeLine_->SyncFromEditor();
    RebuildTimeFormatMenu();
    UpdateTitle();
  }));
  subscriptions_.push_back(events.SubscribeHost(evProjectChanged, [this, refresh](const TGUID& id, void* data) {
    refresh(id, data);
    // This marks the step as pending and does not take its image yet. A drag that raises the event
    // fifty times therefore still ends as one step, committed when the button is up.
    undo_->Steps().ShowChanged();
  }));
  subscriptions_.push_back(events.SubscribeHost(evEditorSelectionChanged, refresh));
  subscriptions_.push_back(events.SubscribeHost(evShowStatusText, [this](const TGUID&, void* data) {
    if (!data) return;
    PCBSTR text = nullptr;
    // The pointer is copied out bytewise, which asks nothing of the alignment of the data a
    // plug-in passes. The length comes from the BSTR itself and not from a search for a
    // terminating zero. A null text empties the status line.
    std::memcpy(&text, static_cast<const char*>(data) + offsetof(TevStatusText, Text), sizeof text);
    ShowStatus(text ? QString::fromUtf16(text, SysStringLen(text)) : QString());
  }));
  // A plug-in's shapes may hide what lies before the editor's time.
  subscriptions_.push_back(events.SubscribeHost(evEditorTimeLineChanged, [this](const TGUID&, void*) {
    if (host_.Overlays().HidesBeforeNow()) preview_->ScheduleUpdate();
  }));
  subscriptions_.push_back(events.SubscribeHost(evSystemSetupLeave, [this](const TGUID&, void*) { ReadAxisColors(); }));

  connect(&idleTimer_, &QTimer::timeout, this, [this] {
    // The timer keeps ticking until the window goes, which may be after the host was shut down;
    // Idle must not run then.
    if (host_.IsShutDown()) return;
    host_.Idle();
  });

  auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
  space->setContext(Qt::ApplicationShortcut);
  connect(space, &QShortcut::activated, this, [this] {
    // An application-wide shortcut also fires when a floating dock is the active window or a
    // dialog is open. Dialogs and text fields are therefore turned away here, not by the
    // shortcut's context.
    if (QApplication::activeModalWidget() || IsTextField(QApplication::focusWidget())) return;
    TogglePlay();
  });
  idleTimer_.setInterval(IdleInterval);
  idleTimer_.start();

  ReadAxisColors();
  Retranslate();
  // Called directly and not scheduled, so the table is already filled when the constructor
  // returns.
  RefreshShellTable();
  resize(DefaultWindowWidth, DefaultWindowHeight);
  // After resize(), so that the 150 pixels are shared out of the window's starting height and not
  // of a provisional one.
  resizeDocks({shellDock_}, {150}, Qt::Vertical);
}

// The host is shut down while the callbacks and subscriptions still stand, so that what it reports
// on the way finds the preview and the time line alive. They are taken back afterwards because
// they capture this window, while the host is held by reference and outlives it. The guard keeps a
// host that was already shut down from being shut down twice.
MainWindow::~MainWindow() {
  idleTimer_.stop();
  timeLine_->StopPlaying();
  if (!host_.IsShutDown()) host_.Shutdown();
  for (SubscriptionId id : subscriptions_) host_.events().Unsubscribe(id);
  host_.SetCameraChangedCallback({});
  host_.SetOverlaysChangedCallback({});
  host_.SetShowLengthCallback({});
  host_.SetPlayRangeHandler({});
  host_.windows().SetCommandsChangedCallback({});
  host_.windows().SetContainerFactory(nullptr);
}

// Creates actions with empty texts; Retranslate gives them their words, so an action added here
// needs a line there as well. The object names are set apart from the captions and stay the same
// in either language.
void MainWindow::BuildMenus() {
  fileMenu_ = menuBar()->addMenu(QString());
  fileMenu_->setObjectName(QStringLiteral("fileMenu"));
  newAction_ = fileMenu_->addAction(QString(), this, &MainWindow::CommandNew);
  newAction_->setShortcut(QKeySequence::New);
  openAction_ = fileMenu_->addAction(QString(), this, &MainWindow::CommandOpen);
  openAction_->setShortcut(QKeySequence::Open);
  fileMenu_->addSeparator();
  saveAction_ = fileMenu_->addAction(QString(), this, [this] { CommandSave(); });
  saveAction_->setShortcut(QKeySequence::Save);
  saveAsAction_ = fileMenu_->addAction(QString(), this, [this] { CommandSaveAs(); });
  saveAsAction_->setObjectName(QStringLiteral("saveAsAction"));
  // QKeySequence::SaveAs has no key on Linux or Windows: the key is named.
  saveAsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  fileMenu_->addSeparator();
  showPropertiesAction_ = fileMenu_->addAction(QString(), this, &MainWindow::CommandShowProperties);
  showPropertiesAction_->setObjectName(QStringLiteral("showPropertiesAction"));
  fileMenu_->addSeparator();
  // Exit goes through close(), so closeEvent asks about unsaved changes and saves the layout just
  // as for the window's own close button.
  exitAction_ = fileMenu_->addAction(QString(), this, &QWidget::close);
  exitAction_->setShortcut(QKeySequence::Quit);

  editMenu_ = menuBar()->addMenu(QString());
  editMenu_->setObjectName(QStringLiteral("editMenu"));
  undo_ = new UndoCommands(
      host_, languageId_, this,
      [this](const QString& text) {
        // A text is a message of the undo commands to show; an empty one withdraws it. It is
        // withdrawn only while the line still shows that very message, so a newer one, such as the
        // note after a save, is not replaced by the ready text.
        if (!text.isEmpty()) {
          undoStatus_ = text;
          ShowStatus(text);
        } else if (!undoStatus_.isEmpty() && statusText_ == undoStatus_) {
          ShowStatus(Text(Txt::Ready, languageId_));
        }
      },
      [this](bool edited) {
        // First, because modified_ has to be brought up to date before it is tested below.
        FollowHistory();
        // What was undone last is over; the edit is what the line says now.
        if (edited && modified_) ShowStatus(Text(Txt::ShowModified, languageId_));
      });
  editMenu_->addAction(undo_->UndoAction());
  editMenu_->addAction(undo_->RedoAction());
  editMenu_->addSeparator();
  editModeAction_ = editMenu_->addAction(QString());
  editModeAction_->setObjectName(QStringLiteral("editModeAction"));
  editModeAction_->setCheckable(true);
  // triggered comes from the user, while setChecked emits toggled alone. SyncEditModeAction can
  // therefore move the check mark without setting the mode again or writing a status text.
  connect(editModeAction_, &QAction::triggered, this, [this](bool checked) { SetEditMode(checked); });

  viewMenu_ = menuBar()->addMenu(QString());
  timeFormatMenu_ = viewMenu_->addMenu(QString());
  timeFormatMenu_->setObjectName(QStringLiteral("timeFormatMenu"));
  timeFormatGroup_ = new QActionGroup(this);
  timeFormatGroup_->setExclusive(true);
  for (int f = 0; f <= Editor::MaxTimeFormat; ++f) {
    QAction* a = timeFormatMenu_->addAction(QString(), this, [this, f] { SetTimeFormat(f); });
    a->setCheckable(true);
    // The format number travels with the action: RebuildTimeFormatMenu reads it back to choose the
    // entry's name, sample and check mark.
    a->setData(f);
    timeFormatGroup_->addAction(a);
  }
  stylesMenu_ = viewMenu_->addMenu(QString());
  stylesMenu_->setObjectName(QStringLiteral("stylesMenu"));
  styleGroup_ = new QActionGroup(this);
  styleGroup_->setExclusive(true);
  languageMenu_ = viewMenu_->addMenu(QString());
  languageMenu_->setObjectName(QStringLiteral("languageMenu"));
  auto* languageGroup = new QActionGroup(this);
  ruAction_ = languageMenu_->addAction(QStringLiteral("Русский"), this, [this] { ChooseLanguage(LanguageRussian); });
  enAction_ = languageMenu_->addAction(QStringLiteral("English"), this, [this] { ChooseLanguage(LanguageEnglish); });
  for (QAction* a : {ruAction_, enAction_}) {
    a->setCheckable(true);
    languageGroup->addAction(a);
  }
  viewMenu_->addSeparator();
  viewMenu_->addAction(shellDock_->toggleViewAction());
  viewMenu_->addAction(historyDock_->toggleViewAction());

  pluginsMenu_ = menuBar()->addMenu(QString());
  pluginsMenu_->setObjectName(QStringLiteral("pluginsMenu"));
  settingsAction_ = menuBar()->addAction(QString(), this, &MainWindow::OpenSettings);
  settingsAction_->setObjectName(QStringLiteral("settingsAction"));
  RebuildStylesMenu();
  RebuildPluginsMenu();
}

// Puts the words of languageId_ on whatever the window shows. It needs everything BuildMenus
// creates. A change of language through the menu does not come here, as ChooseLanguage leaves the
// running language alone.
void MainWindow::Retranslate() {
  const int32_t l = languageId_;
  fileMenu_->setTitle(Text(Txt::MenuFile, l));
  newAction_->setText(Text(Txt::FileNew, l));
  openAction_->setText(Text(Txt::FileOpen, l));
  saveAction_->setText(Text(Txt::FileSave, l));
  saveAsAction_->setText(Text(Txt::FileSaveAs, l));
  showPropertiesAction_->setText(Text(Txt::FileShowProperties, l));
  exitAction_->setText(Text(Txt::FileExit, l));
  editMenu_->setTitle(Text(Txt::MenuEdit, l));
  editModeAction_->setText(Text(Txt::EditMode, l));
  undo_->Retranslate();
  viewMenu_->setTitle(Text(Txt::MenuView, l));
  stylesMenu_->setTitle(Text(Txt::ViewStyle, l));
  timeFormatMenu_->setTitle(Text(Txt::ViewTimeFormat, l));
  languageMenu_->setTitle(Text(Txt::ViewLanguage, l));
  pluginsMenu_->setTitle(Text(Txt::MenuPlugins, l));
  settingsAction_->setText(Text(Txt::MenuSettings, l));
  shellDock_->setWindowTitle(Text(Txt::ShellsDock, l));
  shellDock_->toggleViewAction()->setText(Text(Txt::ViewShells, l));
  historyDock_->setWindowTitle(Text(Txt::HistoryWindow, l));
  historyDock_->toggleViewAction()->setText(Text(Txt::HistoryWindow, l));
  historyView_->setEmptyLabel(Text(Txt::HistoryOpened, l));
  shellRows_->SetLanguage(l);
  ruAction_->setChecked(l == LanguageRussian);
  // A language id other than Russian counts as English, here as in ChooseLanguage, so one of the
  // two entries is checked whatever the id.
  enAction_->setChecked(l != LanguageRussian);
  RebuildStylesMenu();
  RebuildPluginsMenu();
  RebuildTimeFormatMenu();
  preview_->SetLanguage(l);
  timeLine_->SetLanguage(l);
  // Only an empty line gets the ready text; a message already shown stays, in the language it was
  // written in.
  if (statusText_.isEmpty()) ShowStatus(Text(Txt::Ready, l));
  UpdateTitle();
}

// The choice is stored even when it equals the running language: whoever picks the other one and
// then goes back thereby cancels the first choice. The check marks follow the choice, while the
// notice is written in the running language, since the new one applies from the next start.
void MainWindow::ChooseLanguage(int32_t languageId) {
  RememberLanguage(host_.SettingsFileName(), languageId);
  ruAction_->setChecked(languageId == LanguageRussian);
  enAction_->setChecked(languageId != LanguageRussian);
  if (languageId == languageId_) return;
  const QString name = languageId == LanguageRussian ? QStringLiteral("Русский") : QStringLiteral("English");
  const QString text = Text(Txt::LanguageNextStart, languageId_).arg(name);
  auto* box = new QMessageBox(QMessageBox::Information, Text(Txt::LanguageTitle, languageId_), text, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("languageNotice"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void MainWindow::RebuildTimeFormatMenu() {
  // The low seven bits are the format's number and the top bit is masked off: a stored 0x82 checks
  // entry 2. Without the mask such a value would match no entry.
  const int current = host_.editor().TimeFormat() & 0x7F;
  // Each entry shows what a time looks like in it.
  constexpr int32_t sample = 83456;
  for (QAction* a : timeFormatGroup_->actions()) {
    const int f = a->data().toInt();
    // Qt menus put what follows a tab into the shortcut column, so the samples line up on the
    // right. The name is found by adding the number to TimeFormat0, so the texts must stand in Txt
    // one after another, in the order of the formats.
    a->setText(QStringLiteral("%1\t%2").arg(Text(Txt(int(Txt::TimeFormat0) + f), languageId_), FormatTimeLabel(sample, f)));
    a->setChecked(f == current);
  }
}

void MainWindow::SetTimeFormat(int format) {
  // When the editor returns false nothing else happens: no change is announced, so no undo step
  // arises and the status line stays as it is.
  if (!host_.editor().SetTimeFormat(uint8_t(format))) return;
  timeLine_->SyncFromEditor();
  RebuildTimeFormatMenu();
  host_.ProjectChanged();
  ShowStatus(Text(Txt::TimeFormatStatus, languageId_).arg(Text(Txt(int(Txt::TimeFormat0) + format), languageId_)));
}

// The system style comes first, with an empty file name, then the styles found at the start.
// Caption and file are captured by value, since the locals are gone when the entry is clicked.
void MainWindow::RebuildStylesMenu() {
  const QString active = host_.styles().StyleFileName();
  stylesMenu_->clear();
  for (QAction* a : styleGroup_->actions()) styleGroup_->removeAction(a);
  auto add = [this, &active](const QString& caption, const QString& file) {
    QAction* action = stylesMenu_->addAction(caption, this, [this, file, caption] {
      QString error;
      if (!ApplyStyle(file, &error))
        ShowError(Text(Txt::ErrorTitle, languageId_), error);
      else
        ShowStatus(Text(Txt::StyleStatus, languageId_).arg(caption));
    });
    action->setCheckable(true);
    action->setData(file);
    // Absolute paths are compared, so the same file matches whether it was named relatively or in
    // full. Two empty names mean that the system style is active.
    action->setChecked(QFileInfo(file).absoluteFilePath() == QFileInfo(active).absoluteFilePath() ||
                       (file.isEmpty() && active.isEmpty()));
    styleGroup_->addAction(action);
  };
  add(Text(Txt::ViewSystemStyle, languageId_), QString());
  stylesMenu_->addSeparator();
  for (const StyleFile& style : styles_) add(StyleCaption(style.FileName, style.Name, languageId_), style.FileName);
}

// An entry remembers its command's position, not the pointer. The position holds because the
// host's commands-changed callback rebuilds this menu; without that a click could run a
// neighbouring command.
void MainWindow::RebuildPluginsMenu() {
  pluginsMenu_->clear();
  const std::vector<Command*> commands = host_.windows().Commands();
  for (size_t i = 0; i < commands.size(); ++i) {
    const int index = int(i);
    pluginsMenu_->addAction(commands[i]->Caption(), this, [this, index] { host_.windows().ExecuteCommand(index); });
  }
  if (commands.empty()) pluginsMenu_->addAction(Text(Txt::PluginsNone, languageId_))->setEnabled(false);
}

// An empty file name means the system style and clears the sheet. A file that cannot be read as a
// style returns false before anything is touched, so the style in use stays; error may be null.
// With remember false the settings file is not written.
bool MainWindow::ApplyStyle(const QString& fileName, QString* error, bool remember) {
  QString sheet;
  QString stored;
  if (!fileName.isEmpty()) {
    const auto style = ReadStyleFile(fileName);
    if (!style) {
      if (error) *error = QStringLiteral("%1: not a visual style file").arg(QDir::toNativeSeparators(fileName));
      return false;
    }
    sheet = style->Sheet;
    // Just the name without its folder is stored, so the setting still matches when the
    // installation sits elsewhere; RestoreStyle looks the name up among the styles found.
    stored = QFileInfo(fileName).fileName();
  }
  setStyleSheet(sheet);
  host_.styles().SetStyleFileName(fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath());
  // Remembering is a convenience: a read-only installation still works.
  if (remember)
    IniWriteValue(host_.SettingsFileName(), QString::fromLatin1(SettingsSection), QString::fromLatin1(StyleKey), stored);
  // Compared by file name, like the stored value. The system entry carries an empty string, which
  // gives an empty name and so matches an empty stored.
  for (QAction* a : styleGroup_->actions())
    a->setChecked(QFileInfo(a->data().toString()).fileName() == stored);
  preview_->update();
  return true;
}

// A stored name that is no longer among the styles leaves the current look and raises no message.
// remember is false because the value has just been read from the settings.
void MainWindow::RestoreStyle() {
  const auto stored =
      IniReadValue(host_.SettingsFileName(), QString::fromLatin1(SettingsSection), QString::fromLatin1(StyleKey));
  if (!stored || stored->trimmed().isEmpty()) return;
  for (const StyleFile& style : styles_) {
    if (QFileInfo(style.FileName).fileName() == stored->trimmed()) {
      ApplyStyle(style.FileName, nullptr, false);
      return;
    }
  }
}

// The dialog deletes itself when closed, so a caller must not use the pointer after that.
SettingsDialog* MainWindow::CreateSettingsDialog() {
  auto* dialog = new SettingsDialog(host_, languageId_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  return dialog;
}

void MainWindow::OpenSettings() {
  SettingsDialog* dialog = CreateSettingsDialog();
  dialog->open();
}

// Both strings are keys into the host's style colours, not texts for the user, and must not follow
// the language. Read at the start and again whenever the settings are left.
void MainWindow::ReadAxisColors() {
  preview_->SetAxisColors(ToQColor(host_.styles().Color(QStringLiteral("3D вид"), QStringLiteral("AxisX"))),
                          ToQColor(host_.styles().Color(QStringLiteral("3D вид"), QStringLiteral("AxisY"))));
}

// Does not ask about unsaved changes; CommandOpen does that first. A failed load returns false
// with the file's title and history state left as they were here, though playing has stopped.
// Warnings do not make it fail. MarkUnmodified comes after the load, so the history starts from
// the show just read.
bool MainWindow::OpenProject(const QString& fileName, QString* error) {
  timeLine_->StopPlaying();
  QStringList warnings;
  if (!host_.LoadProject(fileName, error, &warnings)) return false;
  ReportLoaded(fileName, warnings);
  MarkUnmodified();
  return true;
}

void MainWindow::ReportLoaded(const QString& fileName, const QStringList& warnings) {
  ShowStatus(Text(Txt::Loaded, languageId_).arg(QDir::toNativeSeparators(fileName)));
  UpdateTitle();
  if (warnings.isEmpty()) return;
  // Said once, in a dialog over the window; the show is open without what
  // could not be read.
  const QString message = QStringLiteral("%1\n\n%2").arg(warnings.join(QLatin1Char('\n')), Text(Txt::OpenedWithout, languageId_));
  auto* box = new QMessageBox(QMessageBox::Warning, Text(Txt::LoadWarningTitle, languageId_), message, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("loadWarning"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  // The delay lets the dialog open from the event loop, also when the load ran before the loop
  // did. With the box as context, the call is dropped if the box is destroyed first.
  QTimer::singleShot(0, box, [box] { box->open(); });
}

// A failed write returns before modified_ is cleared, so the asterisk stays and MaybeSave will ask
// again. The status is set before UpdateTitle, which replaces only the unsaved-changes text and so
// leaves the saved message standing.
bool MainWindow::SaveProject(const QString& fileName, QString* error) {
  if (!host_.SaveProject(fileName, error)) return false;
  undo_->Sync();
  modified_ = false;
  ShowStatus(Text(Txt::Saved, languageId_).arg(QDir::toNativeSeparators(fileName)));
  UpdateTitle();
  return true;
}

// Replaces the show without asking; CommandNew asks first. The time line and the format menu are
// synced by hand because the handler of evProjectClear, unlike that of evProjectLoaded, does not
// do it.
void MainWindow::NewProject() {
  timeLine_->StopPlaying();
  host_.NewProject();
  timeLine_->SyncFromEditor();
  RebuildTimeFormatMenu();
  MarkUnmodified();
  ShowStatus(Text(Txt::NewShowStatus, languageId_));
}

// The undo commands get to commit a finished step first, so that an edit made just before the
// question counts.
void MainWindow::CheckModified() {
  undo_->CommitFinished();
  FollowHistory();
}

// Returns early when nothing changed, so the title is rewritten only as the show turns modified or
// back, for instance when an undo returns to the saved state.
void MainWindow::FollowHistory() {
  const bool modified = host_.IsModified();
  if (modified == modified_) return;
  modified_ = modified;
  UpdateTitle();
}

void MainWindow::MarkUnmodified() {
  host_.MarkUnmodified();
  undo_->Restart();
  modified_ = false;
  UpdateTitle();
}

// True means the caller may drop the show. Choosing to save returns CommandSave's result, so a
// cancelled file dialog or a failed write also stops the caller. Escape counts as cancel.
bool MainWindow::MaybeSave() {
  CheckModified();
  if (!modified_) return true;
  const QString file = host_.ProjectFileName();
  const QString show = file.isEmpty() ? Text(Txt::NewShowTitle, languageId_) : QFileInfo(file).fileName();
  QMessageBox box(QMessageBox::Warning, Text(Txt::AskSaveTitle, languageId_), Text(Txt::AskSaveText, languageId_).arg(show),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("askSave"));
  box.setInformativeText(Text(Txt::AskSaveDetail, languageId_));
  box.button(QMessageBox::Save)->setText(Text(Txt::ButtonSave, languageId_));
  box.button(QMessageBox::Discard)->setText(Text(Txt::ButtonDiscard, languageId_));
  box.button(QMessageBox::Cancel)->setText(Text(Txt::ButtonCancel, languageId_));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save: return CommandSave();
    case QMessageBox::Discard: return true;
    default: return false;
  }
}

// The loop takes one character at a time, so three separate dots go as well as a single ellipsis
// character: "&Open..." becomes "Open".
QString MainWindow::DialogTitle(Txt command) const {
  // A menu text without its accelerator mark and trailing ellipsis.
  QString title = Text(command, languageId_).remove(QLatin1Char('&'));
  while (title.endsWith(QChar(0x2026)) || title.endsWith(QLatin1Char('.'))) title.chop(1);
  return title;
}

void MainWindow::CommandNew() {
  if (!MaybeSave()) return;
  NewProject();
}

void MainWindow::CommandOpen() {
  if (!MaybeSave()) return;
  const QString file = QFileDialog::getOpenFileName(this, DialogTitle(Txt::FileOpen),
                                                    QFileInfo(host_.ProjectFileName()).absolutePath(),
                                                    Text(Txt::ShowFilter, languageId_));
  if (file.isEmpty()) return;
  QString error;
  if (!OpenProject(file, &error)) ShowError(Text(Txt::OpenFailed, languageId_), error);
}

// A show without a file name goes to the Save As dialog. The result tells MaybeSave whether the
// show really reached the disk.
bool MainWindow::CommandSave() {
  if (host_.ProjectFileName().isEmpty()) return CommandSaveAs();
  QString error;
  if (SaveProject(host_.ProjectFileName(), &error)) return true;
  ShowError(Text(Txt::SaveFailed, languageId_), error);
  return false;
}

bool MainWindow::CommandSaveAs() {
  QString file = QFileDialog::getSaveFileName(this, DialogTitle(Txt::FileSaveAs),
                                              host_.ProjectFileName(), Text(Txt::ShowFilter, languageId_));
  if (file.isEmpty()) return false;
  // "finale" is saved as "finale.skyshow"; a name that already has a suffix is kept as typed.
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".skyshow");
  QString error;
  if (SaveProject(file, &error)) return true;
  ShowError(Text(Txt::SaveFailed, languageId_), error);
  return false;
}

void MainWindow::CommandShowProperties() {
  ShowPropertiesDialog dialog(host_.project().Site().ShowLength, host_.ShowLength(), languageId_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Only a length that differs is passed on, so confirming the dialog without a change makes no
  // edit.
  if (dialog.UserLength() != host_.project().Site().ShowLength) host_.SetShowLength(dialog.UserLength());
}

void MainWindow::TogglePlay() { timeLine_->IsPlaying() ? timeLine_->StopPlaying() : timeLine_->StartPlaying(); }

void MainWindow::ReportStartError(const QString& text) {
  const QString message = QStringLiteral("%1\n\n%2").arg(text, Text(Txt::StartOpenFailed, languageId_));
  auto* box = new QMessageBox(QMessageBox::Warning, Text(Txt::OpenFailed, languageId_), message, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("startError"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Opened once the main window is up, over it.
  QTimer::singleShot(0, box, [box] { box->open(); });
}

void MainWindow::ReportPluginProblems(const QStringList& problems) {
  if (problems.isEmpty()) return;
  QStringList lines;
  for (const QString& problem : problems) lines << Text(Txt::PluginProblem, languageId_).arg(problem);
  ShowStatus(lines.join(QStringLiteral("; ")));
  auto* box = new QMessageBox(QMessageBox::Warning, Text(Txt::PluginProblemTitle, languageId_),
                              lines.join(QLatin1Char('\n')), QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("pluginProblems"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  QTimer::singleShot(0, box, [box] { box->open(); });
}

void MainWindow::ShowError(const QString& title, const QString& text) {
  // The dialog says it; the status line keeps saying how things are.
  QMessageBox::warning(this, title, text);
}

// statusText_ holds the message unshortened. UpdateTitle and the undo callback compare against it
// to see whether their own text is still showing, so messages must go through here and not
// straight to the label.
void MainWindow::ShowStatus(const QString& text) {
  statusText_ = text;
  AsStatusLine(statusLabel_)->SetFullText(text);
}

QString MainWindow::StatusText() const { return statusText_; }

void MainWindow::UpdateTitle() {
  const QString file = host_.ProjectFileName();
  const QString show = file.isEmpty() ? Text(Txt::NewShowTitle, languageId_) : QFileInfo(file).fileName();
  // A modified show reads as "finale.skyshow* — " followed by the application's title.
  setWindowTitle(QStringLiteral("%1%2 — %3").arg(show, modified_ ? QStringLiteral("*") : QString(),
                                                  Text(Txt::AppTitle, languageId_)));
  // The status line says no more than the title: the unsaved-changes text
  // goes with the asterisk.
  if (!modified_ && statusText_ == Text(Txt::ShowModified, languageId_)) ShowStatus(Text(Txt::Ready, languageId_));
}

// Many events in one turn of the event loop lead to one rebuild: the first sets the flag and
// queues the call, the others return. If RefreshShellTable runs directly in between, it clears the
// flag and the queued call does nothing.
void MainWindow::ScheduleShellTableRefresh() {
  if (tableRefreshPending_) return;
  tableRefreshPending_ = true;
  // Dropped with the window when it goes first.
  QMetaObject::invokeMethod(
      this, [this] { if (tableRefreshPending_) RefreshShellTable(); }, Qt::QueuedConnection);
}

void MainWindow::RefreshShellTable() {
  tableRefreshPending_ = false;
  ++tableRefreshes_;
  // Selecting rows below emits selectionChanged. Without this flag OnShellTableSelection would
  // take it for the user's choice, refill the editor's selection from the table and announce it
  // again.
  syncingSelection_ = true;
  shellRows_->Refresh();
  shellTable_->selectionModel()->select(shellRows_->SelectionOf(*host_.editor().Selection()),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  syncingSelection_ = false;
}

void MainWindow::SetEditMode(bool active) {
  host_.project().SetEditModeActive(active);
  // The check mark is read back from the project, so it shows the mode the project reports and not
  // merely the one asked for.
  SyncEditModeAction();
  ShowStatus(Text(active ? Txt::EditModeOn : Txt::EditModeOff, languageId_));
}

void MainWindow::SyncEditModeAction() { editModeAction_->setChecked(host_.project().EditModeActive()); }

// Carries the user's choice of rows over to the editor's selection.
void MainWindow::OnShellTableSelection() {
  if (syncingSelection_) return;
  ShellList* selection = host_.editor().Selection();
  QModelIndexList rows = shellTable_->selectionModel()->selectedRows();
  // selectedRows promises no order, so the rows are sorted: clicking row 7 and then row 3 still
  // gives the shells of 3 and 7 in that order.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  selection->Clear();
  for (const QModelIndex& row : rows)
    if (Shell* shell = shellRows_->ShellAt(row.row())) selection->Add(shell);
  // Announced once, after the list is complete, so listeners do not see it half filled.
  host_.SelectionChanged();
}

QDockWidget* MainWindow::AddPluginDock(const QString& id, QWidget* container) {
  auto* dock = new QDockWidget(this);
  // saveState and restoreState recognise a dock by its object name, so it must be unique and the
  // same at each start; a changed prefix would lose the places users have saved.
  dock->setObjectName(QStringLiteral("dock_") + id);
  dock->setWindowTitle(id);
  dock->setWidget(container);
  addDockWidget(Qt::RightDockWidgetArea, dock);
  // In a window 1400 wide the share is 840 and the room beside the preview's reserve 980, so the
  // dock asks for 840. At 1000 wide the wanted 700 exceeds the share of 600, but the room is 580,
  // so 580 it is, unless the dock's minimum is larger.
  resizeDocks({dock}, {PluginDockWidth(width(), dock->minimumSizeHint().width())}, Qt::Horizontal);
  // Tells the plug-in window when its dock floats or docks again. The captured container belongs
  // to the dock, and the connection ends with the dock.
  connect(dock, &QDockWidget::topLevelChanged, this, [this, container](bool) { NotifyDockMoved(container); });
  viewMenu_->addAction(dock->toggleViewAction());
  pluginDocks_.push_back(dock);
  return dock;
}

void MainWindow::NotifyDockMoved(QWidget* container) {
  for (PluginWindow* window : host_.windows().Windows())
    if (window->Container() == container) window->NotifyHandler();
}

QDockWidget* MainWindow::DockFor(const QString& windowId) const {
  // The id is sought on the container inside, as CreateContainer named it; the dock's own name
  // carries a prefix. Entries can be null, hence the first test.
  for (const auto& dock : pluginDocks_)
    if (dock && dock->widget() && dock->widget()->objectName() == windowId) return dock;
  return nullptr;
}

std::vector<QDockWidget*> MainWindow::PluginDocks() const {
  std::vector<QDockWidget*> docks;
  for (const auto& dock : pluginDocks_)
    if (dock) docks.push_back(dock);
  return docks;
}

// Handling one event may post others, so up to five rounds of at most 50 ms each are run before
// the picture is taken. Timers and user input are delivered too, so handlers of this window may
// run during the call.
QImage MainWindow::Render() {
  // Layouts, the plug-ins' re-embedding and paints run from posted events.
  for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 50);
  return grab().toImage();
}

// The question comes first: a cancelled close leaves the window open, the playing untouched and
// the settings unwritten. The layout is saved before the base class goes on with the close, while
// the docks are still in place.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (!MaybeSave()) {
    event->ignore();
    return;
  }
  timeLine_->StopPlaying();
  SaveDockLayout();
  SaveWindowGeometry();
  QMainWindow::closeEvent(event);
}

namespace {

constexpr const char* DockLayoutKey = "DockLayout";
constexpr const char* WindowGeometryKey = "WindowGeometry";
// Layouts of this version are ours; QMainWindow refuses any other.
constexpr int DockLayoutVersion = 1;

}  // namespace

// saveState returns binary data; Base64 turns it into plain ASCII that fits a settings value and
// passes through Latin-1 unchanged.
void MainWindow::SaveDockLayout() {
  IniWriteValue(host_.SettingsFileName(), QString::fromLatin1(SettingsSection), QString::fromLatin1(DockLayoutKey),
                QString::fromLatin1(saveState(DockLayoutVersion).toBase64()));
}

// To be called once the plug-in docks exist, as restoreState places the docks it finds by name.
// Its result decides how ShareDockSpace treats the widths: kept after a success, shared out anew
// otherwise. A missing or empty value returns early and leaves that flag alone.
void MainWindow::RestoreDockLayout() {
  const auto text =
      IniReadValue(host_.SettingsFileName(), QString::fromLatin1(SettingsSection), QString::fromLatin1(DockLayoutKey));
  if (!text || text->isEmpty()) return;
  // Strict decoding refuses a damaged value as a whole; the lenient default would skip bad
  // characters and pass on altered bytes.
  const auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return;
  dockLayoutRestored_ = restoreState(*decoded, DockLayoutVersion);
}

void MainWindow::SaveWindowGeometry() {
  // The normal geometry: a maximized window opens at its former size.
  IniWriteValue(host_.SettingsFileName(), QString::fromLatin1(SettingsSection), QString::fromLatin1(WindowGeometryKey),
                GeometryText(isMaximized() || isFullScreen() ? normalGeometry() : geometry()));
}

// A missing or unreadable value becomes an empty rectangle, which leaves FitWindowInto to find a
// place within the available area.
void MainWindow::RestoreWindowGeometry(const QRect& available) {
  const auto text =
      IniReadValue(host_.SettingsFileName(), QString::fromLatin1(SettingsSection), QString::fromLatin1(WindowGeometryKey));
  const std::optional<QRect> saved = text ? ParseGeometryText(*text) : std::nullopt;
  setGeometry(FitWindowInto(saved.value_or(QRect()), available));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Measured from the width at the last sharing, not from the previous resize event, so a slow
  // drag adds up. After sharing at 1400, a width of 1600 leaves the docks alone and 1601 shares
  // again. The timer lets the window's layout finish before the docks are resized.
  if (std::abs(width() - sharedWidth_) > 200) QTimer::singleShot(0, this, [this] { ShareDockSpace(); });
}

// Sets the widths of the docked plug-in windows for the present window width, which it records
// first as the base for resizeEvent. Floating docks take no room in the window and are left out.
// docks and widths must stay the same length and order, since resizeDocks pairs them by position.
void MainWindow::ShareDockSpace() {
  sharedWidth_ = width();
  QList<QDockWidget*> docks;
  QList<int> widths;
  for (QDockWidget* dock : PluginDocks()) {
    if (dock->isFloating()) continue;
    const Qt::DockWidgetArea area = dockWidgetArea(dock);
    const int minimum = dock->minimumSizeHint().width();
    // Without a restored layout, only docks on the right get the default share; docks the user
    // moved to another side keep their size.
    if (!dockLayoutRestored_) {
      if (area != Qt::RightDockWidgetArea) continue;
      docks << dock;
      widths << PluginDockWidth(width(), minimum);
    } else if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
      // The widths the user left stay, as far as this window's size allows.
      docks << dock;
      // A dock left at 900 in a window now 1200 wide is cut to 780, which keeps 420 for the
      // preview; one at 600 stays at 600.
      widths << RestoredDockWidth(dock->width(), width(), minimum);
    }
  }
  if (!docks.isEmpty()) resizeDocks(docks, widths, Qt::Horizontal);
}

}  // namespace skylance::app
