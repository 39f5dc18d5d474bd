/*
 * Turns the file extensions met by several threads into kind table rows that do not depend on how
 * the threads ran. Workers call Part::IdOf, which looks in the part's own map without a lock and
 * goes to the shared IdFor only for an extension new to that part. Resolve reads the parts, exts_
 * and next_ without the mutex, so it has to run once the workers are done; it returns the row of
 * each provisional id.
 */
#include "index/index_assembler_kinds.h"

#include <algorithm>

#include "base/errors.h"
#include "index/entry.h"
#include "index/index_assembler_tree.h"
#include "index/scan_targets.h"

namespace hopp {

uint32_t KindCollector::Part::IdOf(std::string_view lowerExt, uint32_t position, Origin origin) {
  if (auto it = byExt_.find(lowerExt); it != byExt_.end()) {
    First& first = firsts_[it->second];
    // A part need not meet positions in rising order. The origin moves along with the position,
    // since its path is the one that may name a new row.
    if (position < first.position) {
      first.position = position;
      first.origin = origin;
    }
    return first.id;
  }
  const uint32_t id = collector_.IdFor(lowerExt);
  byExt_.emplace(std::string(lowerExt), static_cast<uint32_t>(firsts_.size()));
  firsts_.push_back({id, position, origin});
  return id;
}

uint32_t KindCollector::IdFor(std::string_view lowerExt) {
  std::lock_guard lock(mutex_);
  if (auto it = ids_.find(lowerExt); it != ids_.end()) return it->second;
  // Checked before either container grows, so exts_ keeps exactly next_ elements and an id indexes
  // its own extension.
  if (next_ > kMaxKindIndex) throw UserError("Too many different file extensions to index.");
  const auto it = ids_.emplace(std::string(lowerExt), next_).first;
  exts_.push_back(it->first);  // node-based: the key stays where it is
  return next_++;
}

std::vector<uint32_t> KindCollector::Resolve(const std::vector<Part>& parts, const WalkedTree& tree,
                                             const std::vector<std::string>& targets,
                                             const std::vector<int64_t>& targetStarts,
                                             KindTable& kinds,
                                             std::vector<KindTable::NewRow>& newRows) const {
  // In layout order: a target is asked for before its first entry, an entry at its position.
  struct Event {
    uint64_t key;
    const Part::First* first;  // null: target `target`
    size_t target;
  };
  std::vector<Event> events;
  // Doubled keys put a target ahead of the entry at the same position: a target starting at 5 gets
  // key 10, the entry at 5 gets 11, the one at 4 gets 9. An empty target shares its start with the
  // next one, and the stable sort keeps the two in target order.
  for (size_t t = 0; t < targets.size(); ++t)
    if (targetStarts[t] >= 0)
      events.push_back({2 * static_cast<uint64_t>(targetStarts[t]), nullptr, t});
  for (const Part& part : parts)
    for (const Part::First& first : part.firsts_)
      events.push_back({2 * uint64_t{first.position} + 1, &first, 0});
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.key < b.key; });

  // The id of a target that was not walked keeps row 0.
  std::vector<uint32_t> rows(next_, 0);
  std::vector<bool> asked(next_, false);
  for (const Event& event : events) {
    if (!event.first) {
      rows[event.target] = kinds.KindIndexFor(WithoutTrailingSlash(targets[event.target]));
      continue;
    }
    const Part::First& first = *event.first;
    if (asked[first.id]) continue;  // met earlier in another part
    asked[first.id] = true;
    std::string path = WalkedFolderPath(tree, targets, first.origin.folderNode);
    path.append(tree.NameAt(first.origin.nameHandle));
    rows[first.id] = kinds.RowForExtension(exts_[first.id], path, newRows);
  }
  return rows;
}

}  // namespace hopp
