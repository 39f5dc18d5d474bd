/*
 * Reads the start of a file and reports how that went as a status rather than by throwing.
 * IsProgramFile builds on ReadFileHead, so a file it cannot open or read simply counts as no
 * program.
 */
#include "shell/file_head.h"

#include <sys/stat.h>

#include <string_view>

#include "base/file_io.h"

namespace hopp {
namespace {

FileHead Failure(int error) {
  FileHead head;
  head.status = FileHead::Status::Failed;
  head.error = error;
  return head;
}

}  // namespace

FileHead ReadFileHead(const std::string& path, size_t maxBytes) {
  // The access time stays as it was: looking at a hit is not using it.
  OpenedFile file = OpenRegularFile(path, /*keepAccessTime=*/true);
  switch (file.status) {
    case OpenedFile::Status::Missing:
    case OpenedFile::Status::NotRegular:
      return {};
    case OpenedFile::Status::Failed:
      return Failure(file.error);
    case OpenedFile::Status::Opened:
      break;
  }
  FileHead head;
  head.status = FileHead::Status::Read;
  // A failed read returns a fresh head, so bytes gathered before the error are dropped.
  if (const int error = ReadUpTo(file.fd.Get(), maxBytes, head.bytes)) return Failure(error);
  return head;
}

bool IsProgramFile(const std::string& path) {
  struct stat st;
  // Testing the mode first spares opening files that lack the owner's execute bit.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IXUSR) == 0)
    return false;
  const FileHead head = ReadFileHead(path, 4);
  return head.status == FileHead::Status::Read && (head.bytes == std::string_view("\x7f"
                                                                                  "ELF") ||
                                                   head.bytes.starts_with("#!"));
}

}  // namespace hopp
