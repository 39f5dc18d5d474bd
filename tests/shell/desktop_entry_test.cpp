/*
 * Exercises the desktop entry reader at three levels: parsing text in memory, reading a file from
 * disk, and testing a path's extension. The parser gives either an entry or nothing, so each
 * rejected text is checked for an empty result, not for an error. The file tests write into a
 * temporary tree and then look at the parsed fields.
 */
#include "shell/desktop_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace hopp {
namespace {

TEST(ParseDesktopEntry, ReadsTheMainGroupOnly) {
  // Line ends are mixed, and blanks surround one "=", so the checks below also cover trimming of
  // the CR and of spaces around values.
  const auto entry = ParseDesktopEntry(
      "# a comment\n"
      "\n"
      "[Desktop Entry]\r\n"
      "Type = Application\r\n"
      "Name=Text Editor\n"
      "Name[de]=Texteditor\n"
      "Exec=edit --title=\\s%f\\\\ x\n"
      "Comment=an invalid \\; escape\n"
      "Icon=accessories-text-editor\n"
      "Terminal=true\n"
      "X-Custom-Key=  spaced value  \n"
      "Name=Second Name\n"
      "[Desktop Action new]\n"
      "Name=New Window\n"
      "Exec=other\n");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->type, "Application");
  EXPECT_EQ(entry->name, "Second Name");  // the later of a repeated key, not the localized one
  EXPECT_EQ(entry->exec, "edit --title= %f\\ x");
  EXPECT_EQ(entry->icon, "accessories-text-editor");
  EXPECT_TRUE(entry->terminal);
  EXPECT_EQ(entry->url, "");
  EXPECT_THAT(entry->keys, testing::Contains(testing::Pair("X-Custom-Key", "spaced value")));
  EXPECT_THAT(entry->keys, testing::Not(testing::Contains(testing::Key("Name[de]"))));
  EXPECT_THAT(entry->localizedNames, testing::ElementsAre(testing::Pair("de", "Texteditor")));
  EXPECT_THAT(entry->invalidKeys, testing::ElementsAre("Comment"));
  // Type, Name, Exec, Icon, Terminal and X-Custom-Key: the repeated Name counts once, while
  // Name[de] and the invalid Comment are kept elsewhere.
  EXPECT_EQ(entry->keys.size(), 6u);
}

TEST(ParseDesktopEntry, RejectsWhatIsNoDesktopEntry) {
  for (const char* text : {
           "",
           "Type=Link\n",                         // key before any group
           "[Other]\nType=Link\n",                // no main group
           "[Desktop Entry]\nType=Link\njunk\n",  // neither key nor group
           "[Desktop Entry\nType=Link\n",         // broken header
           "[Desktop Entry]\n=value\n",           // empty key
           "[Desktop Entry]\nName]x=value\n",     // stray bracket
       })
    EXPECT_FALSE(ParseDesktopEntry(text)) << text;
  // The group header alone is enough; a missing Type does not make the parse fail.
  EXPECT_TRUE(ParseDesktopEntry("[Desktop Entry]\n"));
  EXPECT_TRUE(ParseDesktopEntry("\xEF\xBB\xBF[Desktop Entry]\nType=Link\n"));  // BOM
}

TEST(ReadDesktopEntry, ReadsFilesAndRefusesNonFiles) {
  test::TempTree tree;
  const auto entry =
      ReadDesktopEntry(tree.WriteFile("a.desktop", "[Desktop Entry]\nType=Link\nURL=file:///x\n"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->url, "file:///x");
  EXPECT_FALSE(ReadDesktopEntry(tree.MakeDir("dir.desktop")));
  // Long, but whole: read beyond the first chunk.
  const std::string padding(100'000, '#');
  // The padding is a single comment line of 100,000 bytes, so the keys after it are found only if
  // reading goes on.
  const auto late = ReadDesktopEntry(tree.WriteFile(
      "long.desktop", "[Desktop Entry]\n" + padding + "\nType=Link\nURL=file:///late\n"));
  ASSERT_TRUE(late);
  EXPECT_EQ(late->url, "file:///late");
  EXPECT_FALSE(ReadDesktopEntry(tree.WriteFile("huge.desktop", std::string(2 << 20, '#'))));
  EXPECT_FALSE(ReadDesktopEntry(tree.Path("missing.desktop")));
}

TEST(HasDesktopEntryExtension, AnyCase) {
  EXPECT_TRUE(HasDesktopEntryExtension("/a/b.desktop"));
  EXPECT_TRUE(HasDesktopEntryExtension("/a/b.DeskTop"));
  EXPECT_FALSE(HasDesktopEntryExtension("/a/b.desktop.bak"));
  EXPECT_FALSE(HasDesktopEntryExtension("desktop"));
}

}  // namespace
}  // namespace hopp
