#pragma once
// The host's settings dialog: every registered colour setting with its
// caption, current colour and a picker. Opening it enters the plug-ins'
// setup; closing it (either way) leaves it, which raises the setup-leave
// event. Below the colours, the host's own switches. Accepting writes what
// changed to the settings file first.

#include <QColor>
#include <QDialog>
#include <vector>

#include "core/Host.h"

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace skylance::app {

class SettingsDialog final : public QDialog {
  Q_OBJECT
 public:
  SettingsDialog(Host& host, int32_t languageId, QWidget* parent = nullptr);
  ~SettingsDialog() override;

  int RowCount() const { return int(rows_.size()); }
  QString RowCaption(int row) const;
  QColor RowColor(int row) const;
  // What the picker does once a colour is chosen.
  void SetRowColor(int row, const QColor& color);
  void ResetRow(int row);
  QTreeWidget* List() const { return list_; }
  // "Refuse moving shells while the show plays", as the host has it when the dialog opens.
  QCheckBox* RefuseMovesBox() const { return refuseMoves_; }

  void done(int result) override;

 private:
  struct Row {
    RegisteredColor Setting;
    TColor Value = 0;
    bool Changed = false;
    QTreeWidgetItem* Item = nullptr;
  };
  void PickColor(int row);
  void ShowRow(int row);
  bool ApplyChanges(QString* error);

  Host& host_;
  int32_t languageId_;
  QTreeWidget* list_;
  QCheckBox* refuseMoves_;
  std::vector<Row> rows_;
  bool left_ = false;
};

}  // namespace skylance::app
