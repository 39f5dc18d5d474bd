#pragma once
#include <functional>
#include <string>

namespace hopp::test {

// Runs `body` as a user whom permission bits bind. As root (CI runs as root) that is a forked
// child that hands `tree` to the user nobody and drops to it; the test fails when the child's
// assertions fail. Returns false, having run nothing, when the folders above `tree` do not let
// nobody through (a private TMPDIR): the caller skips then.
bool RunUnprivileged(const std::string& tree, const std::function<void()>& body);

}  // namespace hopp::test
