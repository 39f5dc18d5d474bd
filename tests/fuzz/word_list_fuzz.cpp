// "hopp.lib" may be hand-edited or written on another system: any bytes must load, and what is
// saved must load back to the same list.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "search/word_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hopp::WordList words("");
  words.AddLines(std::string_view(reinterpret_cast<const char*>(data), size));
  hopp::WordList again("");
  again.AddLines(words.ToText());
  FuzzCheck(again.entries() == words.entries());
  for (const std::string& entry : words.entries()) FuzzCheck(!entry.empty());
  if (!words.empty()) words.LookupCompletions(words.entries().front().substr(0, 2));
  return 0;
}
