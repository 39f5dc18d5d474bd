#pragma once
#include <QLineEdit>
#include <optional>

#include "options/option_controls.h"

namespace hopp {

// A whole-number field: takes digits, "+" and "-"; with a range, the value is pulled to the
// nearest bound when the field is set or loses the focus.
class SpinField : public QLineEdit {
  Q_OBJECT
 public:
  SpinField(const QString& objectName, std::optional<SpinRange> range, QWidget* parent);
  int32_t Value() const;
  void SetValue(int32_t value);

 private:
  std::optional<SpinRange> range_;
};

}  // namespace hopp
