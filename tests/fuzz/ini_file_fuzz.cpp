// Settings and language files come from the user's folder or from another system: the decoder,
// the reader and the writer must take any bytes, and what they write must read back the same.
#include <cstdint>
#include <string>

#include "base/ini_file.h"
#include "base/text_encoding.h"
#include "fuzz/fuzz_check.h"
#include "options/language_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hopp;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = DecodeLegacyText(bytes);
  // Valid UTF-8 is never rewritten; what was decoded once decodes to itself.
  if (IsValidUtf8(bytes) && !bytes.starts_with("\xEF\xBB\xBF")) FuzzCheck(text == bytes);
  if (!text.starts_with("\xEF\xBB\xBF")) FuzzCheck(DecodeLegacyText(text) == text);
  IniFile ini = IniFile::Parse(text);
  const IniFile reparsed = IniFile::Parse(ini.Text());
  for (const char* section : {"Property", "DirList", "Form", ""})
    for (const char* key : {"Count", "0", "ListUpCount", "Search", ""})
      FuzzCheck(ini.Find(section, key) == reparsed.Find(section, key));
  FuzzCheck(ini.ReadList("DirList").size() <= 10000);
  // A list written in place leaves every other section as it was read.
  const auto formSearch = ini.Find("Form", "Search");
  ini.WriteList("DirList", {text.substr(0, 20), "/b"});
  FuzzCheck(ini.ReadList("DirList").size() == 2 && ini.ReadList("DirList")[1] == "/b");
  FuzzCheck(ini.Find("Form", "Search") == formSearch);
  ini.WriteString("Property", "SearchText", text.substr(0, 40));
  FuzzCheck(ini.Find("property", "searchtext").has_value());
  ini.WriteInteger("Location", "Width", -16777211);
  FuzzCheck(ini.ReadInteger("LOCATION", "width", 0) == -16777211);
  LanguageFile::Parse(text).Text("Form", "FileName", "Name");
  return 0;
}
