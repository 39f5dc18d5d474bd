#pragma once
#include <string>
#include <utility>
#include <vector>

#include "actions/list_message.h"

namespace hopp {

// The question asked before a delete: how many items, to the Trash or for good, and the first
// names.
std::string DeleteQuestion(const std::vector<std::string>& paths, bool forGood);

// The report of the entries that could not be deleted, as (path, reason), the first few named
// (CappedListMessage); empty when all went.
ListMessage DeleteFailureText(const std::vector<std::pair<std::string, std::string>>& failures,
                              bool forGood);

}  // namespace hopp
