/*
 * Converts between stored 32-bit colour values and QColor, and holds the tables of named colours.
 * A value with 0xFF in its top byte is resolved through the palette at each call; other values are
 * split into bytes. The way back gives plain values only, so a system colour sent through QColor
 * no longer follows the palette.
 */
#include "widgets/colour_qt.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace hopp {
namespace {

// Red sits in the low byte: Orange, (255, 165, 0), becomes 0x0000A5FF. Each part must be at most
// 255 or it spills into the next.
constexpr int32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<int32_t>(r | (g << 8) | (b << 16));
}
// System(5) is 0xFF000005, which is negative as an int32_t.
constexpr int32_t System(uint32_t index) {
  return static_cast<int32_t>(0xFF000000u | index);
}

// The tables have static storage, so the spans handed out below stay valid for the whole run.
constexpr auto kBasic = std::to_array<NamedColour>({
    {"Black", Rgb(0, 0, 0)},
    {"Maroon", Rgb(128, 0, 0)},
    {"Green", Rgb(0, 128, 0)},
    {"Olive", Rgb(128, 128, 0)},
    {"Navy", Rgb(0, 0, 128)},
    {"Purple", Rgb(128, 0, 128)},
    {"Teal", Rgb(0, 128, 128)},
    {"Gray", Rgb(128, 128, 128)},
    {"Silver", Rgb(192, 192, 192)},
    {"Red", Rgb(255, 0, 0)},
    {"Lime", Rgb(0, 255, 0)},
    {"Yellow", Rgb(255, 255, 0)},
    {"Blue", Rgb(0, 0, 255)},
    {"Fuchsia", Rgb(255, 0, 255)},
    {"Aqua", Rgb(0, 255, 255)},
    {"White", Rgb(255, 255, 255)},
});

// Indices as stored; each maps to the palette role below.
constexpr auto kSystem = std::to_array<NamedColour>({
    {"Window", System(5)},
    {"Window Text", System(8)},
    {"Window Frame", System(6)},
    {"Button Face", System(15)},
    {"Button Text", System(18)},
    {"Highlight", System(13)},
    {"Highlight Text", System(14)},
    {"Info Background", System(24)},
    {"Info Text", System(23)},
});

constexpr auto kExtra = std::to_array<NamedColour>({
    {"Money Green", Rgb(192, 220, 192)},
    {"Sky Blue", Rgb(166, 202, 240)},
    {"Cream", Rgb(255, 251, 240)},
    {"Medium Gray", Rgb(160, 160, 164)},
    {"Orange", Rgb(255, 165, 0)},
    {"Pink", Rgb(255, 192, 203)},
    {"Brown", Rgb(165, 42, 42)},
    {"Dark Slate Gray", Rgb(47, 79, 79)},
});

// An index without a case of its own falls back to the general window role, so each system value
// yields some palette colour.
QPalette::ColorRole SystemRole(int index) {
  switch (index) {
    case 5:
      return QPalette::Base;  // window
    case 6:
      return QPalette::Dark;  // window frame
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
  // Unsigned, because shifting a negative value right would bring in sign bits and the test for
  // 0xFF would fail.
  const auto bits = static_cast<uint32_t>(value);
  if ((bits >> 24) == 0xFF)
    return QGuiApplication::palette().color(SystemRole(static_cast<int>(bits & 0xFF)));
  return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF));
}

int32_t SettingOfColour(const QColor& colour) {
  // Alpha has no place in the stored value and is dropped.
  const QColor rgb = colour.toRgb();
  return Rgb(static_cast<uint32_t>(rgb.red()), static_cast<uint32_t>(rgb.green()),
             static_cast<uint32_t>(rgb.blue()));
}

std::span<const NamedColour> BasicColours() {
  return kBasic;
}

std::span<const NamedColour> SystemColours() {
  return kSystem;
}

std::span<const NamedColour> ExtraColours() {
  return kExtra;
}

}  // namespace hopp
