#include "actions/rename_hit.h"

namespace hopp {

RenameResult RenameHitInPlace(SearchSession& session, int row, const std::string& newName) {
  const auto entry = session.EntryAtRow(row);
  if (!entry) return RenameResult{false, {}, "The row shows no entry."};
  const std::string oldPath = session.Index().FullPath(*entry);
  RenameResult result = RenameWithoutReplace(oldPath, newName);
  if (!result) return result;
  try {
    session.RenameEntry(*entry, newName);
  } catch (const std::exception& error) {
    // The index cannot follow (it is full): put the old name back so that row and disk agree.
    const std::string oldName = oldPath.substr(oldPath.rfind('/') + 1);
    RenameWithoutReplace(result.newPath, oldName);
    return RenameResult{false, {}, error.what()};
  }
  return result;
}

}  // namespace hopp
