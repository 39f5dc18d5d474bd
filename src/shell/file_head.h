#pragma once
#include <cstddef>
#include <string>

namespace hopp {

// The first bytes of a file, read without changing the file or its times.
struct FileHead {
  enum class Status {
    Read,      // `bytes` holds up to the requested count
    NotAFile,  // missing, or not a regular file (folder, device, FIFO ...)
    Failed,    // an existing regular file that could not be opened or read
  };
  Status status = Status::NotAFile;
  std::string bytes;
  int error = 0;  // errno when Failed
};

// Reads at most `maxBytes` from the start of the regular file at `path` (symbolic links
// followed). Never blocks on FIFOs or devices: they count as NotAFile.
FileHead ReadFileHead(const std::string& path, size_t maxBytes);

// True for a program that can be started directly: a regular file (links followed) with the
// owner's execute bit that begins as an ELF binary or a "#!" script. Documents on vfat or
// ntfs media often carry the execute bit; they are no programs.
bool IsProgramFile(const std::string& path);

}  // namespace hopp
