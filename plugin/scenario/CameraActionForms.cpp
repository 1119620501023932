#include "scenario/CameraActionForms.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "frame/PluginUtils.h"
#include "utils/LangManager.h"
#include "utils/SystemUtils.h"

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

const char* const kMotionItems[] = {"равномерный", "ускорение", "замедление", "ускорение/замедление"};

// The float a coordinate field holds: unreadable text, and a number beyond the
// float range, are 0.
float FieldFloat(const QLineEdit* edit) { return FiniteFloat(StrToFloatZero(edit->text())).value_or(0.0f); }

}  // namespace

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
  }
  for (const LabelPlace& p : kLabels) {
    auto* label = new QLabel(Ru(p.text), this);
    label->setObjectName(QStringLiteral("Label%1").arg(p.number));
    FLabel[p.number] = label;
  }
  FComboBox1 = new QComboBox(this);
  FComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  FComboBox1->setGeometry(124, 89, 429, kEditHeight);
  for (const char* item : kMotionItems) FComboBox1->addItem(Ru(item));

  FButton3 = new QPushButton(Ru("Текущее положение"), this);
  FButton3->setObjectName(QStringLiteral("Button3"));
  FButton3->setAutoDefault(false);
  connect(FButton3, &QPushButton::clicked, this, [this] { Button3Click(); });

  FButton1 = new QPushButton(Ru("ОК"), this);
  FButton1->setObjectName(QStringLiteral("Button1"));
  FButton1->setDefault(true);
  connect(FButton1, &QPushButton::clicked, this, &QDialog::accept);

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
  FEdit[4]->setText(CoordinateText(pose.pxyz.x));
  FEdit[5]->setText(CoordinateText(pose.pxyz.z));
  FEdit[6]->setText(CoordinateText(pose.pxyz.y));
  FEdit[7]->setText(CoordinateText(pose.txyz.x));
  FEdit[8]->setText(CoordinateText(pose.txyz.z));
  FEdit[9]->setText(CoordinateText(pose.txyz.y));
}

bool TCameraActionForm::Execute(TCameraAction& Data) {
  FEdit[1]->setText(Data.Caption);
  FEdit[1]->setCursorPosition(0);
  FEdit[2]->setText(TimeToText(Data.Time));
  FEdit[3]->setText(TimeToText(Data.Duration));
  FComboBox1->setCurrentIndex(Data.Motion < FComboBox1->count() ? int(Data.Motion) : -1);
  ShowPose(Data.Params.asSetPos);
  if (exec() != QDialog::Accepted) return false;
  ReadFields(Data);
  return true;
}

void TCameraActionForm::ReadFields(TCameraAction& Data) const {
  Data.Caption = FEdit[1]->text();
  Data.Time = TextToTime(FEdit[2]->text());
  Data.Duration = TextToTime(FEdit[3]->text());
  // A stored motion the list does not offer stays as it was unless one is chosen.
  if (FComboBox1->currentIndex() >= 0) Data.Motion = static_cast<TCameraMotion>(FComboBox1->currentIndex());
  TCameraPos& pose = Data.Params.asSetPos;
  pose.pxyz.x = FieldFloat(FEdit[4]);
  pose.pxyz.z = FieldFloat(FEdit[5]);
  pose.pxyz.y = FieldFloat(FEdit[6]);
  pose.txyz.x = FieldFloat(FEdit[7]);
  pose.txyz.z = FieldFloat(FEdit[8]);
  pose.txyz.y = FieldFloat(FEdit[9]);
}

void TCameraActionForm::Button3Click() {
  if (ComPtr<IEventManager> events = HostEventManager()) ShowPose(QueryHostCamera(*events));
}
