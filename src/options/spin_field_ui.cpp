/*
 * Keeps a line edit holding one whole number by passing both what is read and what is set through
 * SpinValue with the field's range.
 */
#include "options/spin_field_ui.h"

#include <QRegularExpressionValidator>

namespace hopp {

SpinField::SpinField(const QString& objectName, std::optional<SpinRange> range, QWidget* parent)
    : QLineEdit(parent), range_(range) {
  setObjectName(objectName);
  setValidator(new QRegularExpressionValidator(QRegularExpression("[-+0-9]*"), this));
  setMaximumWidth(fontMetrics().horizontalAdvance("-00000000000") + 12);
  // Rewrites text that passes the pattern but is no plain number, such as "5-+".
  connect(this, &QLineEdit::editingFinished, this, [this] { SetValue(Value()); });
}

int32_t SpinField::Value() const {
  return SpinValue(text().toStdString(), range_);
}

void SpinField::SetValue(int32_t value) {
  setText(QString::number(SpinValue(std::to_string(value), range_)));
}

}  // namespace hopp
