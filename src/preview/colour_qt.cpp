/*
 * Turns a stored colour number into a QColor, reading the low three bytes as channels or, when the
 * top byte is 0xFF, looking up a palette role by index.
 */
#include "preview/colour_qt.h"

#include <QGuiApplication>
#include <QPalette>

namespace hopp {
namespace {

QPalette::ColorRole SystemRole(int index) {
  switch (index) {
    case 5:
      return QPalette::Base;  // window
    case 8:
      return QPalette::Text;  // window text
    case 13:
      return QPalette::Highlight;
    case 14:
      return QPalette::HighlightedText;
    case 15:
      return QPalette::Button;  // button face
    case 18:
      return QPalette::ButtonText;
    case 24:
      return QPalette::ToolTipBase;
    case 23:
      return QPalette::ToolTipText;
    default:
      return QPalette::Window;
  }
}

}  // namespace

QColor ColourFromSetting(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  if ((bits >> 24) == 0xFF)
    return QGuiApplication::palette().color(SystemRole(static_cast<int>(bits & 0xFF)));
  // Red sits in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
  return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF));
}

}  // namespace hopp
