#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "base/worker_pool.h"
#include "find_options.h"
#include "index/file_index.h"
#include "index/kind_table.h"
#include "search/query.h"
#include "search/row_text.h"

namespace hopp {

std::string JoinWords(const std::vector<std::string>& words);

// The entries `listed`, in that order: path, size, time in ns, attributes in hex, kind;
// TAB-separated.
void PrintIndex(const FileIndex& index, const std::vector<uint32_t>& listed, const KindTable& kinds,
                WorkerPool& pool, FILE* out);

// One hit a line (or a NUL-terminated record with -0): its path, or with --long the result
// list's columns. Output is buffered until flushed.
class HitPrinter {
 public:
  HitPrinter(const FindOptions& options, const RowTextSettings& settings, FILE* out);
  void Print(const RowFields& fields);

 private:
  const RowTextSettings& settings_;
  const std::vector<std::string> later_;
  const bool longFormat_;
  const char end_;
  FILE* const out_;
};

// The hits in order: their paths, their count, or their columns, as the options ask.
void PrintHits(const FileIndex& index, const KindTable& kinds, const HitList& hits,
               const FindOptions& options, const RowTextSettings& settings, FILE* out);

}  // namespace hopp
