#include "scenario/PluginForm.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QStatusTipEvent>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStyle>
#include <QMenu>
#include <QMetaObject>
#include <QMessageBox>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "canvas/ExtControlItems.h"
#include "host/EventsConst.h"
#include "hostaccess/HostAccess.h"
#include "hostaccess/HostColors.h"
#include "hostaccess/StepNames.h"
#include "scenario/ActionListModel.h"
#include "model/ActionNavigation.h"
#include "scenario/AxisBox.h"
#include "scenario/CameraActionForms.h"
#include "scenario/CameraMove.h"
#include "scenario/CameraMoveView.h"
#include "scenario/FlightProfileView.h"
#include "model/CameraPlayback.h"
#include "model/Flight.h"
#include "scenario/CameraMoveCanvas.h"
#include "scenario/CameraMoveMath.h"
#include "scenario/PaintBox.h"
#include "model/ShowLength.h"
#include "scenario/ToolIcons.h"
#include "siteviews/PlaceCamera.h"
#include "siteviews/PlaceMath.h"
#include "siteviews/PlaceOptions.h"
#include "utils/IniFiles.h"
#include "utils/LangManager.h"
#include "utils/SystemUtils.h"
#include "utils/VisualStyles.h"

namespace {

QString Ru(const char* text) { return QString::fromUtf8(text); }

// What the scenario stores of an action (its identity and derived start aside).
bool SameStoredAction(const TCameraAction& a, const TCameraAction& b) {
  return a.Caption == b.Caption && a.Time == b.Time && a.Duration == b.Duration && a.Motion == b.Motion &&
         a.ActionKind == b.ActionKind && std::memcmp(&a.Params, &b.Params, sizeof a.Params) == 0;
}

QAction* MakeAction(QObject* owner, const char* name, const char* caption, bool checkable, bool checked) {
  auto* action = new QAction(Ru(caption), owner);
  action->setObjectName(QString::fromLatin1(name));
  action->setToolTip(Ru(caption));
  action->setCheckable(checkable);
  action->setChecked(checked);
  return action;
}

QFrame* MakePanel(QWidget* parent, const char* name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  return panel;
}

constexpr int kTimeColumnWidth = 70;
constexpr int kInitialWidth = 889;
constexpr int kInitialHeight = 647;
// The view command "half-transparent picture" blends the site picture with this.
constexpr int32_t kHalfTransparent = 150;
constexpr int kAxisPanelSize = 84;
constexpr int kAxisPanelTop = 40;
constexpr int kAxisPanelRight = 25;
// Below this the axis box would cover the plan: it hides.
constexpr int kAxisPanelMinPlan = 200;
constexpr int kListMinWidth = 120;
constexpr int kPlanMinWidth = 120;
constexpr int kPlanMinHeight = 120;
constexpr int kProfileHeight = 140;  // until the user moves the splitter
// A host that does not tell the show's length: the profile spans the
// scenario, and at least this.
constexpr int32_t kProfileLeastLength = 60000;

// The active style's grid colour, the plan's background.
TColor StyleGridColor() { return ColorToRGB(VisualStyles().StyleColor(QString::fromLatin1(scGrid))); }

}  // namespace

TPluginForm* TPluginForm::Create() {
  auto* form = new TPluginForm();
  form->Initialize();
  return form;
}

TPluginForm::TPluginForm() : QWidget(nullptr) {}

TPluginForm::~TPluginForm() {
  // The host's preview no longer shows a path nobody keeps up to date.
  if (!IsHostWindowless()) FPreviewPath.Clear();
  // A splitter move not written yet.
  if (FSaveSettingsTimer && FSaveSettingsTimer->isActive()) SaveViewSettings();
  // The scenario goes first, then the plan; the plan must not reach the freed
  // actions in between.
  if (FPlaceView) FPlaceView->SetActions(nullptr);
  FActions.Clear();
  delete std::exchange(FPlaceView, nullptr);
}

void TPluginForm::Initialize() {
  setObjectName(QStringLiteral("PluginForm"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  resize(kInitialWidth, kInitialHeight);
  // Products start hidden, as the view command Action3 starts unchecked.
  PlaceShowShells = false;
  CreateActions();
  CreateLayout();
  CreatePlan();
  CreateAxisBox();
  ConnectViewCommands();
  RestoreViewSettings();
  FLanguageController = new TLanguageController(this, QStringLiteral("PluginForm"));
  FLanguageController->Apply();
  VisualStyles().Follow(this);
  FStyleFollowed = true;
  ApplyToolIcons();
}

void TPluginForm::ApplyToolIcons() {
  FToolBar2->ensurePolished();
  const QColor background = FToolBar2->palette().color(FToolBar2->backgroundRole());
  const std::pair<QAction*, int> icons[] = {{FAction4, 0},  {FAction9, 1},  {FAction10, 2}, {FAction11, 3},
                                            {FAction12, 4}, {FAction14, 5}, {FAction15, 6}, {FAction18, 7}};
  for (const auto& [action, index] : icons) action->setIcon(ToolIcon(index, background));
}

void TPluginForm::ApplyStyleLook() {
  ApplyToolIcons();
  if (IsHostWindowless()) return;
  // The plan's background and marks, and the list's marks, in the new colours now.
  Reinitialize();
  FList->viewport()->update();
  FProfile->update();
}

void TPluginForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new visual style reaches the form as a new style sheet.
  if (FStyleFollowed && (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange))
    ApplyStyleLook();
}

void TPluginForm::CreateActions() {
  FAction4 = MakeAction(this, "Action4", "Добавить действие", false, false);
  FAction9 = MakeAction(this, "Action9", "Удалить действие", false, false);
  FAction10 = MakeAction(this, "Action10", "Изменить действие", false, false);
  FAction11 = MakeAction(this, "Action11", "Выполнить действие", false, false);
  FAction18 = MakeAction(this, "Action18", "Воспроизвести действие", false, false);
  FAction12 = MakeAction(this, "Action12", "Показать всё", false, false);
  FAction12->setShortcut(QKeySequence(Qt::Key_Home));
  FAction12->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  FAction13 = MakeAction(this, "Action13", "Север вверху", false, false);
  FAction14 = MakeAction(this, "Action14", "Предыдущее действие", false, false);
  FAction15 = MakeAction(this, "Action15", "Следующее действие", false, false);
  FAction16 = MakeAction(this, "Action16", "Начальное положение", false, false);
  FAction17 = MakeAction(this, "Action17", "Убрать начальное положение", false, false);
  // Anywhere in the window the plug-in is docked in (after a scrub the time
  // slider has the keyboard), while the plug-in's window shows; PgUp and PgDn
  // only in the list (ListKeyCommand), where they would otherwise page.
  FAction14->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
  FAction15->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
  for (QAction* step : {FAction14, FAction15}) {
    step->setShortcutContext(Qt::WindowShortcut);
    addAction(step);
  }

  FAction1 = MakeAction(this, "Action1", "Изображение фона", true, true);
  FAction2 = MakeAction(this, "Action2", "Полупрозрачный фон", true, true);
  FAction3 = MakeAction(this, "Action3", "Пиротехнические изделия", true, false);
  FAction5 = MakeAction(this, "Action5", "Всегда показывать углы вылета изделий", true, true);
  FAction6 = MakeAction(this, "Action6", "Показывать углы вылета только у выделенных изделий", true, false);
  FAction7 = MakeAction(this, "Action7", "Всегда показывать названия объектов", true, true);
  FAction8 = MakeAction(this, "Action8", "Показывать названия только у выделенных объектов ", true, false);
  FAction20 = MakeAction(this, "Action20", "Путь камеры в 3D", true, true);
  FAction25 = MakeAction(this, "Action25", "Профиль полёта", true, true);
  FAction26 = MakeAction(this, "Action26", "Предел скорости…", false, false);
  FAction27 = MakeAction(this, "Action27", "Высота", true, false);
  auto* angles = new QActionGroup(this);
  angles->addAction(FAction5);
  angles->addAction(FAction6);
  FAction28 = MakeAction(this, "Action28", "Пути и конусы: все", true, true);
  FAction29 = MakeAction(this, "Action29", "Пути и конусы: только выбранного", true, false);
  auto* paths = new QActionGroup(this);
  paths->addAction(FAction28);
  paths->addAction(FAction29);
  auto* captions = new QActionGroup(this);
  captions->addAction(FAction7);
  captions->addAction(FAction8);

  connect(FAction4, &QAction::triggered, this, [this] { ExecuteAddAction(); });
  connect(FAction9, &QAction::triggered, this, [this] { ExecuteDeleteAction(); });
  connect(FAction10, &QAction::triggered, this, [this] { ExecuteEditAction(); });
  connect(FAction11, &QAction::triggered, this, [this] { ExecuteRunAction(); });
  connect(FAction18, &QAction::triggered, this, [this] { ExecutePlayAction(); });
  connect(FAction12, &QAction::triggered, this, [this] { ExecuteFitAll(); });
  connect(FAction13, &QAction::triggered, this, [this] { ExecuteNorthUp(); });
  connect(FAction14, &QAction::triggered, this, [this] { ExecutePreviousAction(); });
  connect(FAction15, &QAction::triggered, this, [this] { ExecuteNextAction(); });
  connect(FAction16, &QAction::triggered, this, [this] { ExecuteSetStartPose(); });
  connect(FAction17, &QAction::triggered, this, [this] { ExecuteClearStartPose(); });
  connect(FAction26, &QAction::triggered, this, [this] { ExecuteSpeedLimit(); });
}

void TPluginForm::CreateLayout() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  QFrame* panel2 = MakePanel(this, "Panel2");
  panel2->setFixedHeight(31);
  auto* top = new QHBoxLayout(panel2);
  top->setContentsMargins(4, 4, 4, 4);
  FToolBar2 = new QToolBar(panel2);
  FToolBar2->setObjectName(QStringLiteral("ToolBar2"));
  FToolBar2->setIconSize(QSize(16, 16));
  FToolBar2->addAction(FAction4);
  FToolBar2->addAction(FAction9);
  FToolBar2->addSeparator();
  FToolBar2->addAction(FAction10);
  FToolBar2->addSeparator();
  FToolBar2->addAction(FAction11);
  FToolBar2->addAction(FAction18);
  FToolBar2->addSeparator();
  FToolBar2->addAction(FAction14);
  FToolBar2->addAction(FAction15);
  FToolBar2->addSeparator();
  FToolBar2->addAction(FAction12);
  top->addWidget(FToolBar2);
  top->addStretch(1);

  FPopupMenu1 = new QMenu(this);
  FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  FPopupMenu1->addAction(FAction12);
  FPopupMenu1->addAction(FAction13);
  FPopupMenu1->addSeparator();
  FPopupMenu1->addAction(FAction3);
  FPopupMenu1->addSeparator();
  FPopupMenu1->addAction(FAction1);
  FPopupMenu1->addAction(FAction2);
  FPopupMenu1->addSeparator();
  FPopupMenu1->addAction(FAction5);
  FPopupMenu1->addAction(FAction6);
  FPopupMenu1->addSeparator();
  FPopupMenu1->addAction(FAction7);
  FPopupMenu1->addAction(FAction8);
  FPopupMenu1->addSeparator();
  FPopupMenu1->addAction(FAction28);
  FPopupMenu1->addAction(FAction29);
  FPopupMenu1->addSeparator();
  FPopupMenu1->addAction(FAction20);
  FPopupMenu1->addSeparator();
  FPopupMenu1->addAction(FAction25);
  FPopupMenu1->addAction(FAction26);
  QFrame* panel3 = MakePanel(panel2, "Panel3");
  panel3->setFixedWidth(57);
  auto* viewBox = new QHBoxLayout(panel3);
  viewBox->setContentsMargins(0, 0, 0, 0);
  FButton1 = new QToolButton(panel3);
  FButton1->setObjectName(QStringLiteral("Button1"));
  FButton1->setText(Ru("Вид"));
  FButton1->setFixedSize(56, 22);
  FButton1->setMenu(FPopupMenu1);
  FButton1->setPopupMode(QToolButton::MenuButtonPopup);
  connect(FButton1, &QToolButton::clicked, this, [this] { ExecuteViewMenu(); });
  // The arrow opens the menu itself; the keyboard then goes to the plan too.
  connect(FPopupMenu1, &QMenu::aboutToShow, this, [this] { FocusZoomBar(); });
  viewBox->addWidget(FButton1, 0, Qt::AlignLeft | Qt::AlignVCenter);
  top->addWidget(panel3);
  root->addWidget(panel2);

  // The list and the plan share the width through a splitter; the list's
  // description column takes what the time columns leave.
  auto* body = new QSplitter(Qt::Horizontal, this);
  body->setObjectName(QStringLiteral("Splitter1"));
  body->setChildrenCollapsible(false);
  FSplitter = body;
  QFrame* panel1 = MakePanel(this, "Panel1");
  panel1->setMinimumWidth(kListMinWidth);
  auto* left = new QVBoxLayout(panel1);
  left->setContentsMargins(0, 0, 0, 0);
  FList = new QTreeView(panel1);
  FList->setObjectName(QStringLiteral("List"));
  FListModel = new TActionListModel(FActions, FList);
  FList->setModel(FListModel);
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setItemsExpandable(false);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setMouseTracking(true);  // hot tracking
  FList->setColumnWidth(0, kTimeColumnWidth);
  FList->setColumnWidth(1, kTimeColumnWidth);
  SizeTimeColumns(0);
  // A translated header may need more room.
  connect(FListModel, &QAbstractItemModel::headerDataChanged, this, [this] { SizeTimeColumns(FListModel->TimeFormat()); });
  // The description takes what the other columns leave, the height column
  // shown or not (hidden until the user picks it from the header's menu).
  FList->header()->setStretchLastSection(false);
  FList->header()->setSectionResizeMode(2, QHeaderView::Stretch);
  FList->setColumnHidden(TActionListModel::HeightColumn, true);
  FList->setColumnWidth(TActionListModel::HeightColumn, kTimeColumnWidth);
  FList->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  FHeaderMenu = new QMenu(this);
  FHeaderMenu->setObjectName(QStringLiteral("HeaderMenu"));
  FHeaderMenu->addAction(FAction27);
  connect(FList->header(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { FHeaderMenu->popup(FList->header()->mapToGlobal(pos)); });
  FList->installEventFilter(this);
  FList->setContextMenuPolicy(Qt::CustomContextMenu);
  FPopupMenu3 = new QMenu(this);
  FPopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
  FPopupMenu3->addAction(FAction4);
  FPopupMenu3->addSeparator();
  FPopupMenu3->addAction(FAction10);
  FPopupMenu3->addAction(FAction11);
  FPopupMenu3->addAction(FAction18);
  FPopupMenu3->addSeparator();
  FPopupMenu3->addAction(FAction14);
  FPopupMenu3->addAction(FAction15);
  FPopupMenu3->addSeparator();
  FPopupMenu3->addAction(FAction16);
  FPopupMenu3->addAction(FAction17);
  FPopupMenu3->addSeparator();
  FPopupMenu3->addAction(FAction9);
  connect(FList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { FPopupMenu3->popup(FList->viewport()->mapToGlobal(pos)); });
  connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    UpdateCommands();
    if (!FSyncingSelection) SelectMarksOfRows(true);
  });
  connect(FList, &QAbstractItemView::doubleClicked, this, [this] { TriggerIfEnabled(FAction10); });
  left->addWidget(FList);
  body->addWidget(panel1);

  FImagePanel = MakePanel(this, "ImagePanel");
  FImagePanel->setFrameShape(QFrame::StyledPanel);
  FImagePanel->setFrameShadow(QFrame::Sunken);
  FImagePanel->setMinimumWidth(kPlanMinWidth);
  FImagePanel->setMinimumHeight(kPlanMinHeight);
  // The plan above, the flight profile below it; the plan takes what the
  // window gains or loses.
  FPlanSplitter = new QSplitter(Qt::Vertical, this);
  FPlanSplitter->setObjectName(QStringLiteral("Splitter2"));
  FPlanSplitter->setChildrenCollapsible(false);
  FPlanSplitter->addWidget(FImagePanel);
  FProfile = new TFlightProfileView(FPlanSplitter);
  FPlanSplitter->addWidget(FProfile);
  FPlanSplitter->setStretchFactor(0, 1);
  FPlanSplitter->setStretchFactor(1, 0);
  FPlanSplitter->setSizes({kInitialHeight - kProfileHeight, kProfileHeight});
  FProfile->SetOnTimeChosen([](int32_t time) {
    if (ComPtr<IEventManager> events = HostEventManager()) events->Send(evSetEditorTime, &time);
  });
  body->addWidget(FPlanSplitter);
  // Both follow the window, two fifths to the list: its descriptions stay
  // readable in a wide window without starving the plan in a narrow one.
  body->setStretchFactor(0, 2);
  body->setStretchFactor(1, 3);
  body->setSizes({kInitialWidth * 2 / 5, kInitialWidth - kInitialWidth * 2 / 5});
  root->addWidget(body, 1);
}

void TPluginForm::RefreshData() {
  const bool windowless = IsHostWindowless();
  ComPtr<IEditor> editor = windowless ? ComPtr<IEditor>() : HostEditor();
  const uint8_t timeFormat = editor ? editor->GetTimeFormat() : 0;
  // Refilling a list with the rows it already shows, in the order a sort
  // keeps, would only repaint it: the sort and the chaining still run.
  const bool unchanged = !windowless && ListShowsActions(timeFormat);
  // The selected actions stay selected, wherever the sort puts them.
  // Read from the rows as they were filled: the scenario may have changed
  // under them. Only compared, never followed.
  std::vector<const TCameraAction*> selected;
  if (!windowless && !unchanged && FListRowsKnown) {
    const auto shownAt = [this](int row) {
      return row >= 0 && size_t(row) < FListRows.size() ? FListRows[size_t(row)].Action : nullptr;
    };
    const QModelIndex current = FList->currentIndex();
    if (current.isValid() && FList->selectionModel()->isRowSelected(current.row(), QModelIndex()))
      selected.push_back(shownAt(current.row()));
    for (const QModelIndex& row : FList->selectionModel()->selectedRows())
      if (row.row() != current.row()) selected.push_back(shownAt(row.row()));
    std::erase(selected, nullptr);
  }
  if (!windowless && !unchanged) FListModel->BeginChange();
  FActions.SortByTime();
  // The first action starts from the scenario's start pose when it has one,
  // otherwise from the host camera of the moment (the windowless host has a
  // camera too).
  if (!FActions.IsEmpty()) {
    if (FActions.StartPose)
      FActions.ChainStartPoses(*FActions.StartPose);
    else if (ComPtr<IEventManager> events = HostEventManager())
      FActions.ChainStartPoses(QueryHostCamera(*events));
  }
  // The host's time line spans the scenario unless the user gave the show a
  // length of its own; the list marks what plays past it.
  const int32_t showLength = TellContentEnd(ScenarioEnd(FActions));
  if (windowless) return;
  FListModel->SetShowLength(showLength);
  FProfile->SetScenario(FActions, ProfileLength(showLength));
  ShowProfileMarks();
  if (!unchanged) {
    FListModel->Reset(timeFormat);
    std::erase_if(selected, [this](const TCameraAction* a) { return FActions.IndexOf(a) < 0; });
    SelectRows(selected);
    RememberListRows(timeFormat);
    SizeTimeColumns(timeFormat);
    FList->viewport()->update();
  } else if (!FList->isColumnHidden(TActionListModel::HeightColumn)) {
    // The rows stay; an end pose may have moved.
    FList->viewport()->update();
  }
  // The plan paints at its own refresh, which follows: its marks may still
  // stand for actions this refresh no longer has.
  ShowPlayingActions(false);
}

int32_t TPluginForm::ProfileLength(int32_t showLength) const {
  return showLength > 0 ? showLength : std::max(kProfileLeastLength, ScenarioEnd(FActions));
}

void TPluginForm::ShowProfileMarks() { FListModel->SetMarks(FProfile->Marks(), FProfile->SpeedLimit()); }

bool TPluginForm::ListShowsActions(uint8_t timeFormat) const {
  if (!FListRowsKnown || timeFormat != FListTimeFormat || FListModel->rowCount() != FActions.Count() ||
      size_t(FActions.Count()) != FListRows.size())
    return false;
  size_t i = 0;
  for (const TCameraAction& action : FActions) {
    const TListRow& row = FListRows[i++];
    if (row.Action != &action || row.Time != action.Time || row.Duration != action.Duration ||
        row.Caption != action.Caption)
      return false;
  }
  return true;
}

void TPluginForm::RememberListRows(uint8_t timeFormat) {
  FListRows.clear();
  FListRows.reserve(size_t(FActions.Count()));
  for (const TCameraAction& action : FActions)
    FListRows.push_back({&action, action.Time, action.Duration, action.Caption});
  FListTimeFormat = timeFormat;
  FListRowsKnown = true;
}

TCameraAction* TPluginForm::SelectedAction() const {
  if (!FList) return nullptr;
  const QModelIndex current = FList->currentIndex();
  if (!current.isValid() || !FList->selectionModel()->isRowSelected(current.row(), QModelIndex())) return nullptr;
  return FListModel->ActionAt(current.row());
}

std::vector<TCameraAction*> TPluginForm::SelectedActions() const {
  std::vector<TCameraAction*> actions;
  if (!FList) return actions;
  QModelIndexList rows = FList->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& row : rows)
    if (TCameraAction* action = FListModel->ActionAt(row.row())) actions.push_back(action);
  return actions;
}

void TPluginForm::SelectRows(const std::vector<const TCameraAction*>& actions) {
  const bool syncing = std::exchange(FSyncingSelection, true);
  QItemSelection selection;
  int currentRow = -1;
  for (int row = 0; row < FListModel->rowCount(); ++row) {
    const TCameraAction* action = FListModel->ActionAt(row);
    const auto found = std::find(actions.begin(), actions.end(), action);
    if (found == actions.end()) continue;
    selection.select(FListModel->index(row, 0), FListModel->index(row, FListModel->columnCount() - 1));
    if (found == actions.begin()) currentRow = row;
  }
  QItemSelectionModel* model = FList->selectionModel();
  if (currentRow >= 0) {
    model->setCurrentIndex(FListModel->index(currentRow, 0), QItemSelectionModel::NoUpdate);
    FList->scrollTo(FListModel->index(currentRow, 0));
  }
  model->select(selection, QItemSelectionModel::ClearAndSelect);
  FSyncingSelection = syncing;
  UpdateCommands();
}

void TPluginForm::SelectActions(const std::vector<const TCameraAction*>& actions) {
  SelectRows(actions);
  SelectMarksOfRows(true);
}

void TPluginForm::SelectMarksOfRows(bool scrollIntoView) {
  if (!FPlaceView) return;
  const std::vector<TCameraAction*> rows = SelectedActions();
  const TCameraAction* first = SelectedAction() ? SelectedAction() : (rows.empty() ? nullptr : rows.front());
  TCameraMoveCanvas* canvas = FPlaceView->CameraMoveCanvas();
  TCameraMove* firstMark = nullptr;
  for (const auto& entry : canvas->Items()) {
    if (TCameraMove* move = AsCameraMove(entry.get())) {
      const bool wanted = move->Data() && std::find(rows.begin(), rows.end(), move->Data()) != rows.end();
      if (move->GetSelected() != wanted) move->SetSelected(wanted);
      if (wanted && move->Data() == first) firstMark = move;
    } else if (auto* camera = dynamic_cast<TPlaceCamera*>(entry.get())) {
      // Picking rows picks their marks instead of the host's camera.
      if (!rows.empty() && camera->GetSelected()) camera->SetSelected(false);
    }
  }
  if (scrollIntoView && firstMark) {
    const TPoint p = canvas->PointToPixel(firstMark->Position());
    if (!canvas->rect().adjusted(8, 8, -8, -8).contains(p.X, p.Y)) canvas->SetCenter(firstMark->Position());
  }
  canvas->Paint();
  SendPreviewPath();
}

void TPluginForm::SelectRowsOfMarks() {
  if (!FPlaceView || FSyncingSelection) return;
  std::vector<const TCameraAction*> marked;
  for (const auto& entry : FPlaceView->CameraMoveCanvas()->Items())
    if (TCameraMove* move = AsCameraMove(entry.get()))
      if (move->GetSelected() && move->Data() && FActions.IndexOf(move->Data()) >= 0) marked.push_back(move->Data());
  std::vector<const TCameraAction*> listed;
  for (TCameraAction* action : SelectedActions()) listed.push_back(action);
  std::vector<const TCameraAction*> a = marked, b = listed;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (a != b) SelectRows(marked);
  SendPreviewPath();
}

void TPluginForm::CreatePlan() {
  auto* fill = new QVBoxLayout(FImagePanel);
  fill->setContentsMargins(0, 0, 0, 0);
  FPlaceView = TPlaceView::Create<TCameraMoveView>(FImagePanel);
  FPlaceView->setObjectName(QStringLiteral("PlaceView"));
  // Named, so that the language files reach its hint.
  FPlaceView->ZoomScroller()->setObjectName(QStringLiteral("ZoomScroller"));
  FPlaceView->SetActions(&FActions);
  FPlaceView->Canvas()->SetBitmapTransparent(kHalfTransparent);
  fill->addWidget(FPlaceView);
  // Home fits the plan wherever the keyboard is inside it.
  FPlaceView->addAction(FAction12);
  TExtControlCanvas* canvas = FPlaceView->Canvas();
  canvas->SetOnMouseDown([this](TItemsCanvas*, TMouseButton, TShiftState, int32_t, int32_t) { PlanMouseDown(); });
  // The canvas selects after these events: the rows follow once it has.
  canvas->SetOnMouseUp([this](TItemsCanvas*, TMouseButton, TShiftState, int32_t, int32_t) {
    QMetaObject::invokeMethod(this, [this] { SelectRowsOfMarks(); }, Qt::QueuedConnection);
  });
  canvas->SetOnMouseMove([this](TItemsCanvas*, TShiftState, int32_t, int32_t) { PlanMouseMove(); });
}

void TPluginForm::CreateAxisBox() {
  FPanel5 = MakePanel(FImagePanel, "Panel5");
  FPanel5->setFrameStyle(QFrame::Panel | QFrame::Raised);
  FPanel5->setLineWidth(1);
  FPanel5->setFixedSize(kAxisPanelSize, kAxisPanelSize);
  auto* fill = new QVBoxLayout(FPanel5);
  fill->setContentsMargins(0, 0, 0, 0);
  FAxisBox = new TPaintBox(FPanel5);
  FAxisBox->setObjectName(QStringLiteral("AxisBox"));
  FAxisBox->setCursor(Qt::SizeAllCursor);
  FAxisBox->setToolTip(Ru("Поворот вокруг вертикальной оси"));
  // A right-button turn must not end in the menu of the window the plug-in is docked in.
  FAxisBox->setContextMenuPolicy(Qt::PreventContextMenu);
  fill->addWidget(FAxisBox);
  FAxisBox->SetOnPaint([this] { DrawAxisBoxImage(); });
  FAxisBox->SetOnMouseDown([this](int32_t x, int32_t y) { AxisBoxMouseDown(x, y); });
  FAxisBox->SetOnMouseMove([this](int32_t x, int32_t y) { AxisBoxMouseMove(x, y); });
  FAxisBox->SetOnMouseUp([this](int32_t, int32_t) { AxisBoxMouseUp(); });
  FAxisBox->SetOnDoubleClick([this](int32_t, int32_t) { ExecuteNorthUp(); });
  FAxisBox->SetOnMouseLeave([this] { AxisBoxMouseUp(); });
  // Anchored to the top-right corner of the plan, over it.
  FImagePanel->installEventFilter(this);
  PlaceAxisPanel();
  FPanel5->raise();
}

void TPluginForm::PlaceAxisPanel() {
  FPanel5->move(FImagePanel->width() - kAxisPanelRight - kAxisPanelSize, kAxisPanelTop);
  FPanel5->setVisible(FImagePanel->width() >= kAxisPanelMinPlan && FImagePanel->height() >= kAxisPanelMinPlan);
}

void TPluginForm::ConnectViewCommands() {
  connect(FAction1, &QAction::triggered, this, [this] {
    FPlaceView->Canvas()->SetBitmapVisible(FAction1->isChecked());
    RefreshPlaceView();
  });
  connect(FAction2, &QAction::triggered, this, [this] {
    FPlaceView->Canvas()->SetBitmapTransparent(FAction2->isChecked() ? kHalfTransparent : 0);
    RefreshPlaceView();
  });
  connect(FAction3, &QAction::triggered, this, [this] {
    PlaceShowShells = FAction3->isChecked();
    RefreshPlaceView();
  });
  connect(FAction20, &QAction::triggered, this, [this] { SendPreviewPath(); });
  connect(FAction25, &QAction::toggled, FProfile, &QWidget::setVisible);
  connect(FAction27, &QAction::toggled, this,
          [this](bool shown) { FList->setColumnHidden(TActionListModel::HeightColumn, !shown); });
  for (QAction* angles : {FAction5, FAction6})
    connect(angles, &QAction::triggered, this, [this] {
      PlaceAnglesAlways = FAction5->isChecked();
      PlaceAnglesSelected = FAction6->isChecked();
      RefreshPlaceView();
    });
  for (QAction* paths : {FAction28, FAction29})
    connect(paths, &QAction::triggered, this, [this] {
      FPlaceView->CameraMoveCanvas()->SetPathsOfSelectedOnly(FAction29->isChecked());
      RefreshPlaceView();
    });
  for (QAction* captions : {FAction7, FAction8})
    connect(captions, &QAction::triggered, this, [this] {
      PlaceCaptionsAlways = FAction7->isChecked();
      PlaceCaptionsSelected = FAction8->isChecked();
      RefreshPlaceView();
    });
}

TPlanViewSettings TPluginForm::ViewSettings() const {
  TPlanViewSettings s;
  s.Picture = FAction1->isChecked();
  s.HalfTransparent = FAction2->isChecked();
  s.Products = FAction3->isChecked();
  s.AnglesAlways = FAction5->isChecked();
  s.CaptionsAlways = FAction7->isChecked();
  s.Path3D = FAction20->isChecked();
  s.ListShare = FListShare;
  s.Profile = FAction25->isChecked();
  s.ProfileHeight = FProfileHeight;
  s.SpeedLimit = FProfile->SpeedLimit();
  s.HeightColumn = FAction27->isChecked();
  s.PathsAll = FAction28->isChecked();
  return s;
}

void TPluginForm::SaveViewSettings() {
  FSaveSettingsTimer->stop();
  if (IsHostWindowless()) return;
  const QString file = HostSettingsFile();
  if (file.isEmpty()) return;
  TIniFile settings(file);
  // A settings file that cannot be written costs the user only the next start's layout.
  WritePlanViewSettings(settings, ViewSettings());
}

void TPluginForm::RestoreViewSettings() {
  FSaveSettingsTimer = new QTimer(this);
  FSaveSettingsTimer->setSingleShot(true);
  FSaveSettingsTimer->setInterval(500);
  connect(FSaveSettingsTimer, &QTimer::timeout, this, [this] { SaveViewSettings(); });
  for (QAction* option : {FAction1, FAction2, FAction3, FAction5, FAction6, FAction7, FAction8, FAction20, FAction25, FAction27,
                          FAction28, FAction29})
    connect(option, &QAction::triggered, this, [this] { SaveViewSettings(); });
  connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
    const QList<int> sizes = FSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total <= 0) return;
    FListShare = std::clamp(int32_t(int64_t(sizes.value(0)) * 1000 / total), PlanListShareMin, PlanListShareMax);
    FSaveSettingsTimer->start();
  });
  FSplitter->installEventFilter(this);
  connect(FPlanSplitter, &QSplitter::splitterMoved, this, [this] {
    FProfileHeight = std::clamp<int32_t>(FPlanSplitter->sizes().value(1), ProfileHeightMin, ProfileHeightMax);
    FSaveSettingsTimer->start();
  });
  FPlanSplitter->installEventFilter(this);
  const QString file = IsHostWindowless() ? QString() : HostSettingsFile();
  if (!file.isEmpty()) ApplyViewSettings(ReadPlanViewSettings(TIniFile(file)));
}

void TPluginForm::ApplyViewSettings(const TPlanViewSettings& s) {
  FAction1->setChecked(s.Picture);
  FAction2->setChecked(s.HalfTransparent);
  FAction3->setChecked(s.Products);
  (s.AnglesAlways ? FAction5 : FAction6)->setChecked(true);
  (s.CaptionsAlways ? FAction7 : FAction8)->setChecked(true);
  FAction20->setChecked(s.Path3D);
  (s.PathsAll ? FAction28 : FAction29)->setChecked(true);
  FPlaceView->CameraMoveCanvas()->SetPathsOfSelectedOnly(!s.PathsAll);
  FPlaceView->Canvas()->SetBitmapVisible(s.Picture);
  FPlaceView->Canvas()->SetBitmapTransparent(s.HalfTransparent ? kHalfTransparent : 0);
  PlaceShowShells = s.Products;
  PlaceAnglesAlways = s.AnglesAlways;
  PlaceAnglesSelected = !s.AnglesAlways;
  PlaceCaptionsAlways = s.CaptionsAlways;
  PlaceCaptionsSelected = !s.CaptionsAlways;
  FListShare = s.ListShare;
  FAction25->setChecked(s.Profile);
  FProfile->setVisible(s.Profile);
  FProfile->SetSpeedLimit(s.SpeedLimit);
  FAction27->setChecked(s.HeightColumn);
  FList->setColumnHidden(TActionListModel::HeightColumn, !s.HeightColumn);
  FProfileHeight = s.ProfileHeight;
  ApplyProfileHeight();
}

void TPluginForm::ApplyProfileHeight() {
  if (FProfileHeight == 0) return;
  const QList<int> sizes = FPlanSplitter->sizes();
  const int total = std::max(sizes.value(0) + sizes.value(1), kInitialHeight);
  const int profile = std::min(FProfileHeight, std::max(1, total - kPlanMinHeight));
  if (sizes.value(1) != profile) FPlanSplitter->setSizes({total - profile, profile});
}

void TPluginForm::ExecuteSpeedLimit() {
  TLangManager& lang = LangManager();
  QInputDialog dialog(this);
  dialog.setInputMode(QInputDialog::DoubleInput);
  dialog.setWindowTitle(lang.ConstantText(QStringLiteral("SPEED_LIMIT_CAPTION"), Ru("Предел скорости")));
  dialog.setLabelText(lang.ConstantText(QStringLiteral("SPEED_LIMIT_LABEL"), Ru("Отмечать скорость камеры выше, м/с:")));
  // The buttons in the plug-in's language, as its own dialogs have them.
  dialog.setOkButtonText(lang.ConstantText(QStringLiteral("ANSWER_OK"), Ru("OK")));
  dialog.setCancelButtonText(lang.ConstantText(QStringLiteral("ANSWER_CANCEL"), Ru("Отмена")));
  dialog.setDoubleRange(SpeedLimitMin, SpeedLimitMax);
  dialog.setDoubleDecimals(1);
  dialog.setDoubleValue(FProfile->SpeedLimit());
  if (dialog.exec() != QDialog::Accepted) return;
  FProfile->SetSpeedLimit(dialog.doubleValue());
  ShowProfileMarks();
  SaveViewSettings();
}

void TPluginForm::ApplyListShare() {
  if (FListShare == 0 || !FSplitter->isVisible()) return;
  const QList<int> sizes = FSplitter->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  if (total <= 0) return;
  const int list = int(int64_t(total) * FListShare / 1000);
  if (sizes.value(0) != list) FSplitter->setSizes({list, total - list});
}

void TPluginForm::ExecuteViewMenu() {
  FPopupMenu1->popup(FButton1->mapToGlobal(QPoint(0, FButton1->height())));
  FocusZoomBar();
}

void TPluginForm::ExecuteFitAll() { FPlaceView->FitAll(); }

void TPluginForm::ExecuteNorthUp() {
  AxisBoxMouseUp();
  FPlaceView->Canvas()->SetRotate(0);
  RefreshImage();
  RefreshPlaceView();
}

void TPluginForm::FocusZoomBar() {
  QSlider* zoom = FPlaceView->ZoomScroller();
  if (zoom && !zoom->hasFocus()) zoom->setFocus();
}

void TPluginForm::PlanMouseDown() {
  FocusZoomBar();
  QMetaObject::invokeMethod(this, [this] { SelectRowsOfMarks(); }, Qt::QueuedConnection);
}

void TPluginForm::PlanMouseMove() {
  // The plan has no menu of its own, and a right-button pan must not end in
  // the menu of the window it is docked in.
  FPlaceView->Canvas()->setContextMenuPolicy(Qt::PreventContextMenu);
}

void TPluginForm::RefreshPlaceView() {
  FPlaceView->Refresh();
  SendPreviewPath();
}

void TPluginForm::SendPreviewPath() {
  if (IsHostWindowless() || !FPlaceView) return;
  if (!FAction20->isChecked()) {
    FPreviewPath.Clear();
    return;
  }
  const TColor canvas = FPlaceView->Canvas()->Color();
  // The plan's colours; the action playing now in a light yellow that reads
  // over the preview's sky and ground alike.
  const TPreviewPathLook look{CameraMoveColor(false, canvas), CameraMoveColor(true, canvas), RGBColor(255, 255, 128)};
  std::vector<const TCameraAction*> selected;
  for (const TCameraAction* action : SelectedActions()) selected.push_back(action);
  FPreviewPath.Publish(BuildPreviewPath(FActions, TFlight(FActions), selected,
                                        FPlaceView->CameraMoveCanvas()->PlayingActions(), look));
}

void TPluginForm::RefreshImage() { RefreshAxisBox(); }

void TPluginForm::RefreshAxisBox() {
  DrawAxisBoxImage();
  FAxisBox->Repaint();
}

void TPluginForm::DrawAxisBoxImage() {
  QImage& image = FAxisBox->Image();
  if (image.size() != FAxisBox->size()) image = QImage(FAxisBox->size(), QImage::Format_RGB32);
  DrawAxisBox(image, StyleGridColor(), FPlaceView->Canvas()->Rotate());
}

void TPluginForm::AxisBoxMouseDown(int32_t x, int32_t y) {
  FAxisMouseDown = true;
  FAxisMouseDownPos = {x, y};
  FAxisMouseDownRotation = AxisDragStartRotation(FPlaceView->Canvas()->Rotate());
}

void TPluginForm::AxisBoxMouseMove(int32_t x, int32_t y) {
  if (!FAxisMouseDown) return;
  // Under a held button the box keeps the mouse: leaving it shows as a move
  // outside, which ends the turn as leaving does.
  if (!AxisBoxContains({x, y}, FAxisBox->width(), FAxisBox->height())) {
    AxisBoxMouseUp();
    return;
  }
  FPlaceView->Canvas()->SetRotate(
      AxisDragRotation(FAxisMouseDownPos, {x, y}, FAxisBox->width(), FAxisBox->height(), FAxisMouseDownRotation));
  RefreshImage();
  RefreshPlaceView();
}

void TPluginForm::AxisBoxMouseUp() { FAxisMouseDown = false; }

void TPluginForm::Reinitialize() {
  const TColor background = StyleGridColor();
  QPalette palette = FPlaceView->palette();
  palette.setColor(QPalette::Window, ToQColor(background));
  FPlaceView->setPalette(palette);
  FPlaceView->setAutoFillBackground(true);
  FPlaceView->Canvas()->SetColor(background);
  TPlaceGrid* grid = FPlaceView->PlaceGrid();
  // The lines stay as faint as the setting makes them; the numbers must read.
  grid->SetFontColor(ReadableTextColor(ColorToRGB(GridColor), background));
  grid->SetHorizontalColor(GridColor);
  grid->SetVerticalColor(GridColor);
  grid->SetAxisXColor(AxisXColor);
  grid->SetAxisYColor(AxisYColor);
  RefreshPlaceView();
}

void TPluginForm::DoIdle() {
  UpdateCommands();
  // The host camera's mark follows the 3D view as the user orbits or the
  // scenario flies it, without waiting for a refresh.
  if (isVisible()) FPlaceView->FollowHostCamera();
}

void TPluginForm::UpdateCommands() {
  ComPtr<IEditor> editor = HostEditor();
  ComPtr<IProject> project = HostProject();
  const bool playing = editor && editor->IsPlaying();
  const bool editable = project && project->IsEditable();
  const bool selected = SelectedAction() != nullptr;
  FAction4->setEnabled(!playing && editable);
  FAction9->setEnabled(!playing && selected && editable);
  FAction10->setEnabled(!playing && selected && editable);
  FAction11->setEnabled(!playing && selected);
  FAction16->setEnabled(!playing && editable);
  FAction17->setEnabled(!playing && editable && FActions.StartPose.has_value());
  // Only a host that plays a stretch on request (asked each time: cheap).
  FAction18->setEnabled(!playing && selected && HostPlaysRanges());
  // Not while playing: the player would carry the time line on from where it was.
  FAction14->setEnabled(!playing && editor && StepTarget(false) >= 0);
  FAction15->setEnabled(!playing && editor && StepTarget(true) >= 0);
}

int TPluginForm::StepTarget(bool forward) const {
  ComPtr<IEditor> editor = HostEditor();
  if (!editor) return -1;
  const int32_t now = editor->GetCurrentTime();
  const int current = FActions.IndexOf(SelectedAction());
  return forward ? NextActionIndex(FActions, now, current) : PreviousActionIndex(FActions, now, current);
}

void TPluginForm::ExecutePreviousAction() { GoToAction(StepTarget(false)); }

void TPluginForm::ExecuteNextAction() { GoToAction(StepTarget(true)); }

void TPluginForm::GoToAction(int index) {
  if (index < 0 || index >= FActions.Count()) return;
  const TCameraAction* action = FActions.Items(index);
  if (ComPtr<IEventManager> events = HostEventManager()) {
    int32_t time = action->Time;
    events->Send(evSetEditorTime, &time);
  }
  // The time-line event runs the scenario; should anything have replaced
  // it meanwhile, the action is gone and nothing is selected.
  if (FActions.IndexOf(action) >= 0) SelectActions({action});
}

void TPluginForm::ShowPlayingActions(bool paintPlan) {
  if (IsHostWindowless()) return;
  // Where the time line now stands decides what previous and next go to:
  // a key pressed before the next idle event finds them right.
  UpdateCommands();
  std::vector<const TCameraAction*> playing;
  if (ComPtr<IEditor> editor = HostEditor())
    for (const int index : FPlayback.Flight(FActions).PlayingActions(editor->GetCurrentTime()))
      playing.push_back(FActions.Items(index));
  FListModel->SetPlayingActions(playing);
  const bool changed = FPlaceView->CameraMoveCanvas()->SetPlayingActions(playing);
  // Entering or leaving an action: the path in the preview shows another
  // action playing, and hides what lies behind the camera only while one does.
  if (changed) SendPreviewPath();
  if (!changed || !paintPlan) return;
  // Only when other actions play: the marks are bound anew first, so that
  // none stands for an action the scenario no longer has.
  FPlaceView->RebindActions();
  FPlaceView->Canvas()->Paint();
}

void TPluginForm::CheckActions() {
  ComPtr<IEditor> editor = HostEditor();
  ComPtr<IEventManager> events = HostEventManager();
  if (editor && events) {
    FPlayback.Step(FActions, *editor, *events);
    FShownPoseKey = PlayingKey(FActions, editor->GetCurrentTime());
  }
  if (editor && !IsHostWindowless()) FProfile->SetTime(editor->GetCurrentTime());
  editor = nullptr;
  events = nullptr;
  ShowPlayingActions(true);
}

void TPluginForm::ResendPlayingPose() {
  ComPtr<IEditor> editor = HostEditor();
  ComPtr<IEventManager> events = HostEventManager();
  if (!editor || !events) return;
  const int32_t now = editor->GetCurrentTime();
  QByteArray key = PlayingKey(FActions, now);
  if (key == FShownPoseKey) return;
  FShownPoseKey = std::move(key);
  if (const std::optional<TCameraPos> pose = PlayingPose(FActions, now)) SendHostCamera(*events, *pose);
}

void TPluginForm::BeginRestore() {
  std::vector<const TCameraAction*> selected;
  if (const TCameraAction* current = SelectedAction()) selected.push_back(current);
  for (const TCameraAction* action : SelectedActions())
    if (action != SelectedAction()) selected.push_back(action);
  FRestoreKeys = KeysOfActions(FActions, selected);
  FRestoreCount = FActions.Count();
  FRestoreScroll = {FList->horizontalScrollBar()->value(), FList->verticalScrollBar()->value()};
}

void TPluginForm::EndRestore() {
  SelectRows(FindActionsByKeys(FActions, FRestoreKeys, FRestoreCount));
  FList->horizontalScrollBar()->setValue(FRestoreScroll.x());
  FList->verticalScrollBar()->setValue(FRestoreScroll.y());
  FRestoreKeys.clear();
  SelectMarksOfRows(false);
  ResendPlayingPose();
}

void TPluginForm::TriggerIfEnabled(QAction* command) {
  UpdateCommands();
  if (command->isEnabled()) command->trigger();
}

QAction* TPluginForm::ListKeyCommand(int key) const {
  switch (key) {
    case Qt::Key_Insert: return FAction4;
    case Qt::Key_Delete: return FAction9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return FAction10;
    case Qt::Key_PageUp: return FAction14;
    case Qt::Key_PageDown: return FAction15;
    default: return nullptr;
  }
}

bool TPluginForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FImagePanel && event->type() == QEvent::Resize) PlaceAxisPanel();
  // Whatever the window's size, the list keeps the share the user gave it
  // (set after the splitter's own resize).
  if (watched == FSplitter && (event->type() == QEvent::Show || event->type() == QEvent::Resize) && FListShare != 0)
    QMetaObject::invokeMethod(this, [this] { ApplyListShare(); }, Qt::QueuedConnection);
  if (watched == FPlanSplitter && event->type() == QEvent::Show && FProfileHeight != 0)
    QMetaObject::invokeMethod(this, [this] { ApplyProfileHeight(); }, Qt::QueuedConnection);
  if (watched != FList || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
    return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
  QAction* command = modifiers == Qt::NoModifier ? ListKeyCommand(key->key())
                    : modifiers == Qt::ShiftModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                        ? FAction18
                        : nullptr;
  if (!command) return QWidget::eventFilter(watched, event);
  // The list keeps these keys from the host's shortcuts.
  event->accept();
  if (event->type() == QEvent::KeyPress) TriggerIfEnabled(command);
  return event->type() == QEvent::KeyPress;
}

void TPluginForm::SizeTimeColumns(uint8_t timeFormat) {
  const QFontMetrics metrics = FList->fontMetrics();
  // The longest time of a day, its digits as zeros (digits share one width in
  // the usual fonts).
  QString sample = ::TimeToText(86399999, timeFormat);
  for (QChar& c : sample)
    if (c.isDigit()) c = QLatin1Char('0');
  // Item text margins of the view's style, with room to spare.
  const int margin = 2 * FList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FList) + 12;
  for (int column = 0; column < 2; ++column) {
    const int needed = std::max({kTimeColumnWidth, metrics.horizontalAdvance(sample) + margin,
                                 FList->header()->sectionSizeHint(column)});
    if (FList->columnWidth(column) < needed) FList->setColumnWidth(column, needed);
  }
}

void TPluginForm::ExecuteAddAction() {
  ComPtr<IEventManager> events = HostEventManager();
  ComPtr<IEditor> editor = HostEditor();
  if (!events || !editor) return;
  TCamera camera{};
  SetCameraPose(camera, QueryHostCamera(*events));
  std::unique_ptr<TCameraAction> action = NewCameraAction(camera, editor->GetCurrentTime());
  action->Caption = LangManager().ConstantText(QStringLiteral("NEW_ACTION_CAPTION"), DefaultActionCaption());
  editor = nullptr;
  events = nullptr;
  std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(this));
  dialog->SetScenario(FActions, action->Identity);
  const TCameraAction* added = nullptr;
  if (dialog->Execute(*action)) {
    added = action.get();
    FActions.Add(std::move(action));
  }
  dialog.reset();
  RefreshImage();
  RefreshData();
  RefreshPlaceView();
  // The new action is the one to work on next.
  if (!added || FActions.IndexOf(added) < 0) return;
  SelectActions({added});
  AnnounceEdit(AddActionStepName(added->Caption));
}

void TPluginForm::ExecuteEditAction() {
  const TCameraAction* action = SelectedAction();
  if (!action) return;
  // The dialog works on a copy: a host event during the modal loop may clear
  // or load the scenario. The edit goes back to the same action, found by its
  // identity (a new one may have taken the old one's address), or is dropped.
  TCameraAction edited = *action;
  action = nullptr;
  std::unique_ptr<TCameraActionForm> dialog(TCameraActionForm::Create(this));
  dialog->SetScenario(FActions, edited.Identity);
  bool changed = false;
  if (dialog->Execute(edited)) {
    if (TCameraAction* target = FActions.FindByIdentity(edited.Identity)) {
      // OK on an unchanged dialog edits nothing: no undo step.
      changed = !SameStoredAction(*target, edited);
      *target = edited;
    } else {
      ShowStatusMessage(LangManager().ConstantText(
          QStringLiteral("ACTION_EDIT_DROPPED"),
          Ru("Действие удалено, пока был открыт диалог: изменения не внесены")));
    }
  }
  dialog.reset();
  RefreshImage();
  RefreshData();
  RefreshPlaceView();
  if (changed) AnnounceEdit(EditActionStepName(edited.Caption));
}

void TPluginForm::ShowStatusMessage(const QString& text) {
  // The plug-in has no status line of its own: the tip goes up to the host's
  // main window, which shows it in its status line.
  QStatusTipEvent tip(text);
  QCoreApplication::sendEvent(this, &tip);
}

void TPluginForm::ActionsReplaced() {
  if (FPlaceView) FPlaceView->RebindActions();
}

void TPluginForm::ExecuteDeleteAction() {
  const TCameraAction* selected = SelectedAction();
  if (!selected) return;
  // The question is modal: a host event meanwhile may clear or load the
  // scenario. The answer goes to the same action, found by its identity (a new
  // one may have taken the old one's address), or deletes nothing.
  const uint64_t identity = selected->Identity;
  selected = nullptr;
  TLangManager& lang = LangManager();
  QMessageBox box(QMessageBox::NoIcon,
                  lang.ConstantText(QStringLiteral("DELETE_ACTION_CAPTION"), Ru("Подтверждение")),
                  lang.ConstantText(QStringLiteral("DELETE_ACTION_QUESTION"), Ru("Действительно удалить выбранное действие?")),
                  QMessageBox::Yes | QMessageBox::No, this);
  // The letters take the answers, as in the platform's own boxes; Enter keeps the action.
  box.button(QMessageBox::Yes)->setText(lang.ConstantText(QStringLiteral("ANSWER_YES"), Ru("&Да")));
  box.button(QMessageBox::No)->setText(lang.ConstantText(QStringLiteral("ANSWER_NO"), Ru("&Нет")));
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  if (box.exec() != QMessageBox::Yes) return;
  std::optional<QString> deleted;
  if (TCameraAction* action = FActions.FindByIdentity(identity)) {
    deleted = action->Caption;
    FActions.Remove(action);
  } else {
    ShowStatusMessage(lang.ConstantText(QStringLiteral("ACTION_DELETE_DROPPED"),
                                        Ru("Действие уже удалено, пока был открыт вопрос: ничего не удалено")));
  }
  RefreshImage();
  RefreshData();
  RefreshPlaceView();
  if (deleted) AnnounceEdit(DeleteActionStepName(*deleted));
}

void TPluginForm::ExecuteSetStartPose() {
  ComPtr<IEventManager> events = HostEventManager();
  if (!events) return;
  FActions.StartPose = QueryHostCamera(*events);
  events = nullptr;
  RefreshImage();
  RefreshData();
  RefreshPlaceView();
  AnnounceEdit(StartPoseStepName());
}

void TPluginForm::ExecuteClearStartPose() {
  if (!FActions.StartPose) return;
  FActions.StartPose.reset();
  RefreshImage();
  RefreshData();
  RefreshPlaceView();
  AnnounceEdit(StartPoseStepName());
}

void TPluginForm::ExecutePlayAction() {
  const TCameraAction* action = SelectedAction();
  if (!action) return;
  const PlayStretch stretch = ActionPlayStretch(*action);
  PlayHostRange(stretch.From, stretch.To);
}

void TPluginForm::ExecuteRunAction() {
  const TCameraAction* action = SelectedAction();
  if (!action) return;
  if (ComPtr<IEventManager> events = HostEventManager()) SendHostCamera(*events, action->Params.asSetPos);
}
