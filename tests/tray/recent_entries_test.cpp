/*
 * Checks how recent entries are split into folders and files, sorted by time and cut to a count,
 * and how a path becomes a menu caption. Both tests call the functions with literal data, so no
 * bookmark file or menu is needed. Entries are path, time and a folder flag.
 */
#include "tray/recent_entries.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

std::vector<std::string> Paths(const std::vector<RecentEntry>& entries) {
  std::vector<std::string> paths;
  for (const auto& e : entries) paths.push_back(e.path);
  return paths;
}

TEST(SelectRecentItems, NewestFirstPerKindUpToTheCount) {
  // 25 files at times 1..25, 3 folders at 100, 50, 5, and a vanished file (a file entry).
  std::vector<RecentEntry> entries;
  for (int i = 1; i <= 25; ++i) entries.push_back({"/f/" + std::to_string(i), i, false});
  entries.push_back({"/d/a", 50, true});
  entries.push_back({"/d/b", 100, true});
  entries.push_back({"/d/c", 5, true});
  entries.push_back({"/gone", 24, false});

  // The count applies per kind: ten files and all three folders. "/gone" ties with "/f/24" at time
  // 24 and follows it, as in the input.
  const RecentMenuItems newest = SelectRecentItems(entries, 10, false);
  EXPECT_EQ(Paths(newest.folders), (std::vector<std::string>{"/d/b", "/d/a", "/d/c"}));
  EXPECT_EQ(Paths(newest.files),
            (std::vector<std::string>{"/f/25", "/f/24", "/gone", "/f/23", "/f/22", "/f/21", "/f/20",
                                      "/f/19", "/f/18", "/f/17"}));
  const RecentMenuItems oldest = SelectRecentItems(entries, 10, true);
  EXPECT_EQ(Paths(oldest.folders), (std::vector<std::string>{"/d/c", "/d/a", "/d/b"}));
  EXPECT_EQ(Paths(oldest.files).front(), "/f/1");
  EXPECT_EQ(Paths(oldest.files).back(), "/f/10");

  // Zero and negative counts both select nothing.
  for (int count : {0, -3}) {
    const RecentMenuItems none = SelectRecentItems(entries, count, false);
    EXPECT_TRUE(none.folders.empty() && none.files.empty()) << count;
  }
}

// "&" is doubled because a menu would take a single one as an access key mark; tab and newline
// become spaces.
TEST(RecentCaption, LastNameAsOnDisk) {
  struct Case {
    const char* path;
    const char* caption;
  } cases[] = {
      {"/home/ann/Report.DOC", "Report.DOC"},
      {"/home/ann/docs/", "docs"},
      {"/", "/"},
      {"/tmp/R&D", "R&&D"},
      {"/tmp/a\tb\nc", "a b c"},
      {"/tmp/report.doc.lnk", "report.doc.lnk"},  // nothing is stripped
      {"/tmp/\xff\xfe", "\xff\xfe"},              // bytes kept; the menu shows U+FFFD
  };
  for (const auto& c : cases) EXPECT_EQ(RecentCaption(c.path), c.caption) << c.path;
}

}  // namespace
}  // namespace hopp
