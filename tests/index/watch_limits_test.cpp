/*
 * Checks the text helpers for folder watching on fixed input, so no result depends on the
 * machine's own mounts or limits. Mount table text and target folders go into SilentMounts, while
 * the other cases pass a folder count or a WatchStatus and compare the whole output. The notice
 * case changes one status step by step, so each expectation builds on the fields set before it.
 */
#include "index/watch_limits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hopp {
namespace {

using ::testing::ElementsAre;

TEST(WatchLimitsTest, SilentMountsAreThoseOnOrAboveOrBelowTheTargets) {
  const std::string mountinfo =
      "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "30 22 0:40 / /home/ann/nas rw - nfs4 srv:/x rw\n"
      "31 22 0:41 / /home/ann/my\\040box rw shared:5 - fuse.sshfs ann@h: rw\n"
      "32 22 0:42 / /media/usb rw - fuseblk /dev/sdb1 rw\n"
      "33 22 0:43 / /srv/share rw - cifs //h/s rw\n"
      "34 22 0:44 / /net rw - nfs h:/net rw\n"
      "broken line\n";
  // /net is listed because it lies above /net/proj. The ext4 and fuseblk mounts are left out
  // although they hold targets, and the escape \040 comes back as a space.
  EXPECT_THAT(SilentMounts(mountinfo, {"/home/ann", "/media/usb", "/net/proj"}),
              ElementsAre("/home/ann/nas (nfs4)", "/home/ann/my box (fuse.sshfs)", "/net (nfs)"));
  EXPECT_THAT(SilentMounts(mountinfo, {"/home/annex"}), ElementsAre());
}

TEST(WatchLimitsTest, TheCommandRaisesTheLimitAboveWhatTheFoldersNeed) {
  EXPECT_EQ(RaiseWatchLimitCommand(1000), "sudo sysctl fs.inotify.max_user_watches=524288");
  // 400000 would fit in 524288, yet the next power of two is expected: the command leaves
  // headroom.
  EXPECT_EQ(RaiseWatchLimitCommand(400000), "sudo sysctl fs.inotify.max_user_watches=1048576");
}

TEST(WatchLimitsTest, TheNoticeNamesTheLimitTheCommandAndTheSilentMounts) {
  WatchStatus status;
  status.folders = 9000;
  status.watched = 8192;
  // Watching 8192 of 9000 gives no notice by itself; limitReached decides.
  EXPECT_EQ(WatchNotice(status), "");
  status.limit = 8192;
  status.limitReached = true;
  EXPECT_EQ(WatchNotice(status),
            "Only 8192 of 9000 folders are watched for changes (the system allows 8192); the "
            "others are brought up to date by the reload. To raise the limit, run: sudo sysctl "
            "fs.inotify.max_user_watches=524288");
  status.limitReached = false;
  status.silentMounts = {"/mnt/nas (nfs4)", "/home/ann/box (fuse.sshfs)"};
  EXPECT_EQ(WatchNotice(status),
            "Network and FUSE mounts report no changes: /mnt/nas (nfs4), /home/ann/box "
            "(fuse.sshfs); they are brought up to date by the reload");
}

}  // namespace
}  // namespace hopp
