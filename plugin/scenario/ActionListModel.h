#pragma once
// The rows of the scenario list: one per action, in list order, with the
// time, the duration and the caption. Texts are made when a row is shown, so
// refreshing a long scenario costs no more than the rows on screen.

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

#include "model/CameraActions.h"
#include "model/FlightProfile.h"

class TActionListModel : public QAbstractTableModel {
 public:
  explicit TActionListModel(const TCameraActionList& actions, QObject* parent = nullptr);

  // Rebuilds every row from the actions, with times in the given editor format.
  void Reset(uint8_t timeFormat);
  // Forgets every row, e.g. while the actions are being reordered.
  void BeginChange();

  TCameraAction* ActionAt(int row) const;
  // The actions playing at the editor's time: their rows are drawn bold.
  // Only compared, never followed.
  void SetPlayingActions(const std::vector<const TCameraAction*>& actions);
  bool IsPlayingRow(int row) const;
  // The show's length (ms, 0 unknown): rows of actions that end past it are
  // marked, their tooltip says why.
  void SetShowLength(int32_t ms);
  int32_t ShowLength() const { return FShowLength; }
  bool IsPastShowRow(int row) const;
  uint8_t TimeFormat() const { return FTimeFormat; }
  // The row of the action that still plays when this row's action starts, or
  // -1: such a row shows a warning sign, and its tooltip names the other.
  int OverlappingRow(int row) const;
  // What the flight profile marks (list indices are rows), found for the
  // given speed limit: each row's tooltip lists its own.
  void SetMarks(const std::vector<TProfileMark>& marks, double speedLimit);

  // The columns: time, duration, caption, and the camera's height at the end
  // pose (hidden until the user shows it).
  static constexpr int HeightColumn = 3;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role = Qt::EditRole) override;

 private:
  const TCameraActionList& FActions;
  uint8_t FTimeFormat = 0;
  int FRows = 0;
  bool FChanging = false;
  std::vector<const TCameraAction*> FPlaying;
  int32_t FShowLength = 0;
  std::vector<TProfileMark> FMarks;
  double FMarksLimit = 0;
  QStringList FHeaders;
};
