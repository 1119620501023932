/*
 * Edits a private copy of the registered colours and hands it to the host only on accept. The
 * constructor enters the host's setup and fills rows_, one entry per list item; picker, reset and
 * double-click all change a row through SetRowColor, which redraws it. Both buttons end in done(),
 * which runs ApplyChanges on accept and then leaves setup. left_ is shared with the destructor, so
 * that setup is left once however the dialog ends.
 */
#include "SettingsDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "AppTexts.h"

namespace skylance::app {

namespace {

// TColor keeps red in the lowest byte, then green, then blue: 0x0080FF becomes red 255, green 128,
// blue 0. FromQColor packs in the same order, and the alpha is dropped.
QColor ToQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
TColor FromQColor(const QColor& c) {
  return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

QIcon Swatch(const QColor& color) {
  QPixmap pixmap(28, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(90, 90, 90));
  painter.setBrush(color);
  // The half-pixel inset keeps the outline within the 28 by 16 pixmap: its edges end at 27.5 and
  // 15.5.
  painter.drawRect(QRectF(0.5, 0.5, 27, 15));
  return QIcon(pixmap);
}

}  // namespace

SettingsDialog::SettingsDialog(Host& host, int32_t languageId, QWidget* parent)
    : QDialog(parent), host_(host), languageId_(languageId) {
  setObjectName(QStringLiteral("settingsDialog"));
  setWindowTitle(Text(Txt::SettingsTitle, languageId_));
  host_.EnterSetup();

  auto* layout = new QVBoxLayout(this);
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("colorList"));
  list_->setRootIsDecorated(false);
  list_->setColumnCount(3);
  list_->setHeaderLabels({Text(Txt::SettingsSetting, languageId_), Text(Txt::SettingsColor, languageId_), QString()});
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  list_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  list_->header()->setStretchLastSection(false);
  layout->addWidget(list_);

  for (const RegisteredColor& setting : host_.styles().RegisteredColors()) {
    Row row;
    row.Setting = setting;
    row.Value = host_.styles().Color(setting.Section, setting.Ident);
    row.Item = new QTreeWidgetItem(list_);
    row.Item->setText(0, setting.Caption);
    rows_.push_back(row);
    // Rows and list items are appended together and never reordered, so one index serves both. The
    // button captures the number, not a reference into rows_, which push_back may move.
    const int index = int(rows_.size()) - 1;
    auto* pick = new QPushButton(Text(Txt::SettingsPick, languageId_), list_);
    pick->setObjectName(QStringLiteral("pick%1").arg(index));
    connect(pick, &QPushButton::clicked, this, [this, index] { PickColor(index); });
    list_->setItemWidget(row.Item, 2, pick);
    ShowRow(index);
  }
  // An item that is not found at the top level gives -1, which PickColor ignores.
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { PickColor(list_->indexOfTopLevelItem(item)); });

  refuseMoves_ = new QCheckBox(Text(Txt::SettingsRefuseMoves, languageId_), this);
  refuseMoves_->setObjectName(QStringLiteral("refuseMovesWhilePlaying"));
  refuseMoves_->setToolTip(Text(Txt::SettingsRefuseMovesTip, languageId_));
  refuseMoves_->setChecked(host_.RefuseMovesWhilePlaying());
  layout->addWidget(refuseMoves_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(520, 320);
}

SettingsDialog::~SettingsDialog() {
  // Closed without done() (e.g. its parent went away): the plug-ins are
  // still in setup and must be let out.
  if (!left_) {
    left_ = true;
    host_.LeaveSetup(false);
  }
}

QString SettingsDialog::RowCaption(int row) const {
  return row >= 0 && row < RowCount() ? rows_[size_t(row)].Setting.Caption : QString();
}

QColor SettingsDialog::RowColor(int row) const {
  return row >= 0 && row < RowCount() ? ToQColor(rows_[size_t(row)].Value) : QColor();
}

// Touches only the row's copy; the host's styles stay as they are until ApplyChanges. A bad row or
// an invalid colour is ignored.
void SettingsDialog::SetRowColor(int row, const QColor& color) {
  if (row < 0 || row >= RowCount() || !color.isValid()) return;
  Row& r = rows_[size_t(row)];
  r.Value = FromQColor(color);
  r.Changed = true;
  ShowRow(row);
}

// The default goes in as an ordinary change, so it too is written only on accept.
void SettingsDialog::ResetRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  SetRowColor(row, ToQColor(rows_[size_t(row)].Setting.Default));
}

void SettingsDialog::PickColor(int row) {
  if (row < 0 || row >= RowCount()) return;
  // A cancelled picker returns an invalid colour, which leaves the row unchanged.
  const QColor chosen = QColorDialog::getColor(
      RowColor(row), this, Text(Txt::ColorDialogTitle, languageId_).arg(rows_[size_t(row)].Setting.Caption));
  if (chosen.isValid()) SetRowColor(row, chosen);
}

void SettingsDialog::ShowRow(int row) {
  const Row& r = rows_[size_t(row)];
  const QColor color = ToQColor(r.Value);
  r.Item->setIcon(1, Swatch(color));
  r.Item->setText(1, color.name());
}

// Stops at the first failure with its text in error. Each flag is cleared once its row is stored,
// so another try resumes at the row that failed.
bool SettingsDialog::ApplyChanges(QString* error) {
  for (Row& r : rows_) {
    if (!r.Changed) continue;
    if (!host_.styles().SetColor(r.Setting.Section, r.Setting.Ident, r.Value, error)) return false;
    r.Changed = false;
  }
  const bool refuse = refuseMoves_->isChecked();
  if (refuse != host_.RefuseMovesWhilePlaying() && !host_.StoreRefuseMovesWhilePlaying(refuse, error)) return false;
  return true;
}

// accept() and reject() both arrive here. A failed write returns before QDialog::done, so the
// dialog stays open and setup stays entered.
void SettingsDialog::done(int result) {
  if (result == QDialog::Accepted) {
    QString error;
    if (!ApplyChanges(&error)) {
      // The dialog stays open: the user may try again or cancel.
      QMessageBox::warning(this, Text(Txt::ErrorTitle, languageId_), error);
      return;
    }
  }
  QDialog::done(result);
  if (!left_) {
    left_ = true;
    host_.LeaveSetup(result == QDialog::Accepted);
  }
}

}  // namespace skylance::app
