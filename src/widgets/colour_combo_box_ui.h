#pragma once
#include <QColor>
#include <QComboBox>
#include <cstdint>
#include <functional>
#include <optional>

namespace hopp {

// A colour drop-down with swatches (TColorComboBox): the basic, system and extra named colours
// of widgets/colour_qt.h, then "Custom..." which opens the colour dialog. Values are stored
// colours (0x00BBGGRR, or a system colour's code); a value that no entry names gets an entry
// "Custom" of its own. Custom colours are kept for this run only.
class TColorComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TColorComboBox(QWidget* parent = nullptr);

  void SetColour(int32_t value);
  int32_t Colour() const { return colour_; }

  // Replaceable for tests: the colour dialog, nullopt when cancelled.
  std::function<std::optional<QColor>(const QColor& initial)> chooseCustom;

 signals:
  // The user picked another colour (not emitted by SetColour).
  void colourChanged(int32_t value);

 private:
  void Picked(int index);
  int IndexOf(int32_t value) const;
  void AddColour(const QString& name, int32_t value, int at = -1);

  int32_t colour_ = 0;
  int customIndex_ = -1;  // the "Custom" entry of a colour no name covers, -1 while none
};

}  // namespace hopp
