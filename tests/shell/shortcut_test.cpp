/*
 * Checks how ResolveShortcut turns a path into the path it stands for. Symbolic links and desktop
 * entries of type Link are followed to a local target, and whatever cannot be resolved comes back
 * exactly as it was passed. The fixture provides one target file, and each test builds its links
 * or entries around it.
 */
#include "shell/shortcut.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_tree.h"

namespace hopp {
namespace {

// The URL goes in as it is, so the caller must percent-encode it first.
std::string LinkEntry(const std::string& url) {
  return "[Desktop Entry]\nType=Link\nName=Docs\nURL=" + url + "\n";
}

class ResolveShortcutTest : public testing::Test {
 protected:
  void SetUp() override {
    // The temporary folder may itself lie behind a symbolic link. Resolved results are therefore
    // compared with root_, unchanged ones with tree_.Path.
    root_ = std::filesystem::canonical(tree_.root()).string();
    tree_.WriteFile("Docs/Report 1.txt", "x");
  }
  test::TempTree tree_;
  std::string root_;
};

TEST_F(ResolveShortcutTest, SymbolicLinksResolveToTheirFinalTarget) {
  tree_.Symlink("Docs/Report 1.txt", "direct");
  tree_.Symlink("direct", "chain");
  // A relative target counts from the folder of the link: sub/../Docs is Docs.
  tree_.Symlink("../Docs", "sub/up");
  tree_.Symlink("missing.txt", "broken");
  tree_.Symlink("loop2", "loop1");
  tree_.Symlink("loop1", "loop2");
  EXPECT_EQ(ResolveShortcut(tree_.Path("direct")), root_ + "/Docs/Report 1.txt");
  EXPECT_EQ(ResolveShortcut(tree_.Path("chain")), root_ + "/Docs/Report 1.txt");
  EXPECT_EQ(ResolveShortcut(tree_.Path("sub/up")), root_ + "/Docs");
  // A missing target or a loop gives back the link's own path, not an error or an empty string.
  EXPECT_EQ(ResolveShortcut(tree_.Path("broken")), tree_.Path("broken"));
  EXPECT_EQ(ResolveShortcut(tree_.Path("loop1")), tree_.Path("loop1"));
}

TEST_F(ResolveShortcutTest, LinkEntriesResolveToTheirLocalUrl) {
  // The %20 must be decoded to the space in "Report 1.txt".
  const std::string url = "file://" + root_ + "/Docs/Report%201.txt";
  EXPECT_EQ(ResolveShortcut(tree_.WriteFile("docs.desktop", LinkEntry(url))),
            root_ + "/Docs/Report 1.txt");
  // The extension is matched without regard to case.
  EXPECT_EQ(ResolveShortcut(tree_.WriteFile("DOCS.DESKTOP", LinkEntry(url))),
            root_ + "/Docs/Report 1.txt");
}

TEST_F(ResolveShortcutTest, EverythingElseStaysAsItIs) {
  const std::string url = "file://" + root_ + "/Docs";
  // Each entry breaks one condition: a file URL, Type=Link, readable content, the group header, a
  // local host, no query, and the .desktop extension. The last one is a .lnk file, which is not
  // read as a link either.
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"web.desktop", LinkEntry("https://example.org/")},
      {"app.desktop", "[Desktop Entry]\nType=Application\nExec=true\nURL=" + url + "\n"},
      {"damaged.desktop", "\x89PNG\r\n\x1a\n garbage"},
      {"nogroup.desktop", "Type=Link\nURL=" + url + "\n"},
      {"remote.desktop", LinkEntry("file://otherhost/etc/passwd")},
      {"query.desktop", LinkEntry(url + "?x")},
      {"entry.txt", LinkEntry(url)},  // not a desktop entry by name
      {"plain.lnk", "whatever"},
  };
  for (const auto& c : cases) {
    const std::string path = tree_.WriteFile(c.name, c.content);
    EXPECT_EQ(ResolveShortcut(path), path) << c.name;
  }
  EXPECT_EQ(ResolveShortcut(tree_.Path("missing.desktop")), tree_.Path("missing.desktop"));
  // An ordinary folder is not made canonical, even if a link lies higher up in its path.
  EXPECT_EQ(ResolveShortcut(tree_.Path("Docs")), tree_.Path("Docs"));
}

}  // namespace
}  // namespace hopp
