#pragma once
#include <sys/stat.h>
#include <QMimeType>
#include <string>

#include "shell/shell_services.h"

namespace hopp {

// Type names from the shared MIME database: the MIME type's comment ("plain text document"),
// in the user's language, for the path's extension alone (glob match); a name without an
// extension by its whole name and inode type. Nothing is read. Safe to call from any thread.
class MimeFileTypeNames : public FileTypeNames {
 public:
  std::string GetFileTypeName(const std::string& path) override;
};

enum class MimeMatch { Name, NameAndContent };

// The MIME type of the entry at `path`: by its name, or by name and content; folders, FIFOs
// and devices by their inode type, without reading them. `known` saves a stat the caller has
// made already. Safe on any thread.
QMimeType MimeTypeOf(const std::string& path, MimeMatch match = MimeMatch::NameAndContent,
                     const struct stat* known = nullptr);

}  // namespace hopp
