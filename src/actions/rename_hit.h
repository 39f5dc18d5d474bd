#pragma once
#include <string>

#include "actions/rename.h"
#include "search/search_session.h"

namespace hopp {

// The in-place rename of a result row: renames the entry of `row` on disk (never replacing)
// and, on success, in the index. When the index cannot follow, the old name is put back so
// that row and disk agree.
RenameResult RenameHitInPlace(SearchSession& session, int row, const std::string& newName);

}  // namespace hopp
