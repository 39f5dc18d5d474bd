/*
 * Runs a test body under an account that permission bits restrict, in a forked child when the
 * process is root. The child reports through its exit code: 0 passed, 1 failed assertions, 2 could
 * not drop. The parent waits and turns that code into test expectations.
 */
#include "support/unprivileged.h"

#include <ftw.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "gtest/gtest.h"

namespace hopp::test {
namespace {

constexpr uid_t kNobody = 65534;

// The tree itself is left out because it changes owner.
bool OthersMayPassAbove(const std::filesystem::path& tree) {
  for (auto p = tree.parent_path(); !p.empty(); p = p.parent_path()) {
    struct stat st {};
    if (stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
    if (p == p.root_path()) break;
  }
  return true;
}

int HandToNobody(const char* path, const struct stat*, int, struct FTW*) {
  return lchown(path, kNobody, kNobody) == 0 ? 0 : -1;
}

}  // namespace

bool RunUnprivileged(const std::string& tree, const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return true;
  }
  if (!OthersMayPassAbove(tree)) return false;
  const pid_t child = fork();
  if (child == 0) {
    // setuid comes last: the steps before it need root.
    const bool dropped = nftw(tree.c_str(), HandToNobody, 16, FTW_PHYS) == 0 &&
                         setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
    if (!dropped) _exit(2);
    body();
    // _exit skips the exit handlers and static destructors inherited from the parent.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the unprivileged part failed (status " << status << ", 2: could not drop to nobody)";
  return true;
}

}  // namespace hopp::test
