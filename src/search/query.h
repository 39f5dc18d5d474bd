#pragma once
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/worker_pool.h"
#include "index/file_index.h"

namespace hopp {

// The entries a search found, as entry numbers of the index it ran on, newest first until
// sorted by a column.
using HitList = std::vector<uint32_t>;

// The words of a query, lowered the way the scan lowers names.
std::vector<std::string> QueryWords(std::string_view text);

// Every entry matching the words, newest first:
//  no word: every entry; one word: "$f" every folder, a word in double quotes the entries
//  named exactly so, else the entries whose name contains it; two or more words: each word,
//  "$f" aside, must be in the name or in the folder path.
// Once `stop` is set the search throws SearchStopped (search/search_stop.h) within a few tens of
// microseconds of work per thread.
HitList CollectHits(const FileIndex& index, const std::vector<std::string>& words, WorkerPool& pool,
                    const std::stop_token& stop = {});

}  // namespace hopp
