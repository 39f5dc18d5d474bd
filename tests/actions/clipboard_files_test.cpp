/*
 * Checks the clipboard formats offered for copied and cut files, and the text made from their
 * names. Formats are compared as a map, so their order does not matter, while the order of paths
 * inside each one does.
 */
#include "actions/clipboard_files.h"

#include <gtest/gtest.h>

#include <map>

#include "support/temp_tree.h"

namespace hopp {
namespace {

using Formats = std::map<std::string, std::string>;

// If a format were listed twice, the map would keep only its first entry.
Formats AsMap(const std::vector<std::pair<std::string, std::string>>& formats) {
  return Formats(formats.begin(), formats.end());
}

TEST(FileClipboardFormatsTest, UrlsEncodeEveryByteAUrlCannotHold) {
  struct Case {
    std::string path;
    std::string url;
  };
  // Escaping goes byte by byte: the two bytes of an accented letter give %C3%A9, and bytes that
  // are no valid UTF-8 are kept the same way. The slashes between folders stay as they are.
  const Case cases[] = {
      {"/home/ann/a b.txt", "file:///home/ann/a%20b.txt"},
      {"/home/ann/100%.txt", "file:///home/ann/100%25.txt"},
      {"/home/ann/caf\xc3\xa9", "file:///home/ann/caf%C3%A9"},
      {"/home/ann/bad\xff\xfe.txt", "file:///home/ann/bad%FF%FE.txt"},
      {"/home/ann/q?#[x]", "file:///home/ann/q%3F%23%5Bx%5D"},
      {"/home/ann/line\nbreak", "file:///home/ann/line%0Abreak"},
  };
  for (const Case& c : cases) {
    const Formats formats = AsMap(FileClipboardFormats({c.path}, ClipboardOperation::Copy));
    // The URI list ends every line with CR LF, even the last; the other format puts the operation
    // first and has no final break.
    EXPECT_EQ(formats.at("text/uri-list"), c.url + "\r\n") << c.path;
    EXPECT_EQ(formats.at("x-special/gnome-copied-files"), "copy\n" + c.url) << c.path;
  }
}

TEST(FileClipboardFormatsTest, CopyAndCutListEveryPathInOrder) {
  const std::vector<std::string> paths = {"/w/z.txt", "/w/a b"};
  const Formats copy = AsMap(FileClipboardFormats(paths, ClipboardOperation::Copy));
  // Comparing the whole map also proves that a copy carries no cut mark.
  EXPECT_EQ(copy, (Formats{
                      {"text/uri-list", "file:///w/z.txt\r\nfile:///w/a%20b\r\n"},
                      {"x-special/gnome-copied-files", "copy\nfile:///w/z.txt\nfile:///w/a%20b"},
                      {"text/plain", "/w/z.txt\n/w/a b"},
                  }));
  const Formats cut = AsMap(FileClipboardFormats(paths, ClipboardOperation::Cut));
  EXPECT_EQ(cut.at("x-special/gnome-copied-files"), "cut\nfile:///w/z.txt\nfile:///w/a%20b");
  EXPECT_EQ(cut.at("application/x-kde-cutselection"), "1");
  EXPECT_EQ(cut.at("text/uri-list"), copy.at("text/uri-list"));
  EXPECT_TRUE(FileClipboardFormats({}, ClipboardOperation::Cut).empty());
}

TEST(CopyFileNameTextTest, OnDiskPathsEachEndedByALineFeed) {
  test::TempTree tree;
  const std::string readme = tree.WriteFile("Work/Readme.TXT");
  const std::string docs = tree.MakeDir("Work/Docs");
  EXPECT_EQ(CopyFileNameText({readme, docs}), readme + "\n" + docs + "\n");
  // With false as the second argument the final line feed is left out.
  EXPECT_EQ(CopyFileNameText({readme}, false), readme);
  EXPECT_EQ(CopyFileNameText({}), "");
  // A vanished file still gives its line, ending in its folder's "/".
  EXPECT_EQ(CopyFileNameText({tree.Path("Work/gone.txt")}), tree.Path("Work") + "/\n");
}

}  // namespace
}  // namespace hopp
