#pragma once
// The rows of the shell table: one per shell of the project, with its model,
// place, tilt and rotation. Texts are made when the view asks for them, that
// is only for the rows on screen, so a show of thousands of shells costs a
// refresh next to nothing.

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QItemSelection>
#include <QString>
#include <cstdint>

#include "core/Editor.h"
#include "core/Project.h"

namespace skylance::app {

enum ShellColumn { ShellColumnModel, ShellColumnX, ShellColumnY, ShellColumnTilt, ShellColumnRotation, ShellColumnCount };

// The text of one cell: the model's name, metres with one decimal, degrees
// in whole numbers. Empty for no shell.
QString ShellCellText(const Shell* shell, int column);

// Rows of a sorted list of row numbers as ranges of whole rows.
QItemSelection RowRanges(const std::vector<int>& sortedRows, const QAbstractItemModel& model);

class ShellTableModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  ShellTableModel(Project& project, int32_t languageId, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void SetLanguage(int32_t languageId);
  // Brings the rows to the project's shells: rows added or removed at the
  // end, every row's texts asked for again. Rows keep their place, so the
  // view keeps its scroll position.
  void Refresh();
  // The rows of the shells in the selection, ranges of whole rows.
  QItemSelection SelectionOf(ShellList& selection) const;
  Shell* ShellAt(int row) const;

 private:
  QIcon ColorIcon(TColor color) const;

  Project& project_;
  int32_t languageId_;
  int rows_ = 0;  // what the view was last told
  mutable QHash<TColor, QIcon> icons_;
};

}  // namespace skylance::app
