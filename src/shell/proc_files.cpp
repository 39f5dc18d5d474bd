/*
 * Chooses the folder of system readings anew on every call from the environment; an empty variable
 * counts as unset for both functions.
 */
#include "shell/proc_files.h"

#include <cstdlib>

namespace hopp {
namespace {

const char* OverrideFolder() {
  const char* folder = std::getenv("HOPP_PROC_DIR");
  return folder && *folder ? folder : nullptr;
}

}  // namespace

std::string ProcFilePath(std::string_view name) {
  const char* folder = OverrideFolder();
  return std::string(folder ? folder : "/proc") + "/" + std::string(name);
}

bool ProcFilesOverridden() {
  return OverrideFolder() != nullptr;
}

}  // namespace hopp
