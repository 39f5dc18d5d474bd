#pragma once
#include <QColor>
#include <cstdint>
#include <span>

namespace hopp {

// A stored colour value: 0x00BBGGRR, or 0xFF0000nn for the system colour with index nn (the
// window background is 5), taken from the application's palette.
QColor ColourFromSetting(int32_t value);

// The stored value of a plain colour (0x00BBGGRR).
int32_t SettingOfColour(const QColor& colour);

struct NamedColour {
  const char* name;
  int32_t value;  // as stored
};

// The colours a colour box offers, in its order: the sixteen basic colours, the system colours
// (which follow the desktop's palette) and a few extra named ones.
std::span<const NamedColour> BasicColours();
std::span<const NamedColour> SystemColours();
std::span<const NamedColour> ExtraColours();

}  // namespace hopp
