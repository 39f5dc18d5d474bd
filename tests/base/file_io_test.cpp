#include "base/file_io.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "base/errors.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

namespace fs = std::filesystem;

size_t EntriesIn(const std::string& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// Expects a UserError that names `path`.
void ExpectSaveFails(const std::string& path, std::string_view bytes) {
  try {
    WriteFileAtomically(path, bytes);
    ADD_FAILURE() << "saving " << path << " succeeded";
  } catch (const UserError& e) {
    EXPECT_THAT(e.what(), testing::HasSubstr("\"" + path + "\""));
  }
}

TEST(WholeFile, ReplacesContentKeepsModeAndFollowsLinks) {
  test::TempTree tree;
  const std::string real = tree.WriteFile("real.ini", "old");
  chmod(real.c_str(), 0640);
  const std::string link = tree.Symlink("real.ini", "link.ini");
  WriteFileAtomically(link, "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileIfExists(real, kMaxSettingsFileBytes), "new");
  struct stat st;
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(EntriesIn(tree.root()), 2u);  // no temporary file left behind

  const std::string fresh = tree.Path("fresh.ini");
  WriteFileAtomically(fresh, "");
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(WholeFile, FailedSaveLeavesTheOldFileAndNamesIt) {
  test::TempTree tree;
  const std::string readOnly = tree.WriteFile("ro/hoppKt.ini", "[Property]\r\nListUpCount=7\r\n");
  chmod(readOnly.c_str(), 0444);
  ExpectSaveFails(readOnly, "replaced");
  EXPECT_EQ(ReadFileIfExists(readOnly, kMaxSettingsFileBytes), "[Property]\r\nListUpCount=7\r\n");
  EXPECT_EQ(EntriesIn(tree.Path("ro")), 1u);

  tree.WriteFile("plain-file", "x");
  ExpectSaveFails(tree.Path("plain-file/hoppKt.ini"), "x");  // the "folder" is a file
  ExpectSaveFails(tree.Path("missing/hoppKt.ini"), "x");
  const std::string folder = tree.MakeDir("a-folder");
  ExpectSaveFails(folder, "x");  // never replace what is not a regular file
  EXPECT_TRUE(fs::is_directory(folder));
}

// Runs `attempt` with an ordinary user's rights: root ignores permission bits, so as root it
// runs in a child process that has given up root. True when `attempt` returned true.
bool RunUnprivileged(const std::function<bool()>& attempt, uid_t uid) {
  if (geteuid() != 0) return attempt();
  const pid_t child = fork();
  if (child == 0) {
    const bool ok = setgid(uid) == 0 && setuid(uid) == 0 && attempt();
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(WholeFile, FailedSaveIntoReadOnlyFolderLeavesTheOldFile) {
  test::TempTree tree;
  const std::string path = tree.WriteFile("locked/hoppKt.ini", "old");
  const uid_t owner = geteuid() == 0 ? 65534 : geteuid();  // "nobody" when running as root
  ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
  ASSERT_EQ(chown(tree.Path("locked").c_str(), owner, owner), 0);
  ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
  ASSERT_EQ(chmod(tree.Path("locked").c_str(), 0555), 0);
  const bool failedWithName = RunUnprivileged(
      [&] {
        try {
          WriteFileAtomically(path, "new");
        } catch (const UserError& e) {
          return std::string(e.what()).find(path) != std::string::npos;
        }
        return false;
      },
      owner);
  EXPECT_TRUE(failedWithName);
  EXPECT_EQ(ReadFileIfExists(path, kMaxSettingsFileBytes), "old");
  EXPECT_EQ(EntriesIn(tree.Path("locked")), 1u);
}

TEST(WholeFile, WriteErrorLikeAFullDiskLeavesTheOldFile) {
  // A file-size limit makes write() fail with EFBIG, as a full disk fails with ENOSPC; it holds
  // for root as well.
  test::TempTree tree;
  const std::string path = tree.WriteFile("hoppKt.ini", "old content");
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ExpectSaveFails(path, std::string(4096, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(ReadFileIfExists(path, kMaxSettingsFileBytes), "old content");
  EXPECT_EQ(EntriesIn(tree.root()), 1u);
}

// Expects a UserError that names `path` and says `why`.
void ExpectReadRefused(const std::string& path, size_t maxBytes, const std::string& why) {
  try {
    ReadFileIfExists(path, maxBytes);
    ADD_FAILURE() << "reading " << path << " succeeded";
  } catch (const UserError& e) {
    EXPECT_THAT(e.what(), testing::HasSubstr("\"" + path + "\""));
    EXPECT_THAT(e.what(), testing::HasSubstr(why));
  }
}

TEST(WholeFile, ReadsOnlyRegularFilesWithinTheirBoundAndNeverBlocks) {
  test::TempTree tree;
  EXPECT_EQ(ReadFileIfExists(tree.Path("none"), 16), std::nullopt);
  EXPECT_EQ(ReadFileIfExists(tree.Path("none/below"), 16), std::nullopt);
  EXPECT_EQ(ReadFileIfExists(tree.WriteFile("f", std::string("a\0b", 3)), 3),
            std::string("a\0b", 3));
  ExpectReadRefused(tree.WriteFile("big", std::string(17, 'x')), 16, "larger than 16 bytes");
  ExpectReadRefused(tree.MakeDir("dir.ini"), 16, "not a regular file");
  // A FIFO without a writer would block an ordinary open for good.
  const std::string fifo = tree.Path("fifo.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ExpectReadRefused(fifo, 16, "not a regular file");
  // An endless device behind a link: refused before a byte is read.
  ExpectReadRefused(tree.Symlink("/dev/zero", "zero.ini"), 1u << 20, "not a regular file");
}

TEST(WholeFile, OpenedFileIsBlockingAgainForLongReads) {
  test::TempTree tree;
  const std::string path = tree.WriteFile("f", std::string(200000, 'y'));
  OpenedFile file = OpenRegularFile(path);
  ASSERT_EQ(file.status, OpenedFile::Status::Opened);
  EXPECT_EQ(fcntl(file.fd.Get(), F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(file.size, 200000);
  std::string bytes;
  EXPECT_EQ(ReadUpTo(file.fd.Get(), 150000, bytes), 0);
  EXPECT_EQ(bytes.size(), 150000u);
  EXPECT_EQ(OpenRegularFile(tree.Path("none")).status, OpenedFile::Status::Missing);
  EXPECT_EQ(OpenRegularFile("/dev/null").status, OpenedFile::Status::NotRegular);
}

// Without SIGXFSZ ignored, a write past the file-size limit ends the process and leaves its
// temporary file. Run in a child, whose signal dispositions start as the default.
TEST(WholeFile, FileSizeLimitFailsTheSaveInsteadOfKillingAndLeavesNoTemporaryFile) {
  test::TempTree tree;
  const std::string path = tree.WriteFile("hopp.lib", "old");
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_DFL);
    rlimit small{64, 64};
    setrlimit(RLIMIT_FSIZE, &small);
    try {
      WriteFileAtomically(path, std::string(4096, 'x'));
    } catch (const UserError&) {
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 3);  // the save failed with a message
  EXPECT_EQ(ReadFileIfExists(path, 16), "old");
  EXPECT_EQ(EntriesIn(tree.root()), 1u);
}

TEST(WholeFile, CheckOfTheWrittenBytesDecidesTheRename) {
  test::TempTree tree;
  const std::string path = tree.WriteFile("recent.xbel", "old");
  std::string seen;
  try {
    WriteFileAtomically(path, "new", [&](std::string_view written) {
      seen = written;
      return std::string("it does not parse");
    });
    ADD_FAILURE() << "a refused file was renamed";
  } catch (const UserError& e) {
    EXPECT_THAT(e.what(), testing::HasSubstr("it does not parse"));
  }
  EXPECT_EQ(seen, "new");
  EXPECT_EQ(ReadFileIfExists(path, 16), "old");
  EXPECT_EQ(EntriesIn(tree.root()), 1u);
  WriteFileAtomically(path, "newer", [](std::string_view) { return std::string(); });
  EXPECT_EQ(ReadFileIfExists(path, 16), "newer");
}

TEST(WholeFile, StaleTemporaryFilesOfOneFileAreRemoved) {
  test::TempTree tree;
  const std::string path = tree.WriteFile("data/hoppKt.ini", "kept");
  for (const char* name : {"hoppKt.ini.tmp-a1B2c3", "hoppKt.ini.tmp-ZZZZZZ"})
    tree.WriteFile(std::string("data/") + name, "stale");
  // Not ours: other names, another file's, another length, a folder.
  for (const char* name : {"hoppKt.ini.tmp-abc", "hopp.lib.tmp-a1B2c3", "hoppKt.ini.bak",
                           "other.tmp-a1B2c3", "hoppKt.ini.tmp-a1B2c3d"})
    tree.WriteFile(std::string("data/") + name, "kept");
  tree.MakeDir("data/hoppKt.ini.tmp-Folder");
  EXPECT_EQ(RemoveStaleTemporaryFiles(path), 2u);
  EXPECT_EQ(EntriesIn(tree.Path("data")), 7u);
  EXPECT_EQ(ReadFileIfExists(path, 16), "kept");
  // Through a link, the temporary files lie beside the target.
  tree.WriteFile("data/hoppKt.ini.tmp-q1w2e3", "stale");
  EXPECT_EQ(RemoveStaleTemporaryFiles(tree.Symlink(path, "link.ini")), 1u);
  EXPECT_EQ(RemoveStaleTemporaryFiles(tree.Path("missing/x.ini")), 0u);
}

}  // namespace
}  // namespace hopp
