/*
 * Renames an entry within its folder without replacing another one. Both public ways first run
 * Precheck, which splits the path and settles bad or unchanged names before the disk is touched,
 * then open the folder and work relative to that descriptor. RenameWithoutReplace asks the kernel
 * for a single no-replace rename and turns to LinkThenUnlink only where that is unsupported;
 * RenameByLink goes there directly.
 */
#include "actions/rename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "base/text_encoding.h"
#include "base/unique_fd.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace hopp {
namespace {

// A folder opened for the *at calls, so both names are looked up in the same folder even if
// its path is swapped meanwhile.
UniqueFd OpenFolder(const std::string& folder) {
  // O_PATH gives a descriptor that serves only as a base for lookups, so the folder itself need
  // not be readable.
  return UniqueFd(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

struct SplitPath {
  std::string folder;  // ends with "/"
  std::string name;
};

// "/a/b/" gives folder "/a/" and name "b". Relative paths, "/" and paths still ending in a slash
// after one is dropped give nullopt.
std::optional<SplitPath> Split(const std::string& path) {
  std::string p = path;
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.rfind('/');
  if (p.empty() || p[0] != '/' || slash == std::string::npos || slash + 1 == p.size())
    return std::nullopt;
  return SplitPath{p.substr(0, slash + 1), p.substr(slash + 1)};
}

std::string Quoted(std::string_view name) {
  return "\"" + DisplayText(name) + "\"";
}

RenameResult Failure(const SplitPath& from, std::string_view to, const std::string& reason) {
  RenameResult result;
  result.error = "Cannot rename " + Quoted(from.name) + " to " + Quoted(to) + ": " + reason;
  return result;
}

std::string ReasonFor(int error) {
  if (error == EEXIST || error == ENOTEMPTY) return "an entry of that name already exists.";
  return std::generic_category().message(error) + ".";
}

int RenameNoReplaceAt(int dirFd, const char* from, const char* to) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
  return renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE);
#else
  // Without the library's wrapper the raw call is made; it too returns -1 and sets errno, so
  // callers treat both alike.
  return static_cast<int>(syscall(SYS_renameat2, dirFd, from, dirFd, to, RENAME_NOREPLACE));
#endif
}

RenameResult Success(const SplitPath& from, std::string_view to) {
  RenameResult result;
  result.ok = true;
  result.newPath = from.folder + std::string(to);
  return result;
}

// Checks shared by both ways of renaming; a result when there is nothing left to do.
std::optional<RenameResult> Precheck(const std::string& oldPath, std::string_view newName,
                                     std::optional<SplitPath>& from) {
  // Filled before the name is checked, so callers may dereference `from` whenever nullopt comes
  // back.
  from = Split(oldPath);
  if (!from) {
    RenameResult result;
    result.error = "Cannot rename " + Quoted(oldPath) + ": it is no entry within a folder.";
    return result;
  }
  if (auto reason = InvalidNameReason(newName)) return Failure(*from, newName, *reason);
  // Must end here: the no-replace rename and the link would both find the entry's own name taken
  // and fail with EEXIST.
  if (from->name == newName) return Success(*from, newName);
  return std::nullopt;
}

// Two steps, not one: between the link and the unlink the file has both names. A failure at either
// step leaves the old name in place.
RenameResult LinkThenUnlink(int dirFd, const SplitPath& from, const std::string& to) {
  struct stat st;
  // Not following links means a symbolic link to a folder counts as a link and can be renamed.
  if (fstatat(dirFd, from.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return Failure(from, to, ReasonFor(errno));
  if (S_ISDIR(st.st_mode))
    return Failure(from, to, "this file system cannot rename folders without risk of replacing.");
  // Flags of 0 link a symbolic link itself, not its target.
  if (linkat(dirFd, from.name.c_str(), dirFd, to.c_str(), 0) != 0)
    return Failure(from, to, ReasonFor(errno));
  if (unlinkat(dirFd, from.name.c_str(), 0) != 0) {
    // Saved first, because the unlink below may overwrite errno.
    const int error = errno;
    unlinkat(dirFd, to.c_str(), 0);  // take the new link back: the old name still holds the file
    return Failure(from, to, ReasonFor(error));
  }
  return Success(from, to);
}

}  // namespace

std::optional<std::string> InvalidNameReason(std::string_view name) {
  if (name.empty()) return "the name is empty.";
  if (name == "." || name == "..") return "\".\" and \"..\" are no names.";
  if (name.find('/') != std::string_view::npos) return "a name cannot hold \"/\".";
  if (name.find('\0') != std::string_view::npos) return "a name cannot hold a NUL character.";
  return std::nullopt;
}

RenameResult RenameWithoutReplace(const std::string& oldPath, std::string_view newName) {
  std::optional<SplitPath> from;
  if (auto done = Precheck(oldPath, newName, from)) return *done;
  const UniqueFd folder = OpenFolder(from->folder);
  if (!folder) return Failure(*from, newName, ReasonFor(errno));
  const std::string to(newName);
  if (RenameNoReplaceAt(folder.Get(), from->name.c_str(), to.c_str()) == 0)
    return Success(*from, to);
  const int error = errno;
  // EINVAL comes from a file system that does not know the flag, ENOSYS from a kernel without the
  // call. Other errors, such as EEXIST for a taken name, are final.
  if (error == EINVAL || error == ENOSYS) return LinkThenUnlink(folder.Get(), *from, to);
  return Failure(*from, to, ReasonFor(error));
}

RenameResult RenameByLink(const std::string& oldPath, std::string_view newName) {
  std::optional<SplitPath> from;
  if (auto done = Precheck(oldPath, newName, from)) return *done;
  const UniqueFd folder = OpenFolder(from->folder);
  if (!folder) return Failure(*from, newName, ReasonFor(errno));
  return LinkThenUnlink(folder.Get(), *from, std::string(newName));
}

}  // namespace hopp
