#include "MainWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "AppTexts.h"
#include "PreviewView.h"
#include "SettingsDialog.h"
#include "TimeLinePanel.h"
#include "core/IniSettings.h"
#include "host/EventsConst.h"

namespace skylance::app {

namespace {

constexpr double RadToDeg = 57.29577951308232;

QColor ToQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Plug-in windows become docks of the main window, shown from the start.
class DockContainerFactory final : public ContainerFactory {
 public:
  explicit DockContainerFactory(MainWindow* window) : window_(window) {}

  QWidget* CreateContainer(const QString& id) override {
    auto* container = new QWidget;
    container->setObjectName(id);
    container->setMinimumSize(260, 220);
    if (!window_->AddPluginDock(id, container)) {
      delete container;
      return nullptr;
    }
    return container;
  }
  void ShowContainer(QWidget* container) override {
    if (QDockWidget* dock = DockOf(container)) {
      dock->show();
      dock->raise();
    } else {
      container->show();
    }
  }
  bool IsContainerVisible(QWidget* container) override { return container->isVisible(); }
  void SetContainerCaption(QWidget* container, const QString& caption) override {
    if (QDockWidget* dock = DockOf(container)) {
      dock->setWindowTitle(caption);
      dock->toggleViewAction()->setText(caption);
    }
  }

 private:
  static QDockWidget* DockOf(QWidget* container) { return qobject_cast<QDockWidget*>(container->parentWidget()); }
  MainWindow* window_;
};

}  // namespace

MainWindow::MainWindow(Host& host, int32_t languageId, QWidget* parent)
    : QMainWindow(parent), host_(host), languageId_(languageId) {
  setObjectName(QStringLiteral("mainWindow"));
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  setDockNestingEnabled(true);

  // Central area: the preview above the time line.
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  preview_ = new PreviewView(host_, languageId_, central);
  timeLine_ = new TimeLinePanel(host_, languageId_, central);
  layout->addWidget(preview_, 1);
  layout->addWidget(timeLine_);
  setCentralWidget(central);

  // The shell table follows the editor selection and sets it.
  shellDock_ = new QDockWidget(this);
  shellDock_->setObjectName(QStringLiteral("shellsDock"));
  shellTable_ = new QTreeWidget(shellDock_);
  shellTable_->setObjectName(QStringLiteral("shellTable"));
  shellTable_->setRootIsDecorated(false);
  shellTable_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  shellTable_->setAlternatingRowColors(true);
  shellTable_->setUniformRowHeights(true);
  shellTable_->header()->setStretchLastSection(false);
  shellDock_->setWidget(shellTable_);
  addDockWidget(Qt::BottomDockWidgetArea, shellDock_);
  connect(shellTable_, &QTreeWidget::itemSelectionChanged, this, &MainWindow::OnShellTableSelection);

  statusLabel_ = new QLabel(this);
  statusLabel_->setObjectName(QStringLiteral("statusLine"));
  statusBar()->addWidget(statusLabel_, 1);

  styles_ = FindStyles(host_.RootFolder() + QStringLiteral("styles"));
  BuildMenus();

  host_.windows().SetContainerFactory(std::make_unique<DockContainerFactory>(this));
  host_.windows().SetCommandsChangedCallback([this] { RebuildPluginsMenu(); });
  host_.SetCameraChangedCallback([this] { preview_->update(); });

  auto refresh = [this](const TGUID&, void*) {
    preview_->update();
    RefreshShellTable();
  };
  EventManager& events = host_.events();
  subscriptions_.push_back(events.SubscribeHost(evProjectClear, refresh));
  subscriptions_.push_back(events.SubscribeHost(evProjectLoaded, [this, refresh](const TGUID& id, void* data) {
    refresh(id, data);
    timeLine_->SyncFromEditor();
    UpdateTitle();
  }));
  subscriptions_.push_back(events.SubscribeHost(evProjectChanged, refresh));
  subscriptions_.push_back(events.SubscribeHost(evEditorSelectionChanged, refresh));
  subscriptions_.push_back(events.SubscribeHost(evSystemSetupLeave, [this](const TGUID&, void*) { ReadAxisColors(); }));

  connect(&idleTimer_, &QTimer::timeout, this, [this] {
    if (!host_.IsShutDown()) host_.Idle();
  });
  idleTimer_.setInterval(IdleInterval);
  idleTimer_.start();

  ReadAxisColors();
  Retranslate();
  RefreshShellTable();
  resize(1280, 800);
  resizeDocks({shellDock_}, {150}, Qt::Vertical);
}

MainWindow::~MainWindow() {
  idleTimer_.stop();
  timeLine_->StopPlaying();
  if (!host_.IsShutDown()) host_.Shutdown();
  for (SubscriptionId id : subscriptions_) host_.events().Unsubscribe(id);
  host_.SetCameraChangedCallback({});
  host_.windows().SetCommandsChangedCallback({});
  host_.windows().SetContainerFactory(nullptr);
}

void MainWindow::BuildMenus() {
  fileMenu_ = menuBar()->addMenu(QString());
  newAction_ = fileMenu_->addAction(QString(), this, &MainWindow::NewProject);
  newAction_->setShortcut(QKeySequence::New);
  openAction_ = fileMenu_->addAction(QString(), this, &MainWindow::OnOpen);
  openAction_->setShortcut(QKeySequence::Open);
  fileMenu_->addSeparator();
  saveAction_ = fileMenu_->addAction(QString(), this, &MainWindow::OnSave);
  saveAction_->setShortcut(QKeySequence::Save);
  saveAsAction_ = fileMenu_->addAction(QString(), this, &MainWindow::OnSaveAs);
  saveAsAction_->setShortcut(QKeySequence::SaveAs);
  fileMenu_->addSeparator();
  exitAction_ = fileMenu_->addAction(QString(), this, &QWidget::close);
  exitAction_->setShortcut(QKeySequence::Quit);

  viewMenu_ = menuBar()->addMenu(QString());
  stylesMenu_ = viewMenu_->addMenu(QString());
  stylesMenu_->setObjectName(QStringLiteral("stylesMenu"));
  styleGroup_ = new QActionGroup(this);
  styleGroup_->setExclusive(true);
  languageMenu_ = viewMenu_->addMenu(QString());
  auto* languageGroup = new QActionGroup(this);
  ruAction_ = languageMenu_->addAction(QStringLiteral("Русский"), this, [this] { SetLanguage(LanguageRussian); });
  enAction_ = languageMenu_->addAction(QStringLiteral("English"), this, [this] { SetLanguage(LanguageEnglish); });
  for (QAction* a : {ruAction_, enAction_}) {
    a->setCheckable(true);
    languageGroup->addAction(a);
  }
  viewMenu_->addSeparator();
  viewMenu_->addAction(shellDock_->toggleViewAction());

  pluginsMenu_ = menuBar()->addMenu(QString());
  pluginsMenu_->setObjectName(QStringLiteral("pluginsMenu"));
  settingsAction_ = menuBar()->addAction(QString(), this, &MainWindow::OpenSettings);
  settingsAction_->setObjectName(QStringLiteral("settingsAction"));
  RebuildStylesMenu();
  RebuildPluginsMenu();
}

void MainWindow::Retranslate() {
  const int32_t l = languageId_;
  fileMenu_->setTitle(Text(Txt::MenuFile, l));
  newAction_->setText(Text(Txt::FileNew, l));
  openAction_->setText(Text(Txt::FileOpen, l));
  saveAction_->setText(Text(Txt::FileSave, l));
  saveAsAction_->setText(Text(Txt::FileSaveAs, l));
  exitAction_->setText(Text(Txt::FileExit, l));
  viewMenu_->setTitle(Text(Txt::MenuView, l));
  stylesMenu_->setTitle(Text(Txt::ViewStyle, l));
  languageMenu_->setTitle(Text(Txt::ViewLanguage, l));
  pluginsMenu_->setTitle(Text(Txt::MenuPlugins, l));
  settingsAction_->setText(Text(Txt::MenuSettings, l));
  shellDock_->setWindowTitle(Text(Txt::ShellsDock, l));
  shellDock_->toggleViewAction()->setText(Text(Txt::ViewShells, l));
  const QString metres = l == LanguageRussian ? QStringLiteral("м") : QStringLiteral("m");
  shellTable_->setHeaderLabels({Text(Txt::ShellsModel, l), QStringLiteral("X, ") + metres, QStringLiteral("Y, ") + metres,
                                Text(Txt::ShellsTilt, l), Text(Txt::ShellsRotation, l)});
  ruAction_->setChecked(l == LanguageRussian);
  enAction_->setChecked(l != LanguageRussian);
  RebuildStylesMenu();
  RebuildPluginsMenu();
  preview_->SetLanguage(l);
  timeLine_->SetLanguage(l);
  if (statusLabel_->text().isEmpty() || statusLabel_->property("ready").toBool()) {
    statusLabel_->setText(Text(Txt::Ready, l));
    statusLabel_->setProperty("ready", true);
  }
  UpdateTitle();
}

void MainWindow::SetLanguage(int32_t languageId) {
  languageId_ = languageId;
  Retranslate();
}

void MainWindow::RebuildStylesMenu() {
  const QString active = host_.styles().StyleFileName();
  stylesMenu_->clear();
  for (QAction* a : styleGroup_->actions()) styleGroup_->removeAction(a);
  auto add = [this, &active](const QString& caption, const QString& file) {
    QAction* action = stylesMenu_->addAction(caption, this, [this, file] {
      QString error;
      if (!ApplyStyle(file, &error)) ShowError(error);
    });
    action->setCheckable(true);
    action->setData(file);
    action->setChecked(QFileInfo(file).absoluteFilePath() == QFileInfo(active).absoluteFilePath() ||
                       (file.isEmpty() && active.isEmpty()));
    styleGroup_->addAction(action);
  };
  add(Text(Txt::ViewSystemStyle, languageId_), QString());
  stylesMenu_->addSeparator();
  for (const StyleFile& style : styles_) add(style.Name, style.FileName);
}

void MainWindow::RebuildPluginsMenu() {
  pluginsMenu_->clear();
  const std::vector<Command*> commands = host_.windows().Commands();
  for (size_t i = 0; i < commands.size(); ++i) {
    const int index = int(i);
    pluginsMenu_->addAction(commands[i]->Caption(), this, [this, index] { host_.windows().ExecuteCommand(index); });
  }
  if (commands.empty()) pluginsMenu_->addAction(Text(Txt::PluginsNone, languageId_))->setEnabled(false);
}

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
    stored = QFileInfo(fileName).fileName();
  }
  setStyleSheet(sheet);
  host_.styles().SetStyleFileName(fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath());
  // Remembering is a convenience: a read-only installation still works.
  if (remember)
    IniWriteValue(host_.SettingsFileName(), QString::fromLatin1(SettingsSection), QString::fromLatin1(StyleKey), stored);
  for (QAction* a : styleGroup_->actions())
    a->setChecked(QFileInfo(a->data().toString()).fileName() == stored);
  preview_->update();
  return true;
}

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

SettingsDialog* MainWindow::CreateSettingsDialog() {
  auto* dialog = new SettingsDialog(host_, languageId_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  return dialog;
}

void MainWindow::OpenSettings() {
  SettingsDialog* dialog = CreateSettingsDialog();
  dialog->open();
}

void MainWindow::ReadAxisColors() {
  preview_->SetAxisColors(ToQColor(host_.styles().Color(QStringLiteral("3D вид"), QStringLiteral("AxisX"))),
                          ToQColor(host_.styles().Color(QStringLiteral("3D вид"), QStringLiteral("AxisY"))));
}

bool MainWindow::OpenProject(const QString& fileName, QString* error) {
  timeLine_->StopPlaying();
  QStringList warnings;
  if (!host_.LoadProject(fileName, error, &warnings)) return false;
  ReportLoaded(fileName, warnings);
  return true;
}

void MainWindow::ReportLoaded(const QString& fileName, const QStringList& warnings) {
  ShowStatus(warnings.isEmpty() ? Text(Txt::Loaded, languageId_).arg(QDir::toNativeSeparators(fileName))
                                : warnings.join(QStringLiteral("; ")));
  UpdateTitle();
}

bool MainWindow::SaveProject(const QString& fileName, QString* error) {
  if (!host_.SaveProject(fileName, error)) return false;
  ShowStatus(Text(Txt::Saved, languageId_).arg(QDir::toNativeSeparators(fileName)));
  UpdateTitle();
  return true;
}

void MainWindow::NewProject() {
  timeLine_->StopPlaying();
  host_.NewProject();
  timeLine_->SyncFromEditor();
  UpdateTitle();
}

void MainWindow::OnOpen() {
  const QString file = QFileDialog::getOpenFileName(this, Text(Txt::FileOpen, languageId_).remove(QLatin1Char('&')),
                                                    QFileInfo(host_.ProjectFileName()).absolutePath(),
                                                    Text(Txt::ShowFilter, languageId_));
  if (file.isEmpty()) return;
  QString error;
  if (!OpenProject(file, &error)) ShowError(error);
}

void MainWindow::OnSave() {
  if (host_.ProjectFileName().isEmpty()) return OnSaveAs();
  QString error;
  if (!SaveProject(host_.ProjectFileName(), &error)) ShowError(error);
}

void MainWindow::OnSaveAs() {
  QString file = QFileDialog::getSaveFileName(this, Text(Txt::FileSaveAs, languageId_).remove(QLatin1Char('&')),
                                              host_.ProjectFileName(), Text(Txt::ShowFilter, languageId_));
  if (file.isEmpty()) return;
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".skyshow");
  QString error;
  if (!SaveProject(file, &error)) ShowError(error);
}

void MainWindow::ShowError(const QString& text) {
  ShowStatus(text);
  QMessageBox::warning(this, Text(Txt::ErrorTitle, languageId_), text);
}

void MainWindow::ShowStatus(const QString& text) {
  statusLabel_->setProperty("ready", false);
  statusLabel_->setText(text);
}

void MainWindow::UpdateTitle() {
  const QString file = host_.ProjectFileName();
  const QString show = file.isEmpty() ? Text(Txt::NewShowTitle, languageId_) : QFileInfo(file).fileName();
  setWindowTitle(QStringLiteral("%1 — %2").arg(show, Text(Txt::AppTitle, languageId_)));
}

void MainWindow::RefreshShellTable() {
  syncingSelection_ = true;
  ShellList* shells = host_.project().Shells();
  ShellList* selection = host_.editor().Selection();
  const int count = shells->Size();
  // Rows are reused: a refresh after every move must not reset the scroll position.
  while (shellTable_->topLevelItemCount() > count) delete shellTable_->takeTopLevelItem(count);
  while (shellTable_->topLevelItemCount() < count) new QTreeWidgetItem(shellTable_);
  for (int i = 0; i < count; ++i) {
    auto* shell = static_cast<Shell*>(shells->At(i));
    QTreeWidgetItem* item = shellTable_->topLevelItem(i);
    if (!shell) continue;
    const ShellModel* model = shell->Model();
    item->setText(0, model ? model->Name() : QString());
    if (model) item->setIcon(0, [&] {
        QPixmap swatch(10, 10);
        swatch.fill(ToQColor(model->Color()));
        return QIcon(swatch);
      }());
    item->setText(1, QString::number(shell->X(), 'f', 1));
    item->setText(2, QString::number(shell->Y(), 'f', 1));
    item->setText(3, QString::number(shell->Tilt() * RadToDeg, 'f', 0));
    item->setText(4, QString::number(shell->Rotation() * RadToDeg, 'f', 0));
    for (int c = 1; c <= 4; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    item->setSelected(selection->IndexOf(shell) >= 0);
  }
  shellTable_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c <= 4; ++c) shellTable_->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  syncingSelection_ = false;
}

void MainWindow::OnShellTableSelection() {
  if (syncingSelection_) return;
  ShellList* shells = host_.project().Shells();
  ShellList* selection = host_.editor().Selection();
  selection->Clear();
  for (int i = 0; i < shellTable_->topLevelItemCount() && i < shells->Size(); ++i)
    if (shellTable_->topLevelItem(i)->isSelected()) selection->Add(shells->At(i));
  host_.SelectionChanged();
}

QDockWidget* MainWindow::AddPluginDock(const QString& id, QWidget* container) {
  auto* dock = new QDockWidget(this);
  dock->setObjectName(QStringLiteral("dock_") + id);
  dock->setWindowTitle(id);
  dock->setWidget(container);
  addDockWidget(Qt::RightDockWidgetArea, dock);
  resizeDocks({dock}, {480}, Qt::Horizontal);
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

QImage MainWindow::Render() {
  // Layouts, the plug-ins' re-embedding and paints run from posted events.
  for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 50);
  return grab().toImage();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  timeLine_->StopPlaying();
  QMainWindow::closeEvent(event);
}

}  // namespace skylance::app
