#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace hopp {

// The bytes of the file at `path`, or nothing when there is no file there. A file that exists but
// cannot be read (a folder, no permission, an I/O error) raises UserError naming the file.
std::optional<std::string> ReadFileIfExists(const std::string& path);

// Replaces the file at `path` by `bytes` so that a reader sees either the old or the new file,
// never a mixture: the bytes go to a temporary file in the same folder, which is flushed to disk
// and renamed over the old one. A symbolic link is followed, so the link stays. The old file's
// permissions are kept; a new file is private to its owner (0600).
//
// Fails with UserError naming the file, leaving the old one untouched, when the folder is missing
// or not writable, when the file is read-only (no owner write bit: a deliberate choice of the user
// that holds for root as well), when it is not a regular file, or when writing fails (full disk).
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace hopp
