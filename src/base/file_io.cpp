#include "base/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "base/errors.h"

namespace hopp {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void FailRead(const std::string& path, const std::string& reason) {
  throw UserError("Cannot read the file \"" + path + "\": " + reason + ".");
}

[[noreturn]] void FailWrite(const std::string& path, const std::string& reason) {
  throw UserError("The file \"" + path + "\" could not be written: " + reason + ".");
}

// Closes the descriptor and removes the temporary file unless the rename has claimed it.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string pattern) : path_(std::move(pattern)) {
    fd_ = mkstemp(path_.data());
    if (fd_ < 0) path_.clear();
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Closes the descriptor and reports close's own error (delayed write errors show up here).
  int Close() {
    const int rc = close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }
  void Release() { path_.clear(); }

 private:
  std::string path_;
  int fd_ = -1;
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

}  // namespace

std::optional<std::string> ReadFileIfExists(const std::string& path) {
  // Non-blocking, so that a FIFO put in the file's place cannot hang the reader.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    FailRead(path, std::strerror(errno));
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    FailRead(path, "it is not a regular file");
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      close(fd);
      FailRead(path, std::strerror(error));
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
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

  TemporaryFile temp(target + ".tmp-XXXXXX");
  if (!temp.ok()) FailWrite(path, std::strerror(errno));
  int error = WriteAll(temp.fd(), bytes);
  if (!error && fchmod(temp.fd(), mode) != 0) error = errno;
  if (!error && fsync(temp.fd()) != 0) error = errno;
  const int closeError = temp.Close();
  if (!error) error = closeError;
  if (!error && rename(temp.path().c_str(), target.c_str()) != 0) error = errno;
  if (error) FailWrite(path, std::strerror(error));
  temp.Release();

  // Make the rename itself durable; the new file is in place either way.
  const std::string folder = fs::path(target).parent_path().string();
  const int dirFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
}

}  // namespace hopp
