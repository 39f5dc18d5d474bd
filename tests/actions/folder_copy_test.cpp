/*
 * Copies files and folder trees into real temporary folders and looks at what ends up on disk. The
 * report sorts the sources into copied, skipped and failed, while CopyProgress counts bytes and
 * carries the cancel request in the other direction. After a failure or a cancel, nothing may
 * remain under the final name; HiddenNames looks for partial copies under names starting with a
 * dot.
 */
#include "actions/folder_copy.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_tree.h"

namespace hopp {
namespace {

using test::ReadText;

namespace fs = std::filesystem;

// Names in `folder` other than the ones a test expects: left-over temporary copies.
std::vector<std::string> HiddenNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name.front() == '.') names.push_back(name);
  }
  return names;
}

TEST(CopyIntoFolderTest, CopiesFilesAndTreesButNeverOverwrites) {
  test::TempTree tree;
  const std::string a = tree.WriteFile("src/a b.txt", "new a");
  const std::string taken = tree.WriteFile("src/taken.txt", "new");
  tree.WriteFile("src/tree/inner/deep.txt", "deep");
  // Seen from src/tree the target does not exist, so following the link would fail; the link
  // itself has to be copied, with its text unchanged.
  tree.Symlink("../inner/deep.txt", "src/tree/link");
  // A mode and a time that a newly written file would hardly have by chance, so the checks below
  // show that they were carried over.
  chmod(a.c_str(), 0640);
  tree.SetMtime("src/a b.txt", 1000000000);
  const std::string folder = tree.MakeDir("dest");
  tree.WriteFile("dest/taken.txt", "old");

  CopyProgress progress;
  const std::vector<std::string> sources = {a, taken, tree.Path("src/tree")};
  // "new a", "new" and "deep" have 5, 3 and 4 bytes; the link adds none.
  EXPECT_EQ(CopySize(sources), 5u + 3u + 4u);
  const CopyReport report = CopyIntoFolder(sources, folder, progress);
  EXPECT_EQ(report.copied, (std::vector<std::string>{a, tree.Path("src/tree")}));
  EXPECT_EQ(report.skipped, std::vector<std::string>{taken});
  EXPECT_TRUE(report.failures.empty());
  EXPECT_EQ(ReadText(folder + "/a b.txt"), "new a");
  EXPECT_EQ(ReadText(folder + "/taken.txt"), "old");
  EXPECT_EQ(ReadText(folder + "/tree/inner/deep.txt"), "deep");
  EXPECT_EQ(fs::read_symlink(folder + "/tree/link"), "../inner/deep.txt");
  EXPECT_EQ(fs::status(folder + "/a b.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  struct stat st;
  ASSERT_EQ(stat((folder + "/a b.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  // The skipped file's 3 bytes are not counted, so the count ends at 9, below the 12 that CopySize
  // gave.
  EXPECT_EQ(progress.bytesDone, 5u + 4u);
  EXPECT_TRUE(HiddenNames(folder).empty());
}

TEST(CopyIntoFolderTest, FailedOrCancelledCopiesLeaveNothingUnderTheFinalName) {
  test::TempTree tree;
  tree.WriteFile("src/mixed/ok.txt", "ok");
  // Opening a pipe for reading can block until someone writes, so it must be refused without
  // waiting.
  mkfifo(tree.Path("src/mixed/pipe").c_str(), 0600);
  const std::string big = tree.WriteFile("src/big.bin", std::string(3 << 20, 'x'));
  const std::string folder = tree.MakeDir("dest");

  CopyProgress progress;
  CopyReport report =
      CopyIntoFolder({tree.Path("src/mixed"), tree.Path("src/missing")}, folder, progress);
  ASSERT_EQ(report.failures.size(), 2u);
  // The failure names the entry inside the tree, not the source that was asked for; ok.txt must
  // not survive in a partial "mixed" either.
  EXPECT_EQ(report.failures[0].path, tree.Path("src/mixed/pipe"));
  EXPECT_EQ(report.failures[1].reason, "No such file or directory");
  EXPECT_FALSE(fs::exists(folder + "/mixed"));

  // Set before the copy starts, so the big file must be given up without appearing in the folder.
  progress.cancel = true;
  report = CopyIntoFolder({big}, folder, progress);
  EXPECT_TRUE(report.cancelled);
  EXPECT_TRUE(report.copied.empty());
  EXPECT_FALSE(fs::exists(folder + "/big.bin"));
  EXPECT_TRUE(HiddenNames(folder).empty());
}

TEST(CopyIntoFolderTest, AFolderIsNeverCopiedIntoItself) {
  test::TempTree tree;
  const std::string source = tree.WriteFile("src/file.txt", "x");
  // The destination lies within the source, so a copy would keep meeting its own output. It is
  // refused before anything is written.
  const std::string inside = tree.MakeDir("src/inside");
  CopyProgress progress;
  const CopyReport report = CopyIntoFolder({tree.Path("src")}, inside, progress);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_EQ(report.failures[0].reason, "a folder cannot be copied into itself");
  EXPECT_TRUE(fs::is_empty(inside));
  EXPECT_TRUE(fs::exists(source));
}

}  // namespace
}  // namespace hopp
