#pragma once
#include "index/rebuild.h"
#include "options/settings.h"

namespace hopp {

// What a rebuild takes from the settings: the target-directory lines and the scan options.
inline RebuildRequest RebuildRequestFor(const Settings& s) {
  RebuildRequest request;
  request.dirList = s.DirList;
  request.options.ScanOnlyFolder = s.ScanOnlyFolder;
  request.options.ScanMyDocument = s.ScanMyDocument;
  request.options.ScanDeskTop = s.ScanDeskTop;
  request.options.IgnoreSystem = s.IgnoreSystem;
  request.options.ResetRecent = s.ResetRecent;
  request.options.ResetRecentCount = s.ResetRecentCount;
  return request;
}

}  // namespace hopp
