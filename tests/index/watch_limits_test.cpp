/*
 * Checks the texts that tell a user why some folders are not watched, and the counts behind them.
 * Most cases are plain text in, plain text out: mount lines, a WatchStatus or an fdinfo listing.
 * Counting the watches of other programs runs against a made-up /proc in a temporary folder first,
 * and then against the kernel's real one for this process.
 */
#include "index/watch_limits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

#include "base/unique_fd.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using ::testing::ElementsAre;

TEST(WatchLimitsTest, SilentMountsAreThoseOnOrAboveOrBelowTheTargets) {
  // The mount point is the fifth field, and the type follows the lone dash, which an optional
  // field such as shared:5 moves one place to the right. The escape \040 stands for a space. The
  // last line has no such fields and must be passed over.
  const std::string mountinfo =
      "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "30 22 0:40 / /home/ann/nas rw - nfs4 srv:/x rw\n"
      "31 22 0:41 / /home/ann/my\\040box rw shared:5 - fuse.sshfs ann@h: rw\n"
      "32 22 0:42 / /media/usb rw - fuseblk /dev/sdb1 rw\n"
      "33 22 0:43 / /srv/share rw - cifs //h/s rw\n"
      "34 22 0:44 / /net rw - nfs h:/net rw\n"
      "broken line\n";
  // The nas and "my box" mounts lie below /home/ann, and /net lies above /net/proj. The cifs mount
  // touches no target, and fuseblk on /media/usb is not listed although it is a target itself.
  EXPECT_THAT(SilentMounts(mountinfo, {"/home/ann", "/media/usb", "/net/proj"}),
              ElementsAre("/home/ann/nas (nfs4)", "/home/ann/my box (fuse.sshfs)", "/net (nfs)"));
  // "/home/annex" begins with the letters of "/home/ann" but is another folder, so the mounts
  // under ann do not concern it.
  EXPECT_THAT(SilentMounts(mountinfo, {"/home/annex"}), ElementsAre());
}

TEST(WatchLimitsTest, TheCommandRaisesTheLimitAboveWhatTheFoldersNeed) {
  EXPECT_EQ(RaiseWatchLimitCommand(1000), "sudo sysctl fs.inotify.max_user_watches=524288");
  // 400000 would fit below 524288, yet the next power of two is proposed, which leaves room above
  // the need. A small need such as 1000 still gets 524288.
  EXPECT_EQ(RaiseWatchLimitCommand(400000), "sudo sysctl fs.inotify.max_user_watches=1048576");
}

TEST(WatchLimitsTest, TheNoticeNamesTheLimitTheCommandAndTheSilentMounts) {
  WatchStatus status;
  status.folders = 9000;
  status.watched = 8192;
  // Fewer watched than folders is not enough for a notice: limitReached has to be set.
  EXPECT_EQ(WatchNotice(status), "");
  status.limit = 8192;
  status.limitReached = true;
  EXPECT_EQ(WatchNotice(status),
            "Only 8192 of 9000 folders are watched for changes (the system allows 8192 watches "
            "for all of your programs together); the others are brought up to date by the "
            "reload. To raise the limit, run: sudo sysctl fs.inotify.max_user_watches=524288");
  // With the flag cleared, the sentence about the limit goes, and the one about the mounts stands
  // alone.
  status.limitReached = false;
  status.silentMounts = {"/mnt/nas (nfs4)", "/home/ann/box (fuse.sshfs)"};
  EXPECT_EQ(WatchNotice(status),
            "Network and FUSE mounts report no changes: /mnt/nas (nfs4), /home/ann/box "
            "(fuse.sshfs); they are brought up to date by the reload");
}

TEST(WatchLimitsTest, TheNoticeSaysWhatTheOtherProgramsHoldAndNothingWhenAllAreWatched) {
  // The bool in OtherWatches says whether the count is complete: false turns "hold" into "hold at
  // least". In the rows with others the numbers add up, as 200 + 7992 = 8192. A limit of 0 means
  // it is not known, and the text then gives no number.
  struct Case {
    size_t folders, watched, limit;
    std::optional<OtherWatches> others;
    std::string notice;
  } cases[] = {
      {14, 14, 14, std::nullopt, ""},  // every folder watched: nothing to tell
      {20, 14, 14, std::nullopt, ""},  // not reached: see below
      {331, 200, 8192, OtherWatches{7992, true},
       "Only 200 of 331 folders are watched for changes (the system allows 8192 watches for all "
       "of your programs together; your other programs hold 7992); the others are brought up "
       "to date by the reload. To raise the limit, run: sudo sysctl "
       "fs.inotify.max_user_watches=524288"},
      {300000, 20000, 524288, OtherWatches{504288, false},
       "Only 20000 of 300000 folders are watched for changes (the system allows 524288 watches "
       "for all of your programs together; your other programs hold at least 504288); the "
       "others are brought up to date by the reload. To raise the limit, run: sudo sysctl "
       "fs.inotify.max_user_watches=2097152"},  // room for theirs too
      {50, 10, 0, std::nullopt,
       "Only 10 of 50 folders are watched for changes (the system's limit on watches is shared "
       "by all of your programs); the others are brought up to date by the reload. To raise the "
       "limit, run: sudo sysctl fs.inotify.max_user_watches=524288"},
  };
  for (const auto& c : cases) {
    WatchStatus status;
    status.folders = c.folders;
    status.watched = c.watched;
    status.limit = c.limit;
    // Reached in each row that expects a notice, and also in the 14 of 14 row, where the limit is
    // hit but nothing is left unwatched. The 20 of 14 row leaves it false.
    status.limitReached = !c.notice.empty() || c.watched == c.folders;
    status.others = c.others;
    EXPECT_EQ(WatchNotice(status), c.notice) << c.folders << " " << c.watched;
  }
}

TEST(WatchLimitsTest, OtherWatchesAreCountedInTheInotifyDescriptorsOfTheUsersProcesses) {
  // Each line that begins with "inotify" is one watch, and the lines before them describe the
  // descriptor itself.
  EXPECT_EQ(InotifyWatchesOfFdinfo("pos:\t0\nflags:\t02004000\nmnt_id:\t15\nino:\t1057\n"
                                   "inotify wd:2 ino:a1 sdev:800001 mask:fc6 ignored_mask:0\n"
                                   "inotify wd:1 ino:2 sdev:800001 mask:fc6 ignored_mask:0\n"),
            2u);
  EXPECT_EQ(InotifyWatchesOfFdinfo("pos:\t0\nflags:\t02\n"), 0u);

  // A /proc of three processes: 10 (two inotify descriptors and a file), 11 (the caller itself),
  // 12 (an eventfd only).
  test::TempTree proc;
  const auto descriptor = [&proc](const std::string& pid, const std::string& fd,
                                  const std::string& kind, const std::string& fdinfo) {
    proc.MakeDir(pid + "/fd");
    // In /proc/<pid>/fd each descriptor is a link whose text names what it is. The link may point
    // to nothing, so the kind can be written as it stands.
    std::filesystem::create_symlink(kind, proc.Path(pid + "/fd/" + fd));
    proc.WriteFile(pid + "/fdinfo/" + fd, fdinfo);
  };
  const std::string watch = "inotify wd:1 ino:2 sdev:800001 mask:fc6 ignored_mask:0\n";
  descriptor("10", "3", "anon_inode:inotify", "pos:\t0\n" + watch + watch + watch);
  // The fdinfo holds a watch line, but the link names a file, so it must not count.
  descriptor("10", "4", "/home/ann/notes.txt", watch);
  descriptor("10", "7", "anon_inode:inotify", watch);
  descriptor("11", "5", "anon_inode:inotify", watch + watch);
  descriptor("12", "3", "anon_inode:[eventfd]", "");
  proc.WriteFile("self", "");  // not a process
  const auto counted = CountOtherWatches(proc.Path(""), getuid(), 11);
  ASSERT_TRUE(counted);
  // Three from descriptor 3 and one from descriptor 7 of process 10. The two of process 11 are
  // left out because the caller passed its number.
  EXPECT_EQ(*counted, (OtherWatches{4, true}));
  // No process here belongs to this other user, which is a complete count of 0 and not a failure.
  EXPECT_EQ(CountOtherWatches(proc.Path(""), getuid() + 1, 11), (OtherWatches{0, true}));

  // A file where a folder is expected makes the listing fail. The 4 found elsewhere are kept, but
  // the count is marked as incomplete.
  proc.WriteFile("13/fd", "");  // descriptors that cannot be listed
  EXPECT_EQ(CountOtherWatches(proc.Path(""), getuid(), 11), (OtherWatches{4, false}));
  // When the process folder itself cannot be read there is no count, which differs from a count of
  // 0.
  EXPECT_FALSE(CountOtherWatches(proc.Path("none"), getuid(), 11));
}

// The kernel's own fdinfo, read through a folder that holds only this process.
TEST(WatchLimitsTest, TheWatchesOfARealProcessAreCounted) {
  test::TempTree tree;
  const UniqueFd inotify(inotify_init1(IN_CLOEXEC));
  ASSERT_TRUE(inotify);
  for (const char* folder : {"a", "b"})
    ASSERT_GE(inotify_add_watch(inotify.Get(), tree.MakeDir(folder).c_str(), IN_CREATE), 0);
  tree.MakeDir("proc");
  // The link gives this process the number 1 in the made-up folder, so the scan reads the kernel's
  // real descriptors and nobody else's.
  std::filesystem::create_symlink("/proc/" + std::to_string(getpid()), tree.Path("proc/1"));
  EXPECT_EQ(CountOtherWatches(tree.Path("proc"), getuid(), 0), (OtherWatches{2, true}));
  // Leaving out number 1 removes both watches: the exclusion goes by the folder's name, not by the
  // real process number.
  EXPECT_EQ(CountOtherWatches(tree.Path("proc"), getuid(), 1), (OtherWatches{0, true}));
}

}  // namespace
}  // namespace hopp
