/*
 * Lets the user choose between a fixed show length and one taken from the content. Lengths come in
 * and go out as milliseconds but are edited in seconds, and 0 stands for "from the content" both
 * ways. The check box decides which applies and disables the length field while it is on.
 */
#include "ShowPropertiesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "AppTexts.h"
#include "core/ProjectFile.h"

namespace skylance::app {

ShowPropertiesDialog::ShowPropertiesDialog(int32_t userLength, int32_t shownLength, int32_t languageId,
                                           QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("showPropertiesDialog"));
  setWindowTitle(Text(Txt::ShowPropertiesTitle, languageId));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  length_ = new QDoubleSpinBox(this);
  length_->setObjectName(QStringLiteral("showLength"));
  length_->setDecimals(1);
  length_->setRange(1, ShowLimits::MaxShowLength / 1000.0);
  // Without a user length the box starts from the one in force: 0 and 42500 show 42.5.
  length_->setValue((userLength > 0 ? userLength : shownLength) / 1000.0);
  form->addRow(Text(Txt::ShowLengthLabel, languageId), length_);
  layout->addLayout(form);
  fromContent_ = new QCheckBox(Text(Txt::ShowLengthFromContent, languageId), this);
  fromContent_->setObjectName(QStringLiteral("showLengthFromContent"));
  fromContent_->setChecked(userLength <= 0);
  // Set by hand because the check box got its state before toggled was connected.
  length_->setEnabled(userLength > 0);
  connect(fromContent_, &QCheckBox::toggled, length_, [this](bool on) { length_->setEnabled(!on); });
  layout->addWidget(fromContent_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(Text(Txt::ButtonOk, languageId));
  buttons->button(QDialogButtonBox::Cancel)->setText(Text(Txt::ButtonCancel, languageId));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

int32_t ShowPropertiesDialog::UserLength() const {
  if (fromContent_->isChecked()) return 0;
  // Rounded, not truncated: tenths have no exact binary form, so a product just under a whole
  // number would lose a millisecond.
  return int32_t(std::nearbyint(length_->value() * 1000.0));
}

}  // namespace skylance::app
