/*
 * Feeds mount table text to the parser, looks up file system types by device number, and checks
 * which types count as pseudo file systems. The parsing test uses fixed text and so gives the same
 * result on every machine, while the /proc test compares with the running system.
 */
#include "index/mount_table.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

namespace hopp {
namespace {

TEST(MountTable, ReadsTheTypeOfEachDevice) {
  const MountTable table = MountTable::Parse(
      "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
      "24 28 0:6 / /dev rw,relatime shared:2 master:1 - devtmpfs udev rw,size=10k\n"
      "30 28 8:1 /home /srv/a\\040b rw - ext4 /dev/sda1 rw\n"
      "31 28 8:1 / /mnt rw - ext4 /dev/sda1 rw\n"  // the same device again
      "garbage line\n"
      "32 28 x:1 / /bad rw - ext4 /dev/sdb rw\n"
      "33 28 9:9 / /notype rw -\n"
      "34 28 0:40 / /run/user/1000 rw - tmpfs tmpfs rw");  // no final line end
  // 9:9 has a line that ends after its dash and 7:7 has no line, yet both give the empty type.
  struct Case {
    unsigned major, minor;
    const char* type;
  } cases[] = {{0, 21, "proc"},  {0, 6, "devtmpfs"}, {8, 1, "ext4"},
               {0, 40, "tmpfs"}, {9, 9, ""},         {7, 7, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(table.TypeOf(makedev(c.major, c.minor)), c.type) << c.major << ":" << c.minor;
}

TEST(MountTable, KnowsThisProcessesProc) {
  struct stat st {};
  if (stat("/proc/self", &st) != 0) GTEST_SKIP() << "/proc is not mounted";
  ASSERT_EQ(stat("/proc", &st), 0);
  EXPECT_EQ(MountTable::ReadOwn().TypeOf(st.st_dev), "proc");
}

TEST(MountTable, PseudoTypes) {
  // The empty type that TypeOf gives for an unknown device must stay in the second list.
  for (const char* type : {"proc", "sysfs", "devtmpfs", "devpts", "cgroup2", "autofs"})
    EXPECT_TRUE(IsPseudoFileSystemType(type)) << type;
  for (const char* type : {"ext4", "tmpfs", "btrfs", "nfs4", "fuse.sshfs", "overlay", ""})
    EXPECT_FALSE(IsPseudoFileSystemType(type)) << type;
}

}  // namespace
}  // namespace hopp
