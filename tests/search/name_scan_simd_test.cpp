#include "search/name_scan_simd.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/text_case.h"

namespace hopp {
namespace {

constexpr ScanLanes kAllLanes[] = {ScanLanes::kBest, ScanLanes::kSse2, ScanLanes::kBytes};

// What the scan must find, one name at a time: the part before the cut, folded, holds the
// needle (or is it); a needle byte A-Z matches nothing.
std::vector<uint32_t> PlainMatches(const std::vector<std::string>& names, const NameQuery& query,
                                   uint32_t first) {
  std::vector<uint32_t> found;
  for (const char c : query.needle)
    if (c >= 'A' && c <= 'Z') return found;
  for (size_t k = 0; k < names.size(); ++k) {
    std::string part = names[k].substr(0, names[k].find(query.cut));
    for (char& c : part) c = AsciiLower(c);
    if (query.whole ? part == query.needle : part.find(query.needle) != std::string::npos)
      found.push_back(first + static_cast<uint32_t>(k));
  }
  return found;
}

// The hits are appended after what `out` held.
std::vector<uint32_t> Scan(const std::vector<std::string>& names, const NameQuery& query,
                           uint32_t first, ScanLanes lanes) {
  std::string text;
  for (const auto& name : names) text.append(name).push_back('\0');
  std::vector<uint32_t> found{7};
  AppendMatchingNames(text.data(), text.data() + text.size(), query, first, found, lanes);
  EXPECT_EQ(found.front(), 7u);
  return {found.begin() + 1, found.end()};
}

// Names around the 16- and 32-byte blocks, from bytes that differ from the needle's by the
// fold bit alone ('@' and '`', '[' and '{', 0xC1 and 0xE1), a cut anywhere: every reader
// finds what the plain rules find, for needles cut from the names and for random ones.
TEST(AppendMatchingNames, FindsWhatThePlainRulesFind) {
  std::mt19937 random(11);
  static const char kBytes[] = {'a', 'A', 'b', 'B', 'z',    'Z',    '@',
                                '`', '[', '{', '/', '\xc1', '\xe1', 'a'};
  const auto text = [&](size_t n, bool withCut) {
    std::string s;
    bool cut = !withCut;
    while (s.size() < n) {
      const char c = kBytes[random() % std::size(kBytes)];
      if (c == '/' && std::exchange(cut, true)) continue;
      s.push_back(c);
    }
    return s;
  };
  const auto fold = [](std::string s) {
    for (char& c : s) c = AsciiLower(c);
    return s;
  };
  for (int trial = 0; trial < 4000; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<std::string> names(random() % 12);
    for (auto& name : names) name = text(random() % (trial % 4 == 0 ? 80 : 12), true);
    const auto first = static_cast<uint32_t>(random() % 100000);
    std::string needle = text(1 + random() % 9, false);
    const bool whole = trial % 5 == 0;
    if (!names.empty() && trial % 2 == 0) {
      const std::string& from = names[random() % names.size()];
      const std::string part = from.substr(0, from.find('/'));
      if (whole) {
        needle = fold(part);
      } else if (!part.empty()) {
        const size_t at = random() % part.size();
        needle = fold(part.substr(at, 1 + random() % (part.size() - at)));
      }
    } else if (trial % 3 != 0) {
      needle = fold(needle);
    }
    if (needle.empty()) continue;
    const NameQuery query{needle, '/', whole};
    const auto expected = PlainMatches(names, query, first);
    for (const ScanLanes lanes : kAllLanes)
      ASSERT_EQ(Scan(names, query, first, lanes), expected) << static_cast<int>(lanes);
  }
}

// The cases the random names meet only now and then, each beyond a 32-byte block as well.
TEST(AppendMatchingNames, CountsANameOnceAndOnlyBeforeItsCut) {
  const std::string pad(40, 'x');
  struct Case {
    std::vector<std::string> names;
    const char* needle;
    bool whole;
    std::vector<size_t> matching;  // indexes into names
  } cases[] = {
      {{"report report report", pad + "reportREPORT"}, "report", false, {0, 1}},
      {{"readme/README", pad + "x/report", "x/" + pad + "report"}, "report", false, {}},
      {{"README/readme", pad + "Readme.TXT"}, "readme", false, {0, 1}},
      {{"README", "readme"}, "README", false, {}},
      {{"ab", "b", pad + "a", "", "a"}, "a", false, {0, 2, 4}},
      {{"report", "Report/report", "reports", pad, "report/x"}, "report", true, {0, 1, 4}},
      {{"xreport", "report" + pad}, "report", true, {}},
      {{"caf\xc3\xa9", "CAF\xc3\x89", "\xff\xfe", pad + "\xff"}, "\xff", false, {2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> expected;
    for (size_t k : c.matching) expected.push_back(static_cast<uint32_t>(1000 + k));
    for (const ScanLanes lanes : kAllLanes)
      EXPECT_EQ(Scan(c.names, {c.needle, '/', c.whole}, 1000, lanes), expected)
          << c.needle << " lanes " << static_cast<int>(lanes);
  }
}

}  // namespace
}  // namespace hopp
