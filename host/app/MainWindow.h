#pragma once
// The host's main window: menus, the 3D preview in the middle, the time line
// at the bottom, the shell table and the plug-in windows as dock widgets.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <vector>

#include "AppTexts.h"
#include "StyleCatalog.h"
#include "core/Host.h"

class QActionGroup;
class QDockWidget;
class QUndoView;
class QLabel;
class QMenu;
class QTreeView;

namespace skylance::app {

class PreviewView;
class SettingsDialog;
class ShellTableModel;
class TimeLinePanel;
class UndoCommands;

class MainWindow final : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int IdleInterval = 200;  // ms between idle events
  // Where the chosen visual style is remembered in the host settings file.
  static constexpr const char* SettingsSection = "Skylance";
  static constexpr const char* StyleKey = "Style";

  // Installs the dock factory for plug-in windows: create it before the
  // plug-ins load.
  MainWindow(Host& host, int32_t languageId, QWidget* parent = nullptr);
  // Shuts the host down first when that has not happened: the plug-ins'
  // forms live inside this window's docks.
  ~MainWindow() override;

  PreviewView* Preview() const { return preview_; }
  TimeLinePanel* TimeLine() const { return timeLine_; }
  QTreeView* ShellTable() const { return shellTable_; }
  ShellTableModel* ShellRows() const { return shellRows_; }
  QDockWidget* ShellDock() const { return shellDock_; }
  // The undo history's steps (View menu, "History").
  QDockWidget* HistoryDock() const { return historyDock_; }
  QMenu* PluginsMenu() const { return pluginsMenu_; }
  QMenu* StylesMenu() const { return stylesMenu_; }
  QMenu* LanguageMenu() const { return languageMenu_; }
  QMenu* TimeFormatMenu() const { return timeFormatMenu_; }
  QMenu* FileMenu() const { return fileMenu_; }
  QMenu* EditMenu() const { return editMenu_; }
  QMenu* ViewMenu() const { return viewMenu_; }
  QAction* EditModeAction() const { return editModeAction_; }
  // Undo and redo of the Edit menu, and the steps they work on.
  UndoCommands* Undo() const { return undo_; }
  QDockWidget* DockFor(const QString& windowId) const;
  std::vector<QDockWidget*> PluginDocks() const;
  QTimer& IdleTimer() { return idleTimer_; }

  int32_t Language() const { return languageId_; }
  // The language chosen in the menu: remembered in the settings, in force
  // from the next start (the plug-ins read theirs once, at their start).
  void ChooseLanguage(int32_t languageId);

  // The editor's time format, chosen in the menu; the plug-ins hear of it
  // through the project-changed event.
  void SetTimeFormat(int format);

  const std::vector<StyleFile>& Styles() const { return styles_; }
  // An empty name is the system style. Applies the sheet to this window,
  // tells the core (style-changed event) and remembers the choice.
  bool ApplyStyle(const QString& fileName, QString* error = nullptr, bool remember = true);
  // The style remembered in the settings file, if it is still there.
  void RestoreStyle();

  // The project's edit mode, switched in the Edit menu. A new or loaded show
  // starts with it off; the menu follows.
  void SetEditMode(bool active);

  // The shell table follows project, selection and load events, rebuilt once
  // per turn of the event loop however many events came: a drag on a
  // plug-in's plan sends one at every step.
  int ShellTableRefreshCount() const { return tableRefreshes_; }
  bool IsShellTableRefreshPending() const { return tableRefreshPending_; }

  // Settings dialog: entering and leaving the plug-ins' setup.
  SettingsDialog* CreateSettingsDialog();
  void OpenSettings();

  // Without questions; the menu commands ask about unsaved changes first.
  bool OpenProject(const QString& fileName, QString* error);
  bool SaveProject(const QString& fileName, QString* error);
  void NewProject();

  // Unsaved changes: the title carries an asterisk while there are any. The
  // history says so: it stands away from the saved show. CheckModified makes
  // a step of a finished edit first, as before every question.
  bool IsModified() const { return modified_; }
  void CheckModified();
  // The asterisk as the history stands.
  void FollowHistory();
  // Starts change tracking from the show as it is now (after the start-up load).
  void MarkUnmodified();
  // Asks "save, discard or cancel" when there are unsaved changes: true when
  // the caller may go on (saved or discarded), false to keep everything.
  bool MaybeSave();
  // Menu commands, each asking first.
  void CommandNew();
  void CommandOpen();
  bool CommandSave();
  bool CommandSaveAs();
  // File > Show properties: the show's length.
  void CommandShowProperties();
  QAction* ShowPropertiesAction() const { return showPropertiesAction_; }
  // Plays or stops; Space does this wherever the focus is not in a text field.
  void TogglePlay();

  // The show given at start-up could not be read: an empty show is open,
  // and once the window shows, an error dialog says why.
  void ReportStartError(const QString& text);
  // Plug-ins that did not load (one message each, saying why): the status
  // line names them, and once the window shows, a dialog lists them. The
  // host goes on without them.
  void ReportPluginProblems(const QStringList& problems);

  void ShowStatus(const QString& text);
  // The whole status text (the line itself is cut to its width).
  QString StatusText() const;
  // The status line after a show was loaded: its name, or what went wrong with its picture.
  void ReportLoaded(const QString& fileName, const QStringList& warnings);
  // Brings the window up to date (pending layouts and paints) and renders it
  // with its docks.
  QImage Render();

  // The plug-in's own window callback after its dock moved between docked and floating.
  void NotifyDockMoved(QWidget* container);
  // Called by the dock factory.
  QDockWidget* AddPluginDock(const QString& id, QWidget* container);

  // The docks as the user left them at the last close (the settings file,
  // [Skylance] DockLayout), once the plug-ins' docks exist. A missing or
  // damaged entry leaves the default layout. The docks then keep their
  // widths instead of being shared out anew.
  void RestoreDockLayout();
  // Writes the docks' layout; done when the window closes.
  void SaveDockLayout();
  // The window's place and size as the user left them at the last close
  // ([Skylance] WindowGeometry), else the default size centred, always
  // within the screen's available area.
  void RestoreWindowGeometry(const QRect& available);
  // Writes them; done when the window closes.
  void SaveWindowGeometry();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildMenus();
  void Retranslate();
  void RebuildPluginsMenu();
  void RebuildStylesMenu();
  void ScheduleShellTableRefresh();
  void RefreshShellTable();
  void SyncEditModeAction();
  void OnShellTableSelection();
  void ReadAxisColors();
  void RebuildTimeFormatMenu();
  void UpdateTitle();
  void ShowError(const QString& title, const QString& text);
  QString DialogTitle(Txt command) const;
  // Gives the plug-in docks a fair share of a window that grew or shrank a lot;
  // docks the user laid out at the last start keep their widths where the
  // preview keeps its reserve.
  void ShareDockSpace();

  Host& host_;
  int32_t languageId_;
  PreviewView* preview_ = nullptr;
  TimeLinePanel* timeLine_ = nullptr;
  QTreeView* shellTable_ = nullptr;
  ShellTableModel* shellRows_ = nullptr;
  QDockWidget* shellDock_ = nullptr;
  QDockWidget* historyDock_ = nullptr;
  QUndoView* historyView_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QString statusText_;

  QMenu* fileMenu_ = nullptr;
  QMenu* editMenu_ = nullptr;
  UndoCommands* undo_ = nullptr;
  QAction* editModeAction_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QMenu* stylesMenu_ = nullptr;
  QMenu* languageMenu_ = nullptr;
  QMenu* timeFormatMenu_ = nullptr;
  QActionGroup* timeFormatGroup_ = nullptr;
  QMenu* pluginsMenu_ = nullptr;
  QAction* newAction_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* saveAction_ = nullptr;
  QAction* saveAsAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QAction* showPropertiesAction_ = nullptr;
  QAction* settingsAction_ = nullptr;
  QAction* ruAction_ = nullptr;
  QAction* enAction_ = nullptr;
  QActionGroup* styleGroup_ = nullptr;

  std::vector<StyleFile> styles_;
  std::vector<QPointer<QDockWidget>> pluginDocks_;
  std::vector<SubscriptionId> subscriptions_;
  QTimer idleTimer_;
  bool syncingSelection_ = false;
  bool tableRefreshPending_ = false;
  int tableRefreshes_ = 0;
  bool modified_ = false;
  QString undoStatus_;  // what the status line last said of an undo or redo
  int sharedWidth_ = 0;           // window width the docks were last shared for
  bool dockLayoutRestored_ = false;
};

}  // namespace skylance::app
