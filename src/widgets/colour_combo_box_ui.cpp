/*
 * Fills a combo box with colour swatches and keeps the selected stored value in colour_. Each
 * colour entry carries its value under one item role; the dialog entry carries none and is marked
 * by a second role. SetColour selects without a signal, while a user's choice goes through Picked,
 * which emits colourChanged once the value is in place.
 */
#include "widgets/colour_combo_box_ui.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

#include "widgets/colour_qt.h"

namespace hopp {
namespace {

constexpr int kValueRole = Qt::UserRole;
constexpr int kOpensDialogRole = Qt::UserRole + 1;

QIcon Swatch(const QColor& colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.setBrush(colour);
  // A one-pixel outline reaches one pixel past the given size, so 15 fills the 16-pixel square.
  painter.drawRect(0, 0, 15, 15);
  return QIcon(pixmap);
}

}  // namespace

TColorComboBox::TColorComboBox(QWidget* parent) : QComboBox(parent) {
  setMaxVisibleItems(15);
  for (auto list : {BasicColours(), SystemColours(), ExtraColours()})
    for (const NamedColour& entry : list) AddColour(QString::fromLatin1(entry.name), entry.value);
  addItem(tr("Custom..."));
  setItemData(count() - 1, true, kOpensDialogRole);
  chooseCustom = [this](const QColor& initial) -> std::optional<QColor> {
    const QColor chosen = QColorDialog::getColor(initial, this);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
  };
  SetColour(BasicColours().front().value);
  // activated comes only from user choices, so setCurrentIndex in SetColour does not lead back to
  // Picked.
  connect(this, &QComboBox::activated, this, &TColorComboBox::Picked);
}

void TColorComboBox::AddColour(const QString& name, int32_t value, int at) {
  if (at < 0) at = count();
  insertItem(at, Swatch(ColourFromSetting(value)), name, value);
}

int TColorComboBox::IndexOf(int32_t value) const {
  for (int i = 0; i < count(); ++i) {
    const QVariant data = itemData(i, kValueRole);
    // "Custom..." has no value, and an invalid variant would convert to 0, which is Black.
    if (data.isValid() && data.toInt() == value) return i;
  }
  return -1;
}

void TColorComboBox::SetColour(int32_t value) {
  colour_ = value;
  int index = IndexOf(value);
  if (index < 0) {
    if (customIndex_ < 0) {
      // Inserting here pushes "Custom..." down by one; nothing is inserted later, so the index
      // stays right.
      customIndex_ = count() - 1;  // just above "Custom..."
      AddColour(tr("Custom"), value, customIndex_);
    } else {
      setItemData(customIndex_, value, kValueRole);
      setItemIcon(customIndex_, Swatch(ColourFromSetting(value)));
    }
    index = customIndex_;
  }
  setCurrentIndex(index);
}

void TColorComboBox::Picked(int index) {
  if (itemData(index, kOpensDialogRole).toBool()) {
    const std::optional<QColor> chosen = chooseCustom(ColourFromSetting(colour_));
    if (!chosen) {
      // The box already shows "Custom..." when activated arrives.
      SetColour(colour_);  // cancelled: the entry shown before
      return;
    }
    SetColour(SettingOfColour(*chosen));
  } else {
    colour_ = itemData(index, kValueRole).toInt();
  }
  emit colourChanged(colour_);
}

}  // namespace hopp
