/*
 * Checks FindSubstring and SkipNames against std::string searches and counts on random text of
 * every length from 0 up to about a hundred bytes. The seeds are fixed, so a failing length comes
 * back on the next run.
 */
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
      // Even trials search for a needle without NULs in a haystack that may hold them; odd trials
      // may have NULs in both.
      if (trial % 2 == 0) std::replace(needle.begin(), needle.end(), '\0', 'c');
      // Taking the haystack's own tail guarantees a match, possibly one that ends on the very last
      // byte.
      if (trial % 3 == 0 && length > 40) needle = haystack.substr(length - needle.size());
      const char* found = FindSubstring(haystack.data(), haystack.data() + length, needle);
      const size_t expected = std::string_view(haystack).find(needle);
      ASSERT_EQ(found ? static_cast<size_t>(found - haystack.data()) : std::string::npos, expected)
          << "length " << length << " needle " << needle.size();
    }
  }
}

TEST(SkipNames, CountsNulsAndFindsWhereTheLastNameStarts) {
  std::mt19937 random(5);
  for (size_t length = 0; length < 100; ++length) {
    std::string text(length, 'x');
    for (char& c : text) c = random() % 5 == 0 ? '\0' : 'x';
    const NamesSkipped skipped = SkipNames(text.data(), text.data() + length);
    EXPECT_EQ(skipped.count, static_cast<size_t>(std::count(text.begin(), text.end(), '\0')));
    // Without a NUL the last name starts at offset 0; a NUL as the final byte puts the start at
    // the end of the text.
    const size_t last = text.rfind('\0');
    EXPECT_EQ(skipped.lastStart - text.data(),
              static_cast<ptrdiff_t>(last == std::string::npos ? 0 : last + 1));
  }
}

}  // namespace
}  // namespace hopp
