#include "actions/folder_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "base/rename_no_replace.h"
#include "base/unique_fd.h"
#include "shell/remove_tree.h"

namespace hopp {
namespace {

struct CopyError {
  std::string path;
  std::string reason;
};

// A type of its own, so that handlers for CopyError let it pass and cancelling is not reported as
// a failure.
struct Cancelled {};

std::string BaseName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

std::string Strip(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

[[noreturn]] void Fail(const std::string& path, int error) {
  throw CopyError{path, std::strerror(error)};
}

// The names are gathered and the handle closed before the caller goes deeper, so a deep tree does
// not hold one open directory per level.
std::vector<std::string> ChildNames(const std::string& folder) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) Fail(folder, errno);
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

void KeepTimes(const std::string& to, const struct stat& st) {
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// What a copy needs besides the two names.
struct CopyRun {
  CopyProgress& progress;
  std::vector<std::string>& leftOut;
};

bool IsSpecialFile(const struct stat& st) {
  return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode);
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

uint64_t CopyBytes(int in, int out, const std::string& from, const std::string& to,
                   CopyProgress& progress) {
  std::vector<char> buffer(std::max<size_t>(progress.bufferSize, 1));
  uint64_t total = 0;
  for (;;) {
    if (progress.cancel) throw Cancelled{};
    const ssize_t got = read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(from, errno);
    if (got == 0) return total;
    for (ssize_t put = 0; put < got;) {
      const ssize_t n = write(out, buffer.data() + put, static_cast<size_t>(got - put));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail(to, n < 0 ? errno : ENOSPC);
      put += n;
    }
    progress.bytesDone += static_cast<uint64_t>(got);
    total += static_cast<uint64_t>(got);
    if (progress.afterBuffer) progress.afterBuffer(from);
  }
}

void CopyFile(const std::string& from, const std::string& to, const struct stat& st,
              CopyProgress& progress) {
  UniqueFd in(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!in) Fail(from, errno);
  struct stat before, after;
  if (fstat(in.Get(), &before) != 0) Fail(from, errno);
  UniqueFd out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out) Fail(to, errno);
  const uint64_t copied = CopyBytes(in.Get(), out.Get(), from, to, progress);
  // A file written meanwhile would arrive half old, half new.
  if (fstat(in.Get(), &after) != 0) Fail(from, errno);
  if (copied != static_cast<uint64_t>(before.st_size) || after.st_size != before.st_size ||
      !SameTime(after.st_mtim, before.st_mtim))
    throw CopyError{from, "it changed while it was being copied, so its copy was removed"};
  fchmod(out.Get(), st.st_mode & 07777 & ~(S_ISUID | S_ISGID));
  if (out.Close() != 0) Fail(to, errno);
  KeepTimes(to, st);
}

void CopyEntry(const std::string& from, const std::string& to, CopyRun& run);

void CopyFolder(const std::string& from, const std::string& to, const struct stat& st,
                CopyRun& run) {
  if (mkdir(to.c_str(), 0700) != 0) Fail(to, errno);
  for (const std::string& name : ChildNames(from))
    CopyEntry(from + "/" + name, to + "/" + name, run);
  chmod(to.c_str(), st.st_mode & 07777);
  KeepTimes(to, st);
}

void CopyLink(const std::string& from, const std::string& to, const struct stat& st) {
  // Some file systems report size 0 for a link, hence the 4096. readlink adds no terminator, so
  // the string is cut to the returned length. A relative target is copied unchanged and resolves
  // from its new place.
  std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
  const ssize_t n = readlink(from.c_str(), target.data(), target.size());
  if (n < 0) Fail(from, errno);
  target.resize(static_cast<size_t>(n));
  if (symlink(target.c_str(), to.c_str()) != 0) Fail(to, errno);
  KeepTimes(to, st);
}

void CopyEntry(const std::string& from, const std::string& to, CopyRun& run) {
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) Fail(from, errno);
  if (S_ISREG(st.st_mode))
    CopyFile(from, to, st, run.progress);
  else if (S_ISDIR(st.st_mode))
    CopyFolder(from, to, st, run);
  else if (S_ISLNK(st.st_mode))
    CopyLink(from, to, st);
  else
    run.leftOut.push_back(from);  // a pipe, socket or device: no bytes to copy
}

std::optional<std::string> RealPath(const std::string& path) {
  std::unique_ptr<char, void (*)(void*)> real(realpath(path.c_str(), nullptr), free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

// A folder copied into itself or below itself would never end.
bool LiesWithin(const std::string& folder, const std::string& source) {
  const std::optional<std::string> realFolder = RealPath(folder);
  const std::optional<std::string> realSource = RealPath(source);
  if (!realFolder || !realSource) return false;
  // The added slash keeps siblings apart: /a/bc does not lie within /a/b.
  return *realFolder == *realSource || realFolder->starts_with(*realSource + "/");
}

// A fresh hidden name in `folder` for the copy in progress.
std::string TemporaryName(const std::string& folder) {
  // Placed in the target folder itself, so that the later rename stays on one file system.
  std::string name = folder + "/.hopp-copy-XXXXXX";
  if (mkdtemp(name.data()) == nullptr) Fail(folder, errno);
  rmdir(name.c_str());  // only the unique name is wanted; the copy makes its own entry
  return name;
}

enum class Outcome { Copied, Skipped, LeftOut };

Outcome CopyOne(const std::string& source, const std::string& folder, CopyRun& run) {
  struct stat sourceStat, existing;
  if (lstat(source.c_str(), &sourceStat) != 0) Fail(source, errno);
  if (IsSpecialFile(sourceStat)) return Outcome::LeftOut;
  const std::string target = folder + "/" + BaseName(source);
  if (lstat(target.c_str(), &existing) == 0) return Outcome::Skipped;
  if (S_ISDIR(sourceStat.st_mode) && LiesWithin(folder, source))
    throw CopyError{source, "a folder cannot be copied into itself"};
  const std::string temporary = TemporaryName(folder);
  const size_t leftOutBefore = run.leftOut.size();
  try {
    CopyEntry(source, temporary, run);
    if (RenameNoReplace(temporary, target) != 0) {
      if (errno != EEXIST) Fail(target, errno);
      RemoveTree(temporary);
      run.leftOut.resize(leftOutBefore);
      return Outcome::Skipped;  // it appeared meanwhile
    }
  } catch (CopyError& error) {
    RemoveTree(temporary);
    run.leftOut.resize(leftOutBefore);  // the whole source failed
    // The user knows the copy by its final name.
    if (error.path.starts_with(temporary)) error.path.replace(0, temporary.size(), target);
    throw;
  } catch (...) {
    RemoveTree(temporary);
    run.leftOut.resize(leftOutBefore);
    throw;
  }
  return Outcome::Copied;
}

// An entry that cannot be examined, or a folder that cannot be listed, counts as 0 instead of
// throwing; reporting such errors is left to the copy.
uint64_t SizeOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return 0;
  if (S_ISREG(st.st_mode)) return static_cast<uint64_t>(st.st_size);
  if (!S_ISDIR(st.st_mode)) return 0;
  uint64_t total = 0;
  try {
    for (const std::string& name : ChildNames(path)) total += SizeOf(path + "/" + name);
  } catch (const CopyError&) {
  }
  return total;
}

}  // namespace

uint64_t CopySize(const std::vector<std::string>& sources) {
  uint64_t total = 0;
  for (const std::string& source : sources) total += SizeOf(Strip(source));
  return total;
}

CopyReport CopyIntoFolder(const std::vector<std::string>& sources, const std::string& folder,
                          CopyProgress& progress) {
  CopyReport report;
  CopyRun run{progress, report.leftOut};
  for (const std::string& given : sources) {
    const std::string source = Strip(given);
    try {
      switch (CopyOne(source, Strip(folder), run)) {
        case Outcome::Copied:
          report.copied.push_back(given);
          break;
        case Outcome::Skipped:
          report.skipped.push_back(given);
          break;
        case Outcome::LeftOut:
          report.leftOut.push_back(given);
          break;
      }
    } catch (const CopyError& error) {
      report.failures.push_back({error.path, error.reason});
    } catch (const Cancelled&) {
      report.cancelled = true;
      break;
    }
  }
  return report;
}

}  // namespace hopp
