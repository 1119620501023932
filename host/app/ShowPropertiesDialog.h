#pragma once
// File > Show properties: the show's length, either set by the user or
// taken from the end of the last camera action (the plug-ins' content).

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QDoubleSpinBox;

namespace skylance::app {

class ShowPropertiesDialog final : public QDialog {
  Q_OBJECT
 public:
  // userLength: the length the user set, ms (0: from the content);
  // shownLength: the length in force now, offered when the user sets one.
  ShowPropertiesDialog(int32_t userLength, int32_t shownLength, int32_t languageId, QWidget* parent = nullptr);

  // The length chosen, ms; 0: from the content.
  int32_t UserLength() const;

  QCheckBox* FromContentBox() const { return fromContent_; }
  QDoubleSpinBox* LengthBox() const { return length_; }

 private:
  QCheckBox* fromContent_;
  QDoubleSpinBox* length_;
};

}  // namespace skylance::app
