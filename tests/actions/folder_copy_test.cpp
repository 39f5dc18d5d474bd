/*
 * Copies real files between folders of a temporary tree and checks both the report and what ends
 * up on disk. CopyIntoFolder sorts its sources into copied, skipped, left out and failed, while
 * CopyProgress carries the byte count, the cancel flag, the buffer size and a hook that runs
 * between buffers. The tests use that hook to alter a source in the middle of a copy. Most of them
 * end by looking for leftovers in the destination, since a partial copy must not remain there.
 */
#include "actions/folder_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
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
    // Temporary copies are recognised by their leading dot, so test files that should arrive must
    // not have dotted names. Directory iteration leaves out "." and "..".
    if (name.front() == '.') names.push_back(name);
  }
  return names;
}

TEST(CopyIntoFolderTest, CopiesFilesAndTreesButNeverOverwrites) {
  test::TempTree tree;
  const std::string a = tree.WriteFile("src/a b.txt", "new a");
  const std::string taken = tree.WriteFile("src/taken.txt", "new");
  tree.WriteFile("src/tree/inner/deep.txt", "deep");
  // Seen from src/tree the target "../inner/deep.txt" does not exist. The link can only arrive if
  // it is copied as a link, with its text unchanged, and is not followed.
  tree.Symlink("../inner/deep.txt", "src/tree/link");
  chmod(a.c_str(), 0640);
  // A time far in the past cannot be mistaken for the moment of copying, so the later check proves
  // that the time was carried over.
  tree.SetMtime("src/a b.txt", 1000000000);
  const std::string folder = tree.MakeDir("dest");
  tree.WriteFile("dest/taken.txt", "old");

  CopyProgress progress;
  const std::vector<std::string> sources = {a, taken, tree.Path("src/tree")};
  // The size covers every source, even one that will be skipped: "new a" is 5 bytes, "new" 3 and
  // "deep" 4, and the link adds nothing.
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
  // The 3 bytes of the skipped file are not counted as done, so the total is 9 and not the 12 that
  // CopySize gave.
  EXPECT_EQ(progress.bytesDone, 5u + 4u);
  EXPECT_TRUE(HiddenNames(folder).empty());
}

TEST(CopyIntoFolderTest, FailedOrCancelledCopiesLeaveNothingUnderTheFinalName) {
  test::TempTree tree;
  const std::string big = tree.WriteFile("src/big.bin", std::string(3 << 20, 'x'));
  const std::string folder = tree.MakeDir("dest");

  CopyProgress progress;
  // A missing source is reported as a failure with the system's text for the error, not as
  // skipped.
  CopyReport report = CopyIntoFolder({tree.Path("src/missing")}, folder, progress);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_EQ(report.failures[0].reason, "No such file or directory");

  // The flag is set before the call, so the copy is cancelled before the 3 MiB file can be
  // finished, and neither the final name nor a temporary one may remain.
  progress.cancel = true;
  report = CopyIntoFolder({big}, folder, progress);
  EXPECT_TRUE(report.cancelled);
  EXPECT_TRUE(report.copied.empty());
  EXPECT_FALSE(fs::exists(folder + "/big.bin"));
  EXPECT_TRUE(HiddenNames(folder).empty());
}

// A pipe holds no data to copy: it is left out and said so, everything around it arrives.
TEST(CopyIntoFolderTest, PipesAreLeftOutAndEverythingElseIsCopied) {
  test::TempTree tree;
  tree.WriteFile("src/mixed/ok.txt", "ok");
  tree.WriteFile("src/mixed/sub/deep.txt", "deep");
  // Opening a pipe for reading waits for a writer, so a copy that opened one would hang. The three
  // pipes cover a folder, a subfolder and a source given directly.
  ASSERT_EQ(mkfifo(tree.Path("src/mixed/pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(tree.Path("src/mixed/sub/pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(tree.Path("src/lone pipe").c_str(), 0600), 0);
  const std::string folder = tree.MakeDir("dest");

  CopyProgress progress;
  const CopyReport report =
      CopyIntoFolder({tree.Path("src/mixed"), tree.Path("src/lone pipe")}, folder, progress);
  // A folder still counts as copied when pipes inside it were left out; the lone pipe is neither
  // copied nor failed.
  EXPECT_EQ(report.copied, std::vector<std::string>{tree.Path("src/mixed")});
  EXPECT_TRUE(report.failures.empty());
  std::vector<std::string> leftOut = report.leftOut;
  std::sort(leftOut.begin(), leftOut.end());  // whatever order the folder lists them in
  EXPECT_EQ(leftOut,
            (std::vector<std::string>{tree.Path("src/lone pipe"), tree.Path("src/mixed/pipe"),
                                      tree.Path("src/mixed/sub/pipe")}));
  EXPECT_EQ(ReadText(folder + "/mixed/ok.txt"), "ok");
  EXPECT_EQ(ReadText(folder + "/mixed/sub/deep.txt"), "deep");
  // symlink_status does not follow links, so this also rules out a dangling link under that name.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/mixed/pipe")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/lone pipe")));
  EXPECT_TRUE(HiddenNames(folder).empty());
}

// The source is changed between two buffers of the copy: the copy would be half old, half new.
TEST(CopyIntoFolderTest, ASourceThatChangesWhileItIsCopiedFailsAndLeavesNoCopy) {
  // Twelve bytes at a buffer size of 4 take three reads, so a change after the first one comes
  // while 8 bytes are still to be read.
  const std::string content(12, 'a');
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> change;
  } cases[] = {
      {"shrinks", [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 2), 0); }},
      {"grows",
       [](const std::string& path) { std::ofstream(path, std::ios::app) << "more bytes"; }},
      {"is rewritten in place with a new time",
       [](const std::string& path) {
         // Opening for both reading and writing does not truncate, and twelve letters replace
         // twelve, so the size stays equal and only content and time differ. The stream is a
         // temporary that closes at the end of this statement, before the time is set; a later
         // flush would overwrite that time.
         std::fstream(path, std::ios::in | std::ios::out) << "bbbbbbbbbbbb";
         // UTIME_OMIT leaves the access time alone. The modification time jumps from 1000000000 to
         // 2000000000, so the change shows however coarse the file system's clock is.
         const struct timespec times[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
         ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same file is copied once as the source itself and once through its folder. Either way
    // the failure names the file, and the folder made for it in the destination must go as well.
    for (const bool inFolder : {false, true}) {
      test::TempTree tree;
      const std::string file = tree.WriteFile("src/folder/file.bin", content);
      tree.SetMtime("src/folder/file.bin", 1000000000);
      const std::string folder = tree.MakeDir("dest");
      const std::string source = inFolder ? tree.Path("src/folder") : file;
      CopyProgress progress;
      progress.bufferSize = 4;
      int buffers = 0;
      progress.afterBuffer = [&](const std::string& from) {
        // The change is made once, after the first buffer; repeating it would make the file grow
        // again on every read.
        if (++buffers == 1) c.change(from);
      };
      const CopyReport report = CopyIntoFolder({source}, folder, progress);
      EXPECT_TRUE(report.copied.empty()) << inFolder;
      ASSERT_EQ(report.failures.size(), 1u) << inFolder;
      EXPECT_EQ(report.failures[0].path, file);
      EXPECT_EQ(report.failures[0].reason,
                "it changed while it was being copied, so its copy was removed");
      EXPECT_TRUE(fs::is_empty(folder)) << inFolder;
    }
  }
}

// The destination lies inside the source, so copying would keep finding its own output. The
// refusal has to come before anything is created, which the empty folder shows.
TEST(CopyIntoFolderTest, AFolderIsNeverCopiedIntoItself) {
  test::TempTree tree;
  const std::string source = tree.WriteFile("src/file.txt", "x");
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
