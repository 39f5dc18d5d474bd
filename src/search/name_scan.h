#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/worker_pool.h"
#include "index/file_index.h"

namespace hopp {

// Ranks, newest first, whose lowered name contains `word` (whole characters: a valid UTF-8
// word cannot match half a character).
std::vector<uint32_t> RanksContaining(const FileIndex& index, std::string_view word,
                                      WorkerPool& pool);

// Ranks whose lowered name equals `name` exactly.
std::vector<uint32_t> RanksNamed(const FileIndex& index, std::string_view name, WorkerPool& pool);

// One bit per entry, in walk order: set when the lowered name contains `word`.
std::vector<uint64_t> NameMatchBits(const FileIndex& index, std::string_view word,
                                    WorkerPool& pool);

// Number of NUL bytes in [begin, end): how many names a scan skipped.
size_t CountNames(const char* begin, const char* end);

}  // namespace hopp
