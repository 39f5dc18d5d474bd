/*
 * Each sample goes through TextPreviewOf as bytes and through ReadTextPreview as a temporary file,
 * and both must give the same text; a folder or a missing path must throw UserError.
 */
#include "preview/text_preview.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

TEST(TextPreview, ShowsTheStartUpToAZeroByte) {
  const std::string a999(999, 'a');
  // The limit may fall inside a character: 999 letters plus C3 A9 make 1001 bytes, so the cut
  // leaves a lone C3, which is dropped rather than shown as a replacement character.
  const struct {
    const char* name;
    std::string bytes;
    std::string want;
  } cases[] = {
      {"empty file", "", ""},
      {"lines kept", "one\r\ntwo\n", "one\r\ntwo\n"},
      {"zero byte ends the text", std::string("abc\0def", 7), "abc"},
      {"first 1000 bytes", std::string(1500, 'x'), std::string(1000, 'x')},
      {"UTF-8", "gr\xC3\xBC\xC3\x9F", "gr\xC3\xBC\xC3\x9F"},
      {"UTF-8 cut at the limit", a999 + "\xC3\xA9", a999},
      {"CP932", "\x82\xA0\x82\xA2", "\xE3\x81\x82\xE3\x81\x84"},
      {"neither",
       "a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
  };
  test::TempTree tree;
  for (const auto& c : cases) {
    EXPECT_EQ(TextPreviewOf(c.bytes), c.want) << c.name;
    EXPECT_EQ(ReadTextPreview(tree.WriteFile("t.txt", c.bytes)), c.want) << c.name;
  }
}

TEST(TextPreview, RefusesWhatIsNoFile) {
  test::TempTree tree;
  EXPECT_THROW(ReadTextPreview(tree.MakeDir("folder")), UserError);
  EXPECT_THROW(ReadTextPreview(tree.Path("missing")), UserError);
}

}  // namespace
}  // namespace hopp
