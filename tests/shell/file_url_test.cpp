/*
 * Checks the conversion between local paths and file URLs in both directions. Decoding gives an
 * empty optional for a URL that is remote, malformed or unable to name one exact path. Encoding
 * works on bytes, so a path need not be valid UTF-8 to survive the round trip.
 */
#include "shell/file_url.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

using namespace std::string_view_literals;

TEST(LocalPathFromFileUrl, DecodesLocalUrlsOnly) {
  struct Case {
    std::string_view url;
    std::optional<std::string> path;
  } cases[] = {
      {"file:///home/ann/a%20b.txt", "/home/ann/a b.txt"},
      {"FILE:///x", "/x"},
      {"file://localhost/x", "/x"},
      {"file:/x", "/x"},
      {"file:///%E6%97%A5%ff", "/日\xff"},
      {"file://otherhost/x", std::nullopt},
      {"file://localhostx/x", std::nullopt},
      {"https://example.org/x", std::nullopt},
      {"file:///a%2Fb", std::nullopt},   // an encoded "/" would change the path
      {"file:///a%00b", std::nullopt},   // and an encoded NUL would cut it
      {"file:///a\0b"sv, std::nullopt},  // as would a raw one
      {"file://localhost\0/a"sv, std::nullopt},
      {"file:///a%4", std::nullopt},
      {"file:///a%zz", std::nullopt},
      {"file:///a?q", std::nullopt},
      {"file:///a#f", std::nullopt},
      {"file:relative", std::nullopt},
      {"file://", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalPathFromFileUrl(c.url), c.path) << c.url;
}

TEST(FileUrlFromLocalPath, EncodesWhatAUrlPathCannotHold) {
  EXPECT_EQ(FileUrlFromLocalPath("/home/ann/a b#1?%.txt"), "file:///home/ann/a%20b%231%3F%25.txt");
  EXPECT_EQ(FileUrlFromLocalPath("/日\xff"), "file:///%E6%97%A5%FF");
  EXPECT_EQ(FileUrlFromLocalPath("/a-b_c~d(e)+f,g;h=i@j:k!l$m&n'o*p"),
            "file:///a-b_c~d(e)+f,g;h=i@j:k!l$m&n'o*p");
  // Includes control bytes and the invalid UTF-8 pair C3 28, which must return unchanged.
  const std::string odd = "/x/\x01\x7f\xc3\x28 []{}<>\\\"^`|";
  EXPECT_EQ(LocalPathFromFileUrl(FileUrlFromLocalPath(odd)), odd);
}

}  // namespace
}  // namespace hopp
