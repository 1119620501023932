#include "scenario/CameraActionForms.h"

#include "model/Flight.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "canvas/ExtCanvasMath.h"
#include "hostaccess/HostAccess.h"
#include "model/CameraPlayback.h"
#include "utils/LangManager.h"
#include "utils/SystemUtils.h"
#include "utils/VisualStyles.h"

namespace {

QString Ru(const char* text) { return QString::fromUtf8(text); }

// Locale-independent: the user's regional settings must not turn "." into ",".
QString ToChars(double value, std::chars_format format, int precision) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

constexpr int kClientWidth = 560;
constexpr int kClientHeight = 260;
constexpr int kEditHeight = 21;
constexpr int kButtonHeight = 25;
constexpr int kLabelGap = 5;  // between a label's right edge and its field
constexpr int kMinLabelLeft = 6;

struct EditPlace {
  int number, left, top, width;
};
constexpr EditPlace kEdits[] = {
    {1, 124, 8, 429},  {2, 124, 35, 121},  {3, 124, 62, 121},  {4, 124, 152, 61}, {5, 226, 152, 61},
    {6, 328, 152, 61}, {7, 124, 195, 61},  {8, 226, 195, 61},  {9, 328, 195, 61},
};

// A label either stands before a field (its right edge at the field, vertically
// centred on it) or heads a row on its own.
struct LabelPlace {
  int number;
  const char* text;
  int left, top;
  int fieldLeft, fieldTop;  // 0: no field
};
constexpr LabelPlace kLabels[] = {
    {1, "Описание:", 65, 11, 124, 8},
    {2, "Время:", 84, 38, 124, 35},
    {3, "Длительность:", 41, 65, 124, 62},
    {4, "Режим перемещения", 14, 92, 124, 89},
    {11, "Положение камеры", 14, 134, 0, 0},
    {5, "X, м:", 95, 155, 124, 152},
    {6, "Y, м:", 197, 155, 226, 152},
    {7, "Z, м:", 299, 155, 328, 152},
    {12, "Направление камеры", 14, 179, 0, 0},
    {8, "X, м:", 95, 198, 124, 195},
    {10, "Y, м:", 197, 198, 226, 195},
    {9, "Z, м:", 299, 198, 328, 195},
};

struct ButtonPlace {
  const char* name;
  int left, top, width;
};
constexpr ButtonPlace kButtons[] = {{"Button3", 424, 150, 129}, {"Button1", 397, 232, 75}, {"Button2", 478, 232, 75}};

const char* const kMotionItems[] = {"равномерный", "ускорение", "замедление", "ускорение/замедление", "плавно"};

constexpr int kCameraHeightField = 6;  // Edit6: the position's height
constexpr int kFirstPoseField = 4;  // Edit4..Edit9: position x, z, y, then target x, z, y
constexpr int kPoseFields = 6;

// The pose value a coordinate field edits: the second field of a row is the
// ground axis z, the third the height y.
float& PoseValue(TCameraPos& pose, int number) {
  float* const values[kPoseFields] = {&pose.pxyz.x, &pose.pxyz.z, &pose.pxyz.y,
                                      &pose.txyz.x, &pose.txyz.z, &pose.txyz.y};
  return *values[number - kFirstPoseField];
}

bool IsPoseField(int number) { return number >= kFirstPoseField && number < kFirstPoseField + kPoseFields; }

// A coordinate text as a float; only called for texts that are taken.
float TypedCoordinate(const QString& text) { return FiniteFloat(ReadFloatText(text).value_or(0)).value_or(0.0f); }

// A coordinate as the dialog shows it: with the user's decimal sign, as the
// plan's grid shows numbers (either sign is read back).
QString ShownCoordinateText(double value) {
  QString text = CoordinateText(value);
  return text.replace(u'.', UserDecimalSeparator());
}

// A typed time or duration: a comma is a decimal sign wherever a point is.
std::optional<int32_t> ReadTypedTime(QString text) { return ReadTime(text.replace(u',', u'.')); }

// A label's text as a field's name: without its colon.
QString NameOfLabel(const QLabel* label) {
  QString text = label->text().trimmed();
  if (text.endsWith(u':')) text.chop(1);
  return text.trimmed();
}

}  // namespace

TFieldProblem TimeFieldProblem(const QString& text) {
  const std::optional<int32_t> ms = ReadTypedTime(text);
  if (!ms) return tfpUnreadableTime;
  return *ms >= 0 ? tfpNone : tfpBeforeShow;
}

TFieldProblem DurationFieldProblem(const QString& text) {
  const std::optional<int32_t> ms = ReadTypedTime(text);
  if (!ms) return tfpUnreadableTime;
  return *ms > 0 ? tfpNone : tfpNotPositive;
}

TFieldProblem CoordinateFieldProblem(const QString& text) {
  const std::optional<double> value = ReadFloatText(text);
  if (!value) return tfpUnreadableNumber;
  return std::fabs(*value) <= MaxTypedCoordinate ? tfpNone : tfpOutOfRange;
}

QString CoordinateText(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  // Five significant digits first, so that 1234.567 shows as 1234.60.
  const QString significant = ToChars(value, std::chars_format::scientific, 4);
  double rounded = 0;
  const QByteArray ascii = significant.toLatin1();
  std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), rounded);
  if (std::fabs(rounded) >= 100000.0) return significant.toUpper();
  QString fixed = ToChars(rounded, std::chars_format::fixed, 2);
  if (fixed == QLatin1String("-0.00")) fixed = QStringLiteral("0.00");
  return fixed;
}

TCameraActionForm* TCameraActionForm::Create(QWidget* owner) {
  auto* form = new TCameraActionForm(owner);
  form->Initialize();
  return form;
}

TCameraActionForm::TCameraActionForm(QWidget* owner) : QDialog(owner) {}

void TCameraActionForm::Initialize() {
  setObjectName(QStringLiteral("CameraActionForm"));
  setWindowTitle(Ru("Действие"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kClientWidth, kClientHeight);
  setModal(true);
  CreateControls();
  SetTabOrder();
  FLanguageController = new TLanguageController(this, QStringLiteral("CameraActionForm"));
  FLanguageController->Apply();
}

void TCameraActionForm::CreateControls() {
  for (const EditPlace& p : kEdits) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("Edit%1").arg(p.number));
    edit->setGeometry(p.left, p.top, p.width, kEditHeight);
    // A caption of any length is kept whole.
    edit->setMaxLength(INT_MAX);
    FEdit[p.number] = edit;
    // A refused field is marked until the user types into it again.
    connect(edit, &QLineEdit::textEdited, this, [this, number = p.number] { MarkField(number, false); });
  }
  // The camera's height stays marked while it is below the ground.
  connect(FEdit[kCameraHeightField], &QLineEdit::textEdited, this,
          [this] { MarkField(kCameraHeightField, CameraBelowGround()); });
  for (const LabelPlace& p : kLabels) {
    auto* label = new QLabel(Ru(p.text), this);
    label->setObjectName(QStringLiteral("Label%1").arg(p.number));
    FLabel[p.number] = label;
  }
  FComboBox1 = new QComboBox(this);
  FComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  FComboBox1->setGeometry(124, 89, 429, kEditHeight);
  for (const char* item : kMotionItems) FComboBox1->addItem(Ru(item));
  // Under the motion list: a word when the chosen older law runs back or
  // overshoots on a move of the typed length.
  FMotionWarning = new QLabel(this);
  FMotionWarning->setObjectName(QStringLiteral("MotionWarning"));
  FMotionWarning->setGeometry(124, 111, 429, 20);
  FMotionWarning->hide();
  connect(FComboBox1, &QComboBox::currentIndexChanged, this, [this] { ShowMotionWarning(); });
  connect(FEdit[3], &QLineEdit::textChanged, this, [this] { ShowMotionWarning(); });
  // Beside the time and the duration: a word when the typed stretch meets
  // another action's, before OK.
  FOverlapWarning = new QLabel(this);
  FOverlapWarning->setObjectName(QStringLiteral("OverlapWarning"));
  FOverlapWarning->setGeometry(255, 35, 298, kEditHeight * 2 + 6);
  FOverlapWarning->setWordWrap(true);
  FOverlapWarning->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FOverlapWarning->hide();
  for (QLineEdit* edit : {FEdit[2], FEdit[3]})
    connect(edit, &QLineEdit::textChanged, this, [this] { ShowOverlapWarning(); });
  connect(FComboBox1, &QComboBox::currentIndexChanged, this, [this] { ShowOverlapWarning(); });

  FButton3 = new QPushButton(Ru("Текущее положение"), this);
  FButton3->setObjectName(QStringLiteral("Button3"));
  FButton3->setAutoDefault(false);
  connect(FButton3, &QPushButton::clicked, this, [this] { Button3Click(); });

  FButton1 = new QPushButton(Ru("ОК"), this);
  FButton1->setObjectName(QStringLiteral("Button1"));
  FButton1->setDefault(true);
  connect(FButton1, &QPushButton::clicked, this, [this] { Button1Click(); });

  FButton2 = new QPushButton(Ru("Отмена"), this);
  FButton2->setObjectName(QStringLiteral("Button2"));
  FButton2->setAutoDefault(false);
  connect(FButton2, &QPushButton::clicked, this, &QDialog::reject);
  PlaceLabels();
  PlaceButtons();
}

void TCameraActionForm::SetTabOrder() {
  QWidget* order[] = {FButton1, FButton2, FEdit[1], FEdit[2], FEdit[3], FComboBox1, FEdit[4],
                      FEdit[5], FEdit[6], FEdit[7], FEdit[8], FEdit[9], FButton3};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// Labels are sized by their (translated) text: a label before a field keeps
// its right edge at the field and grows to the left.
void TCameraActionForm::PlaceLabels() {
  for (const LabelPlace& p : kLabels) {
    QLabel* label = FLabel[p.number];
    label->setWordWrap(false);  // measured on one line
    const QSize hint = label->sizeHint();
    if (p.fieldLeft == 0) {
      label->setGeometry(p.left, p.top, std::min(hint.width(), kClientWidth - p.left), hint.height());
      continue;
    }
    const int right = p.fieldLeft - kLabelGap;
    const int left = std::max(kMinLabelLeft, std::min(p.left, right - hint.width()));
    // A text too long for one line breaks into lines centred on the field.
    label->setWordWrap(hint.width() > right - left);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int height = label->wordWrap() ? label->heightForWidth(right - left) : hint.height();
    label->setGeometry(left, p.fieldTop + (kEditHeight - height) / 2, right - left, height);
  }
}

// A button whose text needs more room than its place grows to the left, so
// that the buttons stay aligned on the right edge.
void TCameraActionForm::PlaceButtons() {
  for (const ButtonPlace& p : kButtons) {
    QPushButton* button = findChild<QPushButton*>(QString::fromLatin1(p.name));
    const int width = std::max(p.width, button->sizeHint().width());
    button->setGeometry(p.left + p.width - width, p.top, width, kButtonHeight);
  }
}

void TCameraActionForm::showEvent(QShowEvent* event) {
  PlaceLabels();
  PlaceButtons();
  QDialog::showEvent(event);
}

void TCameraActionForm::ShowPose(const TCameraPos& pose) {
  TCameraPos shown = pose;
  for (int number = kFirstPoseField; number < kFirstPoseField + kPoseFields; ++number) {
    const float value = PoseValue(shown, number);
    FShownPose[number - kFirstPoseField] = value;
    FShownText[number] = ShownCoordinateText(value);
    FEdit[number]->setText(FShownText[number]);
    MarkField(number, false);
  }
  MarkField(kCameraHeightField, CameraBelowGround());
}

float TCameraActionForm::CameraHeight() const {
  return Edited(kCameraHeightField) ? TypedCoordinate(FEdit[kCameraHeightField]->text())
                                    : FShownPose[kCameraHeightField - kFirstPoseField];
}

bool TCameraActionForm::CameraBelowGround() const { return CameraHeight() < 0; }

bool TCameraActionForm::ConfirmBelowGround() {
  TLangManager& lang = LangManager();
  QMessageBox box(QMessageBox::Warning, windowTitle(),
                  lang.ConstantText(QStringLiteral("CAMERA_BELOW_GROUND"),
                                    Ru("Камера окажется под землёй (высота %1 м). Сохранить действие так?"))
                      .arg(FEdit[kCameraHeightField]->text()),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName(QStringLiteral("BelowGroundQuestion"));
  box.button(QMessageBox::Yes)->setText(lang.ConstantText(QStringLiteral("ANSWER_YES"), Ru("Да")));
  box.button(QMessageBox::No)->setText(lang.ConstantText(QStringLiteral("ANSWER_NO"), Ru("Нет")));
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool TCameraActionForm::Execute(TCameraAction& Data) {
  FShownText[1] = Data.Caption;
  FShownText[2] = TimeToText(Data.Time);
  FShownText[3] = TimeToText(Data.Duration);
  for (int number = 1; number <= 3; ++number) {
    FEdit[number]->setText(FShownText[number]);
    MarkField(number, false);
  }
  FEdit[1]->setCursorPosition(0);
  FShownMotion = Data.Motion < FComboBox1->count() ? int(Data.Motion) : -1;
  FComboBox1->setCurrentIndex(FShownMotion);
  ShowMotionWarning();
  FEditedKindPlays = Data.ActionKind == akSetPos;
  ShowOverlapWarning();
  ShowPose(Data.Params.asSetPos);
  if (exec() != QDialog::Accepted) return false;
  ReadFields(Data);
  return true;
}

void TCameraActionForm::ShowMotionWarning() {
  const int motion = FComboBox1->currentIndex();
  const std::optional<int32_t> duration = ReadTime(FEdit[3]->text());
  const bool warn = motion >= 0 && duration && OlderMotionRunsBack(static_cast<TCameraMotion>(motion), *duration);
  if (warn)
    FMotionWarning->setText(LangManager().ConstantText(
        QStringLiteral("MOTION_RUNS_BACK"), Ru("На таком долгом ходе режим отходит назад или проскакивает")));
  FMotionWarning->setVisible(warn);
}

void TCameraActionForm::SetScenario(const TCameraActionList& actions, uint64_t editedIdentity) {
  FOthers.clear();
  FOtherCaptions.clear();
  for (const TCameraAction& action : actions)
    if (action.Identity != editedIdentity && ActionPlays(action)) {
      FOthers.push_back({action.Time, action.Duration});
      FOtherCaptions.push_back(action.Caption);
    }
  ShowOverlapWarning();
}

QString TCameraActionForm::OverlapText() const { return FOverlapWarning->isHidden() ? QString() : FOverlapWarning->text(); }

void TCameraActionForm::ShowOverlapWarning() {
  const std::optional<int32_t> time = ReadTypedTime(FEdit[2]->text());
  const std::optional<int32_t> duration = ReadTypedTime(FEdit[3]->text());
  const int motion = FComboBox1->currentIndex();
  TEditedOverlap overlap;
  // What OK would store: a time that cannot be read warns of nothing.
  if (time && duration && FEditedKindPlays && motion >= 0 && motion <= cmSmooth)
    overlap = EditedOverlap(FOthers, *time, *duration);
  if (overlap.What == TEditedOverlap::None) {
    FOverlapWarning->hide();
    return;
  }
  const QString other = FOtherCaptions[size_t(overlap.Other)];
  TLangManager& lang = LangManager();
  FOverlapWarning->setText(
      overlap.What == TEditedOverlap::StartsDuring
          ? lang.ConstantText(QStringLiteral("ACTION_OVERLAPS"), Ru("Начинается, пока ещё идёт действие «%1»")).arg(other)
          : lang.ConstantText(QStringLiteral("ACTION_INTERRUPTED_BY"), Ru("Действие «%1» начнётся, пока идёт это"))
                .arg(other));
  FOverlapWarning->show();
}

bool TCameraActionForm::Edited(int number) const { return FEdit[number]->text() != FShownText[number]; }

void TCameraActionForm::ReadFields(TCameraAction& Data) const {
  if (Edited(1)) Data.Caption = FEdit[1]->text();
  if (Edited(2)) Data.Time = ReadTypedTime(FEdit[2]->text()).value_or(Data.Time);
  if (Edited(3)) Data.Duration = ReadTypedTime(FEdit[3]->text()).value_or(Data.Duration);
  // A stored motion the list does not offer stays as it was unless one is chosen.
  const int motion = FComboBox1->currentIndex();
  if (motion >= 0 && motion != FShownMotion) Data.Motion = static_cast<TCameraMotion>(motion);
  for (int number = kFirstPoseField; number < kFirstPoseField + kPoseFields; ++number)
    PoseValue(Data.Params.asSetPos, number) =
        Edited(number) ? TypedCoordinate(FEdit[number]->text()) : FShownPose[number - kFirstPoseField];
}

TFieldProblem TCameraActionForm::FieldProblem(int number) const {
  // What the user did not change is taken as it is, as stored shows load.
  if (!Edited(number)) return tfpNone;
  const QString text = FEdit[number]->text();
  if (number == 2) return TimeFieldProblem(text);
  if (number == 3) return DurationFieldProblem(text);
  if (IsPoseField(number)) return CoordinateFieldProblem(text);
  return tfpNone;
}

void TCameraActionForm::Button1Click() {
  int first = 0;
  TFieldProblem firstProblem = tfpNone;
  for (int number = 2; number <= 9; ++number) {
    const TFieldProblem problem = FieldProblem(number);
    MarkField(number, problem != tfpNone || (number == kCameraHeightField && CameraBelowGround()));
    if (problem != tfpNone && first == 0) {
      first = number;
      firstProblem = problem;
    }
  }
  if (first == 0) {
    if (CameraBelowGround()) {
      MarkField(kCameraHeightField, true);
      if (!ConfirmBelowGround()) {
        FEdit[kCameraHeightField]->setFocus();
        FEdit[kCameraHeightField]->selectAll();
        return;
      }
    }
    accept();
    return;
  }
  QMessageBox box(QMessageBox::Warning, windowTitle(), ProblemMessage(first, firstProblem), QMessageBox::Ok, this);
  box.button(QMessageBox::Ok)->setText(FButton1->text());
  box.exec();
  FEdit[first]->setFocus();
  FEdit[first]->selectAll();
}

QString TCameraActionForm::FieldName(int number) const {
  static constexpr int kLabelOf[10] = {0, 1, 2, 3, 5, 6, 7, 8, 10, 9};
  const QString name = NameOfLabel(FLabel[kLabelOf[number]]);
  if (!IsPoseField(number)) return name;
  // The rows repeat their axis labels: the row's heading tells them apart.
  const QLabel* row = FLabel[number < kFirstPoseField + 3 ? 11 : 12];
  return QStringLiteral("%1: %2").arg(NameOfLabel(row), name);
}

QString TCameraActionForm::ProblemMessage(int number, TFieldProblem problem) const {
  TLangManager& lang = LangManager();
  QString text;
  switch (problem) {
    case tfpUnreadableTime:
      text = lang.ConstantText(QStringLiteral("FIELD_NOT_A_TIME"),
                               Ru("Поле «%1»: текст «%2» не читается как время; время пишется так: «%3»."));
      break;
    case tfpBeforeShow:
      text = lang.ConstantText(QStringLiteral("FIELD_START_BEFORE_SHOW"),
                               Ru("Поле «%1»: начало не может быть раньше начала шоу."));
      break;
    case tfpUnreadableNumber:
      text = lang.ConstantText(QStringLiteral("FIELD_NOT_A_NUMBER"), Ru("Поле «%1»: текст «%2» не читается как число."));
      break;
    case tfpNotPositive:
      text = lang.ConstantText(QStringLiteral("FIELD_DURATION_NOT_POSITIVE"),
                               Ru("Поле «%1»: действие должно длиться дольше нуля."));
      break;
    case tfpOutOfRange:
      text = lang.ConstantText(QStringLiteral("FIELD_COORDINATE_TOO_FAR"),
                               Ru("Поле «%1»: координата должна лежать в пределах ±1 000 000 м."));
      break;
    case tfpNone:
      break;
  }
  // A long text is shown by its start only.
  QString typed = FEdit[number]->text();
  if (typed.size() > 40) typed = typed.left(40) + QStringLiteral("…");
  // The example is a time as the editor shows it now.
  text.replace(QStringLiteral("%3"), TimeToText(12500));
  text.replace(QStringLiteral("%1"), FieldName(number));
  text.replace(QStringLiteral("%2"), typed);
  return text;
}

void TCameraActionForm::MarkField(int number, bool marked) {
  if (FMarked[number] == marked) return;
  FMarked[number] = marked;
  if (!marked) {
    FEdit[number]->setStyleSheet(QString());
    return;
  }
  const TColor error = ColorToRGB(VisualStyles().StyleColor(QString::fromLatin1(sfError)));
  const QString color = QColor(RedOf(error), GreenOf(error), BlueOf(error)).name();
  FEdit[number]->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid %1; color: %1; }").arg(color));
}

bool TCameraActionForm::IsFieldMarked(int number) const { return number >= 1 && number <= 9 && FMarked[number]; }

void TCameraActionForm::Button3Click() {
  if (ComPtr<IEventManager> events = HostEventManager()) ShowPose(QueryHostCamera(*events));
}
