#include "base/file_io.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "base/errors.h"

namespace hopp {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporarySuffix = ".tmp-";
constexpr size_t kTemporaryRandomChars = 6;  // mkstemp's XXXXXX

[[noreturn]] void FailRead(const std::string& path, const std::string& reason) {
  throw UserError("Cannot read the file \"" + path + "\": " + reason + ".");
}

[[noreturn]] void FailWrite(const std::string& path, const std::string& reason) {
  throw UserError("The file \"" + path + "\" could not be written: " + reason + ".");
}

std::string SizeText(size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// A write beyond RLIMIT_FSIZE then fails with EFBIG instead of killing the process. Set before
// every save, not once: a forked child or a library may have put the default back.
void IgnoreFileSizeSignal() {
  signal(SIGXFSZ, SIG_IGN);
}

// Removes the temporary file unless the rename has claimed it.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string pattern) : path_(std::move(pattern)) {
    fd_.Reset(mkstemp(path_.data()));
    if (!fd_) path_.clear();
  }
  ~TemporaryFile() {
    fd_.Close();
    if (!path_.empty()) unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool ok() const { return fd_.Valid(); }
  int fd() const { return fd_.Get(); }
  const std::string& path() const { return path_; }
  // Closes the descriptor and reports close's own error (delayed write errors show up here).
  int Close() { return fd_.Close() == 0 ? 0 : errno; }
  void Release() { path_.clear(); }

 private:
  std::string path_;
  UniqueFd fd_;
};

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// The path that is really replaced: the target of a symbolic link, else the path itself.
std::string ResolvedTarget(const std::string& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
  const fs::path target = fs::weakly_canonical(path, ec);
  return ec ? path : target.string();
}

// The bytes of the temporary file as they now are on disk, for `verify`.
std::string Reread(int fd, size_t expected, int& error) {
  std::string bytes;
  error = lseek(fd, 0, SEEK_SET) == 0 ? ReadUpTo(fd, expected + 1, bytes) : errno;
  return bytes;
}

bool IsTemporaryNameOf(std::string_view name, std::string_view file) {
  if (!name.starts_with(file)) return false;
  name.remove_prefix(file.size());
  if (!name.starts_with(kTemporarySuffix)) return false;
  name.remove_prefix(kTemporarySuffix.size());
  return name.size() == kTemporaryRandomChars && name.find_first_of("/.") == std::string_view::npos;
}

}  // namespace

OpenedFile OpenRegularFile(const std::string& path, bool keepAccessTime) {
  OpenedFile file;
  struct stat st;
  // Devices are not even opened: an open alone can have effects on some of them.
  if (stat(path.c_str(), &st) != 0) {
    file.status = errno == ENOENT || errno == ENOTDIR ? OpenedFile::Status::Missing
                                                      : OpenedFile::Status::Failed;
    file.error = errno;
    return file;
  }
  if (!S_ISREG(st.st_mode)) {
    file.status = OpenedFile::Status::NotRegular;
    return file;
  }
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int fd = open(path.c_str(), kFlags | (keepAccessTime ? O_NOATIME : 0));
  if (fd < 0 && keepAccessTime && errno == EPERM) fd = open(path.c_str(), kFlags);
  if (fd < 0) {
    file.status = errno == ENOENT ? OpenedFile::Status::Missing : OpenedFile::Status::Failed;
    file.error = errno;
    return file;
  }
  file.fd.Reset(fd);
  // The path may have been replaced by something else since stat().
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    file.fd.Reset();
    file.status = OpenedFile::Status::NotRegular;
    return file;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    file.error = errno;
    file.fd.Reset();
    file.status = OpenedFile::Status::Failed;
    return file;
  }
  file.status = OpenedFile::Status::Opened;
  file.size = st.st_size;
  return file;
}

int ReadUpTo(int fd, size_t maxBytes, std::string& out) {
  char buffer[65536];
  size_t got = 0;
  while (got < maxBytes) {
    const ssize_t n = read(fd, buffer, std::min(sizeof buffer, maxBytes - got));
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    out.append(buffer, static_cast<size_t>(n));
    got += static_cast<size_t>(n);
  }
  return 0;
}

std::optional<std::string> ReadFileIfExists(const std::string& path, size_t maxBytes) {
  OpenedFile file = OpenRegularFile(path);
  switch (file.status) {
    case OpenedFile::Status::Missing:
      return std::nullopt;
    case OpenedFile::Status::NotRegular:
      FailRead(path, "it is not a regular file");
    case OpenedFile::Status::Failed:
      FailRead(path, std::strerror(file.error));
    case OpenedFile::Status::Opened:
      break;
  }
  const std::string tooLarge = "it is larger than " + SizeText(maxBytes) + " and was not read";
  if (static_cast<uintmax_t>(file.size) > maxBytes) FailRead(path, tooLarge);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(file.size));
  // One byte more than allowed tells a file that grew past the bound since fstat.
  if (const int error = ReadUpTo(file.fd.Get(), maxBytes + 1, bytes)) {
    FailRead(path, std::strerror(error));
  }
  if (bytes.size() > maxBytes) FailRead(path, tooLarge);
  return bytes;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const WrittenFileCheck& verify) {
  IgnoreFileSizeSignal();
  const std::string target = ResolvedTarget(path);
  mode_t mode = 0600;
  struct stat old;
  if (stat(target.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) FailWrite(path, "it is not a regular file");
    if (!(old.st_mode & S_IWUSR) || access(target.c_str(), W_OK) != 0) {
      FailWrite(path, "the file is read-only");
    }
    mode = old.st_mode & 07777;
  } else if (errno != ENOENT) {
    FailWrite(path, std::strerror(errno));
  }

  TemporaryFile temp(target + std::string(kTemporarySuffix) + "XXXXXX");
  if (!temp.ok()) FailWrite(path, std::strerror(errno));
  int error = WriteAll(temp.fd(), bytes);
  if (!error && fchmod(temp.fd(), mode) != 0) error = errno;
  if (!error && fsync(temp.fd()) != 0) error = errno;
  if (!error && verify) {
    const std::string written = Reread(temp.fd(), bytes.size(), error);
    if (!error) {
      const std::string problem = verify(written);
      if (!problem.empty()) FailWrite(path, problem);
    }
  }
  const int closeError = temp.Close();
  if (!error) error = closeError;
  if (!error && rename(temp.path().c_str(), target.c_str()) != 0) error = errno;
  if (error) FailWrite(path, std::strerror(error));
  temp.Release();

  // Make the rename itself durable; the new file is in place either way.
  const std::string folder = fs::path(target).parent_path().string();
  const UniqueFd dirFd(
      open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd) fsync(dirFd.Get());
}

size_t RemoveStaleTemporaryFiles(const std::string& path) {
  const fs::path target = ResolvedTarget(path);
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  const std::string file = target.filename().string();
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  size_t removed = 0;
  while (const dirent* entry = readdir(dir)) {
    if (!IsTemporaryNameOf(entry->d_name, file)) continue;
    struct stat st;
    // Only regular files of ours: whatever else carries such a name was not left by a save.
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid())
      continue;
    if (unlinkat(dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

}  // namespace hopp
