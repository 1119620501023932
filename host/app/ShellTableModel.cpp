/*
 * Presents the project's shell list as a flat, read-only table. Cells are read live from the
 * project through ShellAt, while rows_ holds the row count the view knows, so changes to the list
 * need a Refresh to announce them. SelectionOf goes the other way, turning the editor's selected
 * shells into row ranges for the view.
 */
#include "ShellTableModel.h"

#include <QPixmap>
#include <algorithm>

#include "AppTexts.h"
#include "core/System.h"

namespace skylance::app {

namespace {

constexpr double RadToDeg = 57.29577951308232;

QColor ToQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

}  // namespace

QString ShellCellText(const Shell* shell, int column) {
  if (!shell) return {};
  switch (column) {
    case ShellColumnModel: return shell->Model() ? shell->Model()->Name() : QString();
    case ShellColumnX: return QString::number(shell->X(), 'f', 1);
    case ShellColumnY: return QString::number(shell->Y(), 'f', 1);
    // Angles are held in radians: a tilt of 0.5236 shows as 30.
    case ShellColumnTilt: return QString::number(shell->Tilt() * RadToDeg, 'f', 0);
    case ShellColumnRotation: return QString::number(shell->Rotation() * RadToDeg, 'f', 0);
    default: return {};
  }
}

// Merges neighbouring rows so that a long selection becomes few ranges. The input must be
// ascending; duplicates are harmless. For 2, 3, 3, 4, 7 the inner loop runs on to 4, giving the
// ranges 2 to 4 and 7 to 7.
QItemSelection RowRanges(const std::vector<int>& sortedRows, const QAbstractItemModel& model) {
  QItemSelection ranges;
  const int last = model.columnCount() - 1;
  size_t i = 0;
  while (i < sortedRows.size()) {
    size_t j = i;
    while (j + 1 < sortedRows.size() && sortedRows[j + 1] <= sortedRows[j] + 1) ++j;
    ranges.select(model.index(sortedRows[i], 0), model.index(sortedRows[j], last));
    i = j + 1;
  }
  return ranges;
}

ShellTableModel::ShellTableModel(Project& project, int32_t languageId, QObject* parent)
    : QAbstractTableModel(parent), project_(project), languageId_(languageId), rows_(project.Shells()->Size()) {}

// A valid parent is a cell, and cells have no children in a flat table.
int ShellTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ShellTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ShellColumnCount; }

Shell* ShellTableModel::ShellAt(int row) const {
  // Between a change of the project and the next refresh the rows may
  // outnumber the shells: those rows stay empty.
  return row >= 0 && row < rows_ ? static_cast<Shell*>(project_.Shells()->At(row)) : nullptr;
}

QVariant ShellTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Shell* shell = ShellAt(index.row());
  switch (role) {
    case Qt::DisplayRole: return ShellCellText(shell, index.column());
    case Qt::DecorationRole:
      if (index.column() == ShellColumnModel && shell && shell->Model()) return ColorIcon(shell->Model()->Color());
      return {};
    case Qt::TextAlignmentRole:
      if (index.column() != ShellColumnModel) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default: return {};
  }
}

QVariant ShellTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  const int32_t l = languageId_;
  const QString metres = l == LanguageRussian ? QStringLiteral("м") : QStringLiteral("m");
  switch (section) {
    case ShellColumnModel: return Text(Txt::ShellsModel, l);
    case ShellColumnX: return QStringLiteral("X, ") + metres;
    case ShellColumnY: return QStringLiteral("Y, ") + metres;
    case ShellColumnTilt: return Text(Txt::ShellsTilt, l);
    case ShellColumnRotation: return Text(Txt::ShellsRotation, l);
    default: return {};
  }
}

// Only the headers depend on the language, so the cells need no update.
void ShellTableModel::SetLanguage(int32_t languageId) {
  languageId_ = languageId;
  emit headerDataChanged(Qt::Horizontal, 0, ShellColumnCount - 1);
}

// rows_ must change between the begin and end calls, because rowCount reports it. Going from 5 to
// 8 shells inserts rows 5 to 7; going back removes the same three.
void ShellTableModel::Refresh() {
  const int count = project_.Shells()->Size();
  if (count > rows_) {
    beginInsertRows({}, rows_, count - 1);
    rows_ = count;
    endInsertRows();
  } else if (count < rows_) {
    beginRemoveRows({}, count, rows_ - 1);
    rows_ = count;
    endRemoveRows();
  }
  // A shell removed from the middle shifts the later ones up, so all remaining rows are announced
  // as changed, not just those at the end. An empty table has no valid corner indexes to send.
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, ShellColumnCount - 1));
}

// Shells that are not in the project, or whose row has not been announced yet, are left out. The
// selection has its own order, hence the sort that RowRanges relies on.
QItemSelection ShellTableModel::SelectionOf(ShellList& selection) const {
  ShellList* shells = project_.Shells();
  std::vector<int> rows;
  rows.reserve(size_t(selection.Size()));
  for (int i = 0; i < selection.Size(); ++i) {
    const int row = shells->IndexOf(selection.At(i));
    if (row >= 0 && row < rows_) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  return RowRanges(rows, *this);
}

// Keeps one icon per colour, so shells of the same colour share it and repaints build nothing new.
// The cache is mutable because data() is const.
QIcon ShellTableModel::ColorIcon(TColor color) const {
  auto it = icons_.constFind(color);
  if (it != icons_.constEnd()) return *it;
  QPixmap swatch(10, 10);
  swatch.fill(ToQColor(color));
  return *icons_.insert(color, QIcon(swatch));
}

}  // namespace skylance::app
