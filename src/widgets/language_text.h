#pragma once

namespace hopp {

// The dynamic property holding a text that a language file replaces as a caption, on an
// object that shows no text of its own (a message that a frame keeps until it shows it).
inline constexpr char kLanguageText[] = "hoppLanguageText";

}  // namespace hopp
