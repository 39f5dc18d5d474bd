/*
 * Collects changed names per folder, holding each name once with the stronger check, while folder
 * moves stay provisional: Add with Fresh drops them, so AddMove has to follow the Add calls for
 * its own target.
 */
#include "index/change_batch.h"

namespace hopp {

void ChangeBatch::Add(std::string_view folder, std::string_view name, Check check) {
  auto folderIt = folders_.find(folder);
  if (folderIt == folders_.end()) folderIt = folders_.emplace(std::string(folder), Names()).first;
  Names& names = folderIt->second;
  if (check == Check::Fresh) {
    freshNames_ = true;
    if (!moves_.empty()) moves_.erase(std::string(folder).append(name));
  }
  auto nameIt = names.find(name);
  if (nameIt == names.end()) {
    names.emplace(std::string(name), check);
    ++names_;
  } else if (check == Check::Fresh) {
    nameIt->second = Check::Fresh;
  }
}

void ChangeBatch::AddMove(Move move) {
  // The key is built first, since the next line moves `move` away.
  std::string to = move.toFolder + move.toName;
  moves_.insert_or_assign(std::move(to), std::move(move));
}

void ChangeBatch::Merge(const ChangeBatch& other) {
  moves_.clear();
  for (const auto& [folder, names] : other.folders_)
    for (const auto& [name, check] : names) Add(folder, name, check);
  rewalk_.insert(other.rewalk_.begin(), other.rewalk_.end());
}

}  // namespace hopp
