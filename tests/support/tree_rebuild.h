#pragma once
#include "index/rebuild.h"
#include "support/fake_services.h"
#include "support/temp_tree.h"

namespace hopp::test {

// The index of the whole tree, as a rebuild makes it: no Documents or Desktop folder, nothing
// left out as the system's.
inline RebuildResult RebuildOfTree(const TempTree& tree) {
  RebuildRequest request;
  request.dirList = {tree.root()};
  request.options.ScanMyDocument = request.options.ScanDeskTop = false;
  request.options.IgnoreSystem = false;
  RecordingTypeNames typeNames;
  KindTable kinds(typeNames);
  FixedSpecialFolders folders;
  return BuildIndex(request, kinds, folders);
}

}  // namespace hopp::test
