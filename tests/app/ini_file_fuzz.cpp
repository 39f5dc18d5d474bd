// libFuzzer target for the legacy-text decoder and the ini reader and writer. Build and run by
// hand from the source folder:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc tests/app/ini_file_fuzz.cpp
//   \
//     src/app/ini_file.cpp src/app/text_encoding.cpp src/app/whole_file.cpp \
//     src/shell/text_case.cpp -licuuc -o /tmp/ini_fuzz && /tmp/ini_fuzz -max_total_time=60
#include <cstdint>
#include <string>
#include <vector>

#include "app/ini_file.h"
#include "app/text_encoding.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hopp;
  const std::string text =
      DecodeLegacyText(std::string_view(reinterpret_cast<const char*>(data), size));
  Check(IsValidUtf8(text));

  IniFile ini = IniFile::Parse(text);
  const IniFile reparsed = IniFile::Parse(ini.Text());
  for (const char* section : {"Property", "DirList", "Form", ""}) {
    for (const char* key : {"Count", "0", "ListUpCount", "Search", ""}) {
      Check(ini.Find(section, key) == reparsed.Find(section, key));
    }
  }
  ini.ReadList("DirList", 0);

  ini.WriteString("Property", "SearchText", text.substr(0, 40));
  Check(ini.Find("property", "searchtext").has_value());
  ini.WriteInteger("Location", "Width", -16777211);
  Check(ini.ReadInteger("LOCATION", "width", 0) == -16777211);
  const std::vector<std::string> lines{"a", "", "b=c"};
  ini.WriteList("DirList", lines);
  Check(ini.ReadList("DirList", 0) == lines);
  Check(IniFile::Parse(ini.Text()).ReadList("DirList", 0) == lines);
  return 0;
}
