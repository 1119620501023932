#pragma once
// The modal dialog in which the user sets one camera action: caption, start
// time, duration, speed profile, end position and the point the camera looks
// at. "Текущее положение" takes the host's 3D camera over into the six
// coordinate fields. Nothing is written into the action before OK, and OK
// writes only what was changed: a field whose text is still the one it showed
// keeps the value behind it to the bit (the texts are rounded). Times and
// coordinates take a comma as the decimal sign as well as a point. A changed
// time, duration or coordinate that cannot be read, a start before the show, a
// duration of zero or less and a coordinate beyond +-1 000 000 m are refused:
// the field is marked and OK stays in the dialog with a message naming the
// field (and, for a time, an example of the form it is written in).
//
// The second field of each coordinate row ("Y, м:") is the second ground axis
// z, the third ("Z, м:") the height y, as everywhere the user sees coordinates.

#include <QDialog>
#include <QString>

#include "model/CameraActions.h"
#include "model/Overlaps.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLanguageController;

// A coordinate rounded to five significant digits, then two decimals with "."
// (-90 -> "-90.00", 1234.567 -> "1234.60"); a value with more than five digits
// before the point in exponent form ("1.2346E+05"). The dialog shows it with
// the user's decimal sign.
QString CoordinateText(double value);

// The largest distance from the origin a typed coordinate may have, metres.
constexpr double MaxTypedCoordinate = 1000000.0;

// Why a typed text is refused; tfpNone when it is taken.
enum TFieldProblem { tfpNone, tfpUnreadableTime, tfpUnreadableNumber, tfpNotPositive, tfpOutOfRange, tfpBeforeShow };
// A typed start time (in the editor's time format), a duration, a coordinate.
TFieldProblem TimeFieldProblem(const QString& text);
TFieldProblem DurationFieldProblem(const QString& text);
TFieldProblem CoordinateFieldProblem(const QString& text);

class TCameraActionForm : public QDialog {
 public:
  // Constructs, then initializes (two-phase). The dialog belongs to owner and
  // is centred on its window.
  static TCameraActionForm* Create(QWidget* owner);

  // Fills the fields from Data and shows the dialog modally. On OK writes the
  // fields back into Data and returns true; otherwise leaves Data untouched
  // and returns false (the close box counts as cancel).
  virtual bool Execute(TCameraAction& Data);

  // The scenario the action belongs to, for the line beside the time fields
  // that says, as the user types, when the action would start while another
  // still plays or another would start while it plays. The action itself
  // (by its identity) is left out; only actions that play count. Call before
  // Execute; without it the line never shows.
  void SetScenario(const TCameraActionList& actions, uint64_t editedIdentity);
  // The line as it stands (empty while hidden).
  QString OverlapText() const;

  // "Текущее положение": the host camera's pose into the six coordinate fields,
  // which then count as changed.
  void Button3Click();
  // OK: closes the dialog when every changed field is taken; otherwise marks
  // the refused fields and names the first one in a message.
  void Button1Click();

  // Whether a field (Edit1..Edit9) is marked as refused.
  bool IsFieldMarked(int number) const;
  // The camera height the fields give (what OK would store), and whether it
  // lies below the ground: the field is marked, OK asks first.
  float CameraHeight() const;
  bool CameraBelowGround() const;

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
  bool Edited(int number) const;
  TFieldProblem FieldProblem(int number) const;
  void MarkField(int number, bool marked);
  QString FieldName(int number) const;
  QString ProblemMessage(int number, TFieldProblem problem) const;
  // "The camera would be under the ground": true to store it so.
  bool ConfirmBelowGround();

  TLanguageController* FLanguageController = nullptr;
  QLineEdit* FEdit[10] = {};  // Edit1..Edit9 at their numbers
  QLabel* FLabel[13] = {};    // Label1..Label12 at their numbers
  QComboBox* FComboBox1 = nullptr;
  QLabel* FMotionWarning = nullptr;  // shown while the chosen law runs back
  void ShowMotionWarning();
  QLabel* FOverlapWarning = nullptr;  // shown while the typed times overlap another action
  void ShowOverlapWarning();
  std::vector<TPlayStretch> FOthers;
  std::vector<QString> FOtherCaptions;
  bool FEditedKindPlays = true;  // a set-position action: it flies
  // What Execute (or "Текущее положение") put into the fields, and the values
  // behind the six coordinate texts (Edit4..Edit9 at 0..5): an unedited field
  // writes these back, not its rounded text.
  QString FShownText[10];
  float FShownPose[6] = {};
  int FShownMotion = -1;
  bool FMarked[10] = {};
  QPushButton* FButton1 = nullptr;
  QPushButton* FButton2 = nullptr;
  QPushButton* FButton3 = nullptr;
};
