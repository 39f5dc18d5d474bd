/*
 * Sweeps the leftover temporaries of three saved files, their paths resolved at each call; an
 * empty path is skipped.
 */
#include "app/stale_saves_qt.h"

#include "base/file_io.h"
#include "shell/data_folder.h"
#include "shell/recent_docs_qt.h"

namespace hopp {

void RemoveStaleSaveFiles(const std::string& dataFolder) {
  for (const std::string& file : {SettingsFilePath(dataFolder), WordListFilePath(dataFolder),
                                  XbelRecentDocuments().FilePath()}) {
    if (!file.empty()) RemoveStaleTemporaryFiles(file);
  }
}

}  // namespace hopp
