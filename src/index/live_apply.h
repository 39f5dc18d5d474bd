#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/worker_pool.h"
#include "index/change_batch.h"
#include "index/exclusion_list.h"
#include "index/file_index.h"
#include "index/folder_walk.h"
#include "index/kind_table.h"
#include "index/scan_targets.h"

namespace hopp {

// The walk rules of the rebuild that made an index, kept so that changes obey them as well.
struct LiveRules {
  std::vector<std::string> targets;   // as ScanPlan lists them
  std::vector<std::string> excluded;  // the exclusions that lie in the targets
  ExclusionList exclusions;
  WalkOptions walk;
  // When the walk of the index began; changes shortly before may not show in its times.
  std::optional<std::chrono::system_clock::time_point> walkStarted;
};
LiveRules RulesOfPlan(const ScanPlan& plan, const ScanOptions& options, unsigned threads);

// A folder that a batch entered: it needs a watch, and its names as they were listed, so that
// what changed before the watch was in place can be found.
struct EnteredFolder {
  uint32_t row;
  std::string path;  // ends with "/"
  std::vector<std::string> names;
  std::vector<ListedChild> records;  // what the walk recorded of each name
};

struct AppliedBatch {
  std::shared_ptr<FileIndex> index;
  std::vector<int32_t> rowOfOldRow;  // DirectoryTable row in the new index, -1: gone
  std::vector<EnteredFolder> entered;
};

// A new index: `old` with every name of the batch looked at again on disk. `old` is only read,
// so searches may go on over it meanwhile.
AppliedBatch ApplyChanges(const FileIndex& old, const ChangeBatch& batch, const LiveRules& rules,
                          KindTable& kinds, WorkerPool& pool);

}  // namespace hopp
