#pragma once
#include <cstdint>
#include <stop_token>
#include <string_view>
#include <vector>

#include "base/worker_pool.h"
#include "index/file_index.h"

namespace hopp {

// The scans read only the blocks of the arena that its filter lets through, and check `stop`
// between blocks: once it is set they throw SearchStopped.

// Entries, newest first, whose lowered name contains `word`, a lowered word (whole characters:
// a valid UTF-8 word cannot match half a character).
std::vector<uint32_t> EntriesContaining(const FileIndex& index, std::string_view word,
                                        WorkerPool& pool, const std::stop_token& stop = {});

// Entries, newest first, whose lowered name equals `name` exactly.
std::vector<uint32_t> EntriesNamed(const FileIndex& index, std::string_view name, WorkerPool& pool,
                                   const std::stop_token& stop = {});

// One bit per entry: set when the lowered name contains `word`.
std::vector<uint64_t> NameMatchBits(const FileIndex& index, std::string_view word, WorkerPool& pool,
                                    const std::stop_token& stop = {});

// The parts' vectors one after another, copied on the pool's threads.
std::vector<uint32_t> JoinParts(std::vector<std::vector<uint32_t>> parts, WorkerPool& pool);

}  // namespace hopp
