// A language file is picked by the user from any folder: applying it to the window's slots and
// to every table row must take any bytes, and no text taken from it may be longer than a text
// can be shown.
#include <cstdint>
#include <string>

#include "base/text_encoding.h"
#include "fuzz/fuzz_check.h"
#include "options/language_file.h"
#include "options/language_slots.h"
#include "options/language_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hopp;
  const LanguageFile language = LanguageFile::Parse(
      DecodeLegacyText(std::string_view(reinterpret_cast<const char*>(data), size)));
  LanguageSlots slots;
  ApplyLanguageToSlots(language, slots);
  for (const std::string* text : {&slots.FileName, &slots.HitCount, &slots.DefaultDayFormat1})
    FuzzCheck(text->size() <= LanguageFile::kMaxTextBytes);
  for (const auto rows : {MainWindowLanguageRows(), OptionsDialogLanguageRows()}) {
    ApplyLanguageRows(
        language, rows, [](const LanguageRow& row) { return std::string(row.text); },
        [](const LanguageRow& row, const std::string& text) {
          FuzzCheck(text.size() <= LanguageFile::kMaxTextBytes || text == row.text);
        });
  }
  return 0;
}
