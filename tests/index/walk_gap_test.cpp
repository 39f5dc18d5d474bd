/*
 * Walks a small folder, keeps each child's name and record, changes some children on disk, and
 * checks which names ChildrenChangedSince gives back. The names and records are parallel lists
 * filled by one ForEachChild pass, so equal positions describe one child.
 */
#include "index/walk_gap.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "index/exclusion_list.h"
#include "index/folder_walk.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using ::testing::UnorderedElementsAreArray;

// What changes a child's record while it keeps its name is found; what does not change it is
// not, and a child gone is left to the names' comparison.
TEST(ChildrenChangedSince, FindsChildrenWhoseRecordNoLongerHolds) {
  test::TempTree tree;
  tree.WriteFile("f/same.txt", "a");
  tree.WriteFile("f/touched.txt", "a");
  tree.WriteFile("f/grown.txt", "a");
  tree.WriteFile("f/locked.txt", "a");
  tree.WriteFile("f/became-folder", "a");
  tree.WriteFile("f/gone.txt", "a");
  tree.MakeDir("f/touched-folder");
  tree.MakeDir("f/quiet-folder");
  tree.Symlink("same.txt", "f/link");
  for (const char* rel :
       {"f/same.txt", "f/touched.txt", "f/grown.txt", "f/locked.txt", "f/became-folder",
        "f/gone.txt", "f/touched-folder", "f/quiet-folder", "f/link"})
    tree.SetMtime(rel, 1'600'000'000);
  // The walk comes after the times are set and before the changes, so the records hold the old
  // state.
  const WalkedTree walked = WalkFolders({tree.Path("f")}, ExclusionList(), {.threads = 1});
  std::vector<std::string> names;
  std::vector<ListedChild> records;
  walked.ForEachChild(walked.nodes[0], [&](const ListedChild& record, std::string_view name) {
    names.emplace_back(name);
    records.push_back(record);
  });
  ASSERT_EQ(names.size(), 9u);

  // One nanosecond more in the same second must already count.
  tree.SetMtime("f/touched.txt", 1'600'000'000, 1);
  tree.WriteFile("f/grown.txt", "ab");
  // Put back to the old time, so the size, 1 byte against 2, has to give the change away.
  tree.SetMtime("f/grown.txt", 1'600'000'000);
  chmod(tree.Path("f/locked.txt").c_str(), 0444);
  unlink(tree.Path("f/became-folder").c_str());
  tree.MakeDir("f/became-folder");
  // Same name and time as the file it replaces: the kind differs.
  tree.SetMtime("f/became-folder", 1'600'000'000);
  unlink(tree.Path("f/gone.txt").c_str());
  tree.SetMtime("f/touched-folder", 1'700'000'000);

  EXPECT_THAT(ChildrenChangedSince(tree.Path("f"), names, records),
              UnorderedElementsAreArray(
                  {"touched.txt", "grown.txt", "locked.txt", "became-folder", "touched-folder"}));
}

}  // namespace
}  // namespace hopp
