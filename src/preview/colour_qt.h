#pragma once
#include <QColor>
#include <cstdint>

namespace hopp {

// A stored colour value: 0x00BBGGRR, or 0xFF0000nn for the system colour with index nn (the
// window background is 5), taken from the application's palette.
QColor ColourFromSetting(int32_t value);

}  // namespace hopp
