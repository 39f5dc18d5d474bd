#include "search/substring_find.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace hopp {
namespace {

// Against the plain search, over haystacks long and short around the 16- and 32-byte blocks,
// from a small alphabet so that first and last bytes often agree without a match.
TEST(FindSubstring, FindsTheFirstOccurrenceLikeAPlainSearch) {
  std::mt19937 random(3);
  const auto text = [&](size_t n) {
    std::string s(n, 'a');
    for (char& c : s) c = "ab\0c"[random() % 4];
    return s;
  };
  for (size_t length = 0; length < 120; ++length) {
    for (int trial = 0; trial < 20; ++trial) {
      const std::string haystack = text(length);
      std::string needle = text(1 + random() % 6);
      if (trial % 2 == 0) std::replace(needle.begin(), needle.end(), '\0', 'c');
      if (trial % 3 == 0 && length > 40) needle = haystack.substr(length - needle.size());
      const char* found = FindSubstring(haystack.data(), haystack.data() + length, needle);
      const size_t expected = std::string_view(haystack).find(needle);
      ASSERT_EQ(found ? static_cast<size_t>(found - haystack.data()) : std::string::npos, expected)
          << "length " << length << " needle " << needle.size();
      if (needle.find('\0') != std::string::npos) continue;
      const NameMatch match = FindInNames(haystack.data(), haystack.data() + length, needle);
      ASSERT_EQ(match.at, found);
      if (!found) continue;
      const NamesSkipped skipped = SkipNames(haystack.data(), found);
      EXPECT_EQ(match.namesBefore, skipped.count);
      EXPECT_EQ(match.nameStart, skipped.lastStart);
    }
  }
}

// Names hold A-Z where the slot is the on-disk spelling; the search folds them, and nothing
// else: '@' and '`', '[' and '{', 0xC1 and 0xE1 differ by the same bit as 'A' and 'a'.
TEST(FindInNames, FoldsCapitalLettersAndNoOtherByte) {
  std::mt19937 random(7);
  static const char kBytes[] = {'a', 'A', 'b', 'B', 'z',    'Z',   '\0',
                                '@', '`', '[', '{', '\xc1', '\xe1'};
  const auto text = [&](size_t n) {
    std::string s(n, 'a');
    for (char& c : s) c = kBytes[random() % std::size(kBytes)];
    return s;
  };
  const auto fold = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
  };
  for (size_t length = 0; length < 140; ++length) {
    for (int trial = 0; trial < 30; ++trial) {
      const std::string haystack = text(length);
      std::string needle = fold(text(1 + random() % 5));
      std::replace(needle.begin(), needle.end(), '\0', 'b');
      if (trial % 3 == 0 && length > 40) needle = fold(haystack.substr(length - needle.size()));
      if (needle.find('\0') != std::string::npos) continue;
      const size_t expected = fold(haystack).find(needle);
      const NameMatch match = FindInNames(haystack.data(), haystack.data() + length, needle);
      ASSERT_EQ(match.at ? static_cast<size_t>(match.at - haystack.data()) : std::string::npos,
                expected)
          << "length " << length << " needle " << needle.size();
      if (!match.at) continue;
      const NamesSkipped skipped = SkipNames(haystack.data(), match.at);
      EXPECT_EQ(match.namesBefore, skipped.count);
      EXPECT_EQ(match.nameStart, skipped.lastStart);
    }
  }
  // A needle byte A-Z is matched by no byte: every text byte is compared folded.
  const std::string names = "README\0readme";
  EXPECT_EQ(FindInNames(names.data(), names.data() + names.size(), "READ").at, nullptr);
}

TEST(SkipNames, CountsNulsAndFindsWhereTheLastNameStarts) {
  std::mt19937 random(5);
  for (size_t length = 0; length < 100; ++length) {
    std::string text(length, 'x');
    for (char& c : text) c = random() % 5 == 0 ? '\0' : 'x';
    const NamesSkipped skipped = SkipNames(text.data(), text.data() + length);
    EXPECT_EQ(skipped.count, static_cast<size_t>(std::count(text.begin(), text.end(), '\0')));
    const size_t last = text.rfind('\0');
    EXPECT_EQ(skipped.lastStart - text.data(),
              static_cast<ptrdiff_t>(last == std::string::npos ? 0 : last + 1));
  }
}

}  // namespace
}  // namespace hopp
