#include "shell/file_head.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace hopp {
namespace {

constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// O_NOATIME keeps the access time as it was, but only the owner may ask for it.
int OpenUntouched(const std::string& path) {
  int fd = open(path.c_str(), kOpenFlags | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = open(path.c_str(), kOpenFlags);
  return fd;
}

FileHead Failure(int error) {
  FileHead head;
  head.status = FileHead::Status::Failed;
  head.error = error;
  return head;
}

}  // namespace

FileHead ReadFileHead(const std::string& path, size_t maxBytes) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const int fd = OpenUntouched(path);
  if (fd < 0) return errno == ENOENT ? FileHead{} : Failure(errno);
  FileHead head;
  // The path may have been replaced by something else since stat().
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return head;
  }
  head.status = FileHead::Status::Read;
  // Start from the size on disk (0 for /proc files) and grow, so a small file costs little.
  const auto sizeOnDisk = static_cast<size_t>(std::max<off_t>(st.st_size, 0));
  head.bytes.resize(std::min(maxBytes, sizeOnDisk + 4096));
  size_t got = 0;
  while (got < maxBytes) {
    if (got == head.bytes.size()) head.bytes.resize(std::min(maxBytes, 2 * head.bytes.size()));
    const ssize_t n = read(fd, head.bytes.data() + got, head.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      close(fd);
      return Failure(error);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  head.bytes.resize(got);
  return head;
}

}  // namespace hopp

namespace hopp {

bool IsProgramFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IXUSR) == 0)
    return false;
  const FileHead head = ReadFileHead(path, 4);
  return head.status == FileHead::Status::Read && (head.bytes == std::string_view("\x7f"
                                                                                  "ELF") ||
                                                   head.bytes.starts_with("#!"));
}

}  // namespace hopp
