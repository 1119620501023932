/*
 * Serves a borrowed list of camera actions to Qt views as a table, working out texts, colours,
 * fonts and icons from the live list at each request. It stores the row count the views were told,
 * plus the playing actions, show length and marks that data() consults. A change to the list
 * belongs between BeginChange, which empties the table, and Reset, which takes the new count. The
 * setters skip values equal to the stored ones and otherwise announce just the roles that depend
 * on them.
 */
#include "scenario/ActionListModel.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QStyle>
#include <algorithm>

#include "model/Overlaps.h"
#include "model/ShowLength.h"
#include "scenario/CameraMoveMath.h"
#include "scenario/ProfileMarkTexts.h"
#include "utils/LangManager.h"
#include "utils/SystemUtils.h"

namespace {
// The constructor gives FHeaders one text per column and headerData indexes it by sections below
// this count, so the count, the texts and the switch in data() change together.
constexpr int kColumns = 4;
}

// FActions is a reference, so the list has to outlive the model.
TActionListModel::TActionListModel(const TCameraActionList& actions, QObject* parent)
    : QAbstractTableModel(parent),
      FActions(actions),
      FHeaders{QString::fromUtf8("Время"), QString::fromUtf8("Длительность"), QString::fromUtf8("Действие"),
              QString::fromUtf8("Высота, м")} {}

// Opens a model reset that stays open until Reset closes it; FChanging keeps a second call from
// nesting beginResetModel. With no rows, ActionAt returns null and the setters emit nothing in
// between.
void TActionListModel::BeginChange() {
  if (FChanging) return;
  beginResetModel();
  FChanging = true;
  FRows = 0;
}

void TActionListModel::Reset(uint8_t timeFormat) {
  BeginChange();
  FTimeFormat = timeFormat;
  // Taken before endResetModel, since views ask for the row count once the reset ends.
  FRows = FActions.Count();
  FChanging = false;
  endResetModel();
}

// Checks both counts: FRows is what the views know, while the list itself may have become shorter
// since the last Reset.
TCameraAction* TActionListModel::ActionAt(int row) const {
  return row >= 0 && row < FRows && row < FActions.Count() ? FActions.Items(row) : nullptr;
}

void TActionListModel::SetPlayingActions(const std::vector<const TCameraAction*>& actions) {
  if (actions == FPlaying) return;
  FPlaying = actions;
  // The view repaints what it shows; nothing else of a row changed.
  if (FRows > 0) emit dataChanged(index(0, 0), index(FRows - 1, kColumns - 1), {Qt::FontRole});
}

bool TActionListModel::IsPlayingRow(int row) const {
  const TCameraAction* action = ActionAt(row);
  return action && std::find(FPlaying.begin(), FPlaying.end(), action) != FPlaying.end();
}

void TActionListModel::SetShowLength(int32_t ms) {
  if (ms == FShowLength) return;
  FShowLength = ms;
  if (FRows > 0) emit dataChanged(index(0, 0), index(FRows - 1, kColumns - 1), {Qt::ForegroundRole, Qt::ToolTipRole});
}

void TActionListModel::SetMarks(const std::vector<TProfileMark>& marks, double speedLimit) {
  // The limit goes into the tooltip texts, so a new limit alone is a change too.
  if (marks == FMarks && speedLimit == FMarksLimit) return;
  FMarks = marks;
  FMarksLimit = speedLimit;
  if (FRows > 0) emit dataChanged(index(0, 0), index(FRows - 1, kColumns - 1), {Qt::ToolTipRole});
}

bool TActionListModel::IsPastShowRow(int row) const {
  const TCameraAction* action = ActionAt(row);
  return action && EndsPastShow(*action, FShowLength);
}

int TActionListModel::OverlappingRow(int row) const {
  // The rows are the list's actions in its order: the index found is a row.
  return ActionAt(row) ? OverlappedBy(FActions, row) : -1;
}

int TActionListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows; }

int TActionListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant TActionListModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::FontRole) {
    if (!IsPlayingRow(index.row())) return {};
    // Only the weight: the rest comes from the view's own font.
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  if (role == Qt::ForegroundRole) {
    if (!IsPastShowRow(index.row())) return {};
    // A red that reads on light and dark lists alike.
    return QColor(214, 58, 48);
  }
  if (role == Qt::DecorationRole) {
    if (index.column() != 0 || !ActionAt(index.row()) || OverlappingRow(index.row()) < 0) return {};
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
  }
  if (role == Qt::TextAlignmentRole)
    return index.column() == HeightColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const TCameraAction* action = ActionAt(index.row());
  if (!action) return {};
  if (role == Qt::ToolTipRole) {
    // Calls data() again with DisplayRole, which never reaches the tooltip branch, so the
    // recursion is one level deep.
    QString tip = data(index, Qt::DisplayRole).toString();
    if (IsPastShowRow(index.row())) {
      tip += QLatin1Char('\n') + LangManager()
                                     .ConstantText(QStringLiteral("ACTION_PAST_SHOW_END"),
                                                   QString::fromUtf8("Действие заканчивается после конца показа (%1)"))
                                     .arg(TimeToText(FShowLength, FTimeFormat));
    }
    if (const int other = OverlappingRow(index.row()); other >= 0) {
      tip += QLatin1Char('\n') + LangManager()
                                     .ConstantText(QStringLiteral("ACTION_OVERLAPS"),
                                                   QString::fromUtf8("Начинается, пока ещё идёт действие «%1»"))
                                     .arg(FActions[other].Caption);
    }
    // Marks are matched by list index and Reset keeps them, so a changed list needs a new
    // SetMarks. Several marks on one row each add a line.
    for (const TProfileMark& mark : FMarks)
      if (mark.Action == index.row()) tip += QLatin1Char('\n') + ProfileMarkText(mark, FMarksLimit, FTimeFormat);
    return tip;
  }
  switch (index.column()) {
    case 0: return TimeToText(action->Time, FTimeFormat);
    case 1: return TimeToText(action->Duration, FTimeFormat);
    case 2: return action->Caption;
    case HeightColumn:
      // Only a move has an end pose.
      return action->ActionKind == akSetPos ? MetresText(action->Params.asSetPos.pxyz.y) : QString();
    default: return {};
  }
}

QVariant TActionListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
  return FHeaders.at(section);
}

// Replaces the title headerData returns; a wrong section, role or orientation gives false and
// changes nothing.
bool TActionListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0 ||
      section >= kColumns)
    return false;
  FHeaders[section] = value.toString();
  emit headerDataChanged(orientation, section, section);
  return true;
}
