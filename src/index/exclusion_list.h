#pragma once
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/string_hash.h"

namespace hopp {

// Folders whose contents are not walked: their own entries stay in the index. Each folder is
// entered at most once per rebuild, so a lookup that leaves the set unchanged gives the same
// answers as removing a line once it matched, and lets every walker thread share the set.
class ExclusionList {
 public:
  ExclusionList() = default;
  explicit ExclusionList(const std::vector<std::string>& lines)
      : lines_(lines.begin(), lines.end()) {}

  // `folderPath` has no trailing "/"; compared exactly.
  bool MatchExclusion(std::string_view folderPath) const {
    return !lines_.empty() && lines_.contains(folderPath);
  }

 private:
  std::unordered_set<std::string, TransparentStringHash, std::equal_to<>> lines_;
};

}  // namespace hopp
