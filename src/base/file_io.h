#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/unique_fd.h"

namespace hopp {

// Bounds on the user's files that the program reads whole. A file above its bound is refused
// before anything is read, so neither a huge file nor an endless one (a link to /dev/zero) can
// exhaust memory or stall the program.
constexpr size_t kMaxSettingsFileBytes = 4u << 20;   // hoppKt.ini
constexpr size_t kMaxWordListFileBytes = 8u << 20;   // hopp.lib
constexpr size_t kMaxLanguageFileBytes = 1u << 20;   // *.lng
constexpr size_t kMaxBookmarkFileBytes = 32u << 20;  // recently-used.xbel
constexpr size_t kMaxDesktopEntryBytes = 1u << 20;   // *.desktop, Send To entries

// A regular file opened for reading.
struct OpenedFile {
  enum class Status {
    Opened,
    Missing,     // no such file (or a part of the path is no folder)
    NotRegular,  // a folder, FIFO, device or socket: never read, never waited on
    Failed,      // an existing regular file that could not be opened
  };
  Status status = Status::Missing;
  UniqueFd fd;  // in blocking mode, when Opened
  off_t size = 0;
  int error = 0;  // errno when Failed
};

// Opens the regular file at `path` (symbolic links followed) without ever blocking: the open is
// non-blocking, so a FIFO that has no writer cannot hang it, and the descriptor is put back into
// blocking mode only once fstat shows a regular file. `keepAccessTime` asks the kernel not to
// touch the access time (granted to the owner only; others open normally).
OpenedFile OpenRegularFile(const std::string& path, bool keepAccessTime = false);

// Appends at most `maxBytes` from `fd` to `out`; 0, or the errno of a failed read.
int ReadUpTo(int fd, size_t maxBytes, std::string& out);

// The bytes of the regular file at `path`, or nothing when there is no file there. A file that
// is not a regular file, is larger than `maxBytes`, or cannot be read raises UserError naming the
// file; nothing is read from a file that is refused.
std::optional<std::string> ReadFileIfExists(const std::string& path, size_t maxBytes);

// Replaces the file at `path` by `bytes` so that a reader sees either the old or the new file,
// never a mixture: the bytes go to a temporary file in the same folder ("path.tmp-XXXXXX"), which
// is flushed to disk and renamed over the old one. A symbolic link is followed, so the link stays.
// The old file's permissions are kept; a new file is private to its owner (0600).
//
// Fails with UserError naming the file, leaving the old one untouched and no temporary file
// behind, when the folder is missing or not writable, when the file is read-only (no owner write
// bit: a deliberate choice of the user that holds for root as well), when it is not a regular
// file, or when writing fails (full disk, the file-size limit: SIGXFSZ is ignored so that such a
// write fails instead of ending the program).
//
// `verify`, when given, sees the bytes as they were read back from the temporary file; the file
// replaces the old one only when it returns an empty text, else the text is the reason given.
using WrittenFileCheck = std::function<std::string(std::string_view written)>;
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const WrittenFileCheck& verify = {});

// Removes the temporary files that WriteFileAtomically leaves when the process is killed during a
// save ("path.tmp-XXXXXX" beside the file the link at `path` resolves to). Only for a caller that
// knows no save of the file is under way (it holds the instance lock). Returns how many went.
size_t RemoveStaleTemporaryFiles(const std::string& path);

}  // namespace hopp
