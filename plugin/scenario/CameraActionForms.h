#pragma once
// The modal dialog in which the user sets one camera action: caption, start
// time, duration, speed profile, end position and the point the camera looks
// at. "Текущее положение" takes the host's 3D camera over into the six
// coordinate fields. Nothing is written into the action before OK.
//
// The second field of each coordinate row ("Y, м:") is the second ground axis
// z, the third ("Z, м:") the height y, as everywhere the user sees coordinates.

#include <QDialog>
#include <QString>

#include "scenario/CameraActions.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLanguageController;

// A coordinate as the dialog shows it: rounded to five significant digits, then
// two decimals with "." (-90 -> "-90.00", 1234.567 -> "1234.60"); a value with
// more than five digits before the point in exponent form ("1.2346E+05").
QString CoordinateText(double value);

class TCameraActionForm : public QDialog {
 public:
  // Constructs, then initializes (two-phase). The dialog belongs to owner and
  // is centred on its window.
  static TCameraActionForm* Create(QWidget* owner);

  // Fills the fields from Data and shows the dialog modally. On OK writes the
  // fields back into Data and returns true; otherwise leaves Data untouched
  // and returns false (the close box counts as cancel).
  virtual bool Execute(TCameraAction& Data);

  // "Текущее положение": the host camera's pose into the six coordinate fields.
  void Button3Click();

 protected:
  explicit TCameraActionForm(QWidget* owner);
  // Called once after construction: creates the controls; the base does all.
  virtual void Initialize();
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void SetTabOrder();
  void PlaceLabels();
  void PlaceButtons();
  void ShowPose(const TCameraPos& pose);
  void ReadFields(TCameraAction& Data) const;

  TLanguageController* FLanguageController = nullptr;
  QLineEdit* FEdit[10] = {};  // Edit1..Edit9 at their numbers
  QLabel* FLabel[13] = {};    // Label1..Label12 at their numbers
  QComboBox* FComboBox1 = nullptr;
  QPushButton* FButton1 = nullptr;
  QPushButton* FButton2 = nullptr;
  QPushButton* FButton3 = nullptr;
};
