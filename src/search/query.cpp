#include "search/query.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "base/text_case.h"
#include "search/name_scan.h"
#include "search/search_stop.h"
#include "search/substring_find.h"
#include "shell/shell_strings.h"

namespace hopp {
namespace {

constexpr std::string_view kFoldersWord = "$f";
// Calls step(from, to) over [first, last) in steps of a few thousand rows or entries, checking
// `stop` before each.
template <typename Step>
void InSteps(size_t first, size_t last, const std::stop_token& stop, Step step) {
  constexpr size_t kStep = 4096;
  for (size_t from = first; from < last; from += kStep) {
    ThrowIfStopped(stop);
    step(from, std::min(last, from + kStep));
  }
}

HitList OneWord(const FileIndex& index, const std::string& word, WorkerPool& pool,
                const std::stop_token& stop) {
  if (word == kFoldersWord) return index.FoldersNewestFirst();
  if (word.front() == '"' && word.back() == '"') {
    if (word.size() <= 2) return {};  // nothing is left to equal a name
    return EntriesNamed(index, std::string_view(word).substr(1, word.size() - 2), pool, stop);
  }
  return EntriesContaining(index, word, pool, stop);
}

// Every lowered folder path, NUL-separated, in DirectoryTable order. Rows come after their
// parents, so each path is its parent's plus one name.
struct FolderPaths {
  std::string text;
  std::vector<uint32_t> start;  // per row
};

// The parent of every folder row (targets: 0), looked up once for all words. Each lookup reads
// the folder's own entry, far from the last one read, so the lookups are spread over the pool.
std::vector<uint32_t> ParentRows(const FileIndex& index, WorkerPool& pool,
                                 const std::stop_token& stop) {
  const DirectoryTable& dirs = index.Directories();
  const size_t rows = dirs.size();
  std::vector<uint32_t> parents(rows);
  constexpr uint32_t kLookAhead = 16;
  const unsigned parts = rows < 20000 ? 1 : pool.size();
  pool.Run(parts, [&](unsigned part) {
    InSteps(rows * part / parts, rows * (part + 1) / parts, stop, [&](size_t from, size_t to) {
      for (auto row = static_cast<uint32_t>(from); row < to; ++row) {
        if (row + kLookAhead < to && !dirs.IsTarget(row + kLookAhead))
          __builtin_prefetch(&index[dirs.Entry(row + kLookAhead)]);
        if (!dirs.IsTarget(row)) parents[row] = index.ParentRow(row);
      }
    });
  });
  return parents;
}

FolderPaths LowerFolderPaths(const FileIndex& index, const std::vector<uint32_t>& parents,
                             const std::stop_token& stop) {
  const DirectoryTable& dirs = index.Directories();
  FolderPaths paths;
  paths.start.resize(dirs.size());
  std::vector<uint32_t> length(dirs.size());
  InSteps(0, dirs.size(), stop, [&](size_t from, size_t to) {
    for (auto row = static_cast<uint32_t>(from); row < to; ++row) {
      paths.start[row] = static_cast<uint32_t>(paths.text.size());
      if (dirs.IsTarget(row)) {
        paths.text += LowerCase(dirs.Targets()[dirs.Entry(row)]);
      } else {
        const uint32_t parent = parents[row];
        paths.text.append(paths.text, paths.start[parent], length[parent]);
        index.AppendLowerName(paths.text, dirs.Entry(row));
        paths.text.push_back('/');
      }
      length[row] = static_cast<uint32_t>(paths.text.size() - paths.start[row]);
      paths.text.push_back('\0');
    }
  });
  return paths;
}

// Matches a word that holds "/" against whole folder paths: one pass over all of them.
void MatchWholePaths(const FileIndex& index, const std::vector<uint32_t>& parents,
                     const std::string& word, std::vector<uint8_t>& matches,
                     const std::stop_token& stop) {
  const FolderPaths paths = LowerFolderPaths(index, parents, stop);
  const char* p = paths.text.data();
  const char* end = p + paths.text.size();
  uint32_t row = 0;
  while (const char* m = FindSubstring(p, end, word)) {
    row += static_cast<uint32_t>(SkipNames(p, m).count);
    matches[row] = 1;
    p = m + std::strlen(m) + 1;
    ++row;
  }
}

bool TestBit(const std::vector<uint64_t>& bits, size_t i) {
  return (bits[i / 64] >> (i % 64)) & 1;
}

// A word without "/" lies within one component: a folder path holds it when its parent's path
// does or the folder's own name does, and whether that name holds it is already known from the
// scan of every name. Rows come after their parents, so one pass carries the flags down.
void MatchComponents(const FileIndex& index, const std::vector<uint32_t>& parents,
                     const std::string& word, const std::vector<uint64_t>& nameBits,
                     std::vector<uint8_t>& matches, const std::stop_token& stop) {
  const DirectoryTable& dirs = index.Directories();
  InSteps(0, dirs.size(), stop, [&](size_t from, size_t to) {
    for (auto row = static_cast<uint32_t>(from); row < to; ++row) {
      if (dirs.IsTarget(row)) {
        const std::string target = LowerCase(dirs.Targets()[dirs.Entry(row)]);
        matches[row] = target.find(word) != std::string::npos;
      } else {
        matches[row] = matches[parents[row]] || TestBit(nameBits, dirs.Entry(row));
      }
    }
  });
}

// Per word, one flag per DirectoryTable row: the row's folder path contains the word.
std::vector<std::vector<uint8_t>> FolderMatches(const FileIndex& index,
                                                const std::vector<std::string>& words,
                                                const std::vector<std::vector<uint64_t>>& nameBits,
                                                WorkerPool& pool, const std::stop_token& stop) {
  const size_t rows = index.Directories().size();
  std::vector<std::vector<uint8_t>> matches(words.size());
  const auto matchesPaths = [](const std::string& word) {
    return word != kFoldersWord && !word.empty();
  };
  if (std::none_of(words.begin(), words.end(), matchesPaths)) return matches;
  const std::vector<uint32_t> parents = ParentRows(index, pool, stop);
  pool.Run(static_cast<unsigned>(words.size()), [&](unsigned w) {
    if (!matchesPaths(words[w])) return;
    matches[w].resize(rows);
    if (words[w].find('/') == std::string::npos)
      MatchComponents(index, parents, words[w], nameBits[w], matches[w], stop);
    else
      MatchWholePaths(index, parents, words[w], matches[w], stop);
  });
  return matches;
}

// Two or more words. Entries are numbered newest first, so each part's survivors come out in
// time order.
HitList SeveralWords(const FileIndex& index, const std::vector<std::string>& words,
                     WorkerPool& pool, const std::stop_token& stop) {
  const size_t n = index.size();
  std::vector<uint8_t> foldersWord(words.size());
  std::vector<std::vector<uint64_t>> nameBits;
  for (size_t w = 0; w < words.size(); ++w) {
    foldersWord[w] = words[w] == kFoldersWord;
    nameBits.push_back(foldersWord[w] ? std::vector<uint64_t>()
                                      : NameMatchBits(index, words[w], pool, stop));
  }
  const auto folderMatches = FolderMatches(index, words, nameBits, pool, stop);

  const unsigned parts = n < 20000 ? 1 : pool.size();
  std::vector<HitList> found(parts);
  pool.Run(parts, [&](unsigned part) {
    HitList mine;  // a vector of its own: see EntriesContaining
    InSteps(n * part / parts, n * (part + 1) / parts, stop, [&](size_t from, size_t to) {
      for (size_t i = from; i < to; ++i) {
        const AList& e = index[i];
        bool all = true;
        for (size_t w = 0; w < words.size() && all; ++w)
          all = foldersWord[w] ? e.IsFolder()
                               : TestBit(nameBits[w], i) || folderMatches[w][e.DirIndex];
        if (all) mine.push_back(static_cast<uint32_t>(i));
      }
    });
    found[part] = std::move(mine);
  });
  return JoinParts(std::move(found), pool);
}

}  // namespace

std::vector<std::string> QueryWords(std::string_view text) {
  std::vector<std::string> words = SplitQueryWords(text);
  for (auto& w : words) w = LowerCase(w);
  return words;
}

HitList CollectHits(const FileIndex& index, const std::vector<std::string>& words, WorkerPool& pool,
                    const std::stop_token& stop) {
  if (words.empty()) {
    HitList all(index.size());
    std::iota(all.begin(), all.end(), 0u);  // entries are numbered newest first
    return all;
  }
  if (words.size() == 1) return OneWord(index, words.front(), pool, stop);
  return SeveralWords(index, words, pool, stop);
}

}  // namespace hopp
