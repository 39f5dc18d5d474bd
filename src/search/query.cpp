#include "search/query.h"

#include <algorithm>
#include <cstring>

#include "base/text_case.h"
#include "search/name_scan.h"
#include "search/substring_find.h"
#include "shell/shell_strings.h"

namespace hopp {
namespace {

constexpr std::string_view kFoldersWord = "$f";

HitList EntriesOf(const FileIndex& index, const std::vector<uint32_t>& ranks) {
  HitList hits(ranks.size());
  const auto& order = index.NewestFirst();
  std::transform(ranks.begin(), ranks.end(), hits.begin(), [&](uint32_t r) { return order[r]; });
  return hits;
}

HitList Folders(const FileIndex& index) {
  HitList hits;
  for (uint32_t e : index.NewestFirst())
    if (index[e].IsFolder()) hits.push_back(e);
  return hits;
}

HitList OneWord(const FileIndex& index, const std::string& word, WorkerPool& pool) {
  if (word == kFoldersWord) return Folders(index);
  if (word.front() == '"' && word.back() == '"') {
    if (word.size() <= 2) return {};  // nothing is left to equal a name
    return EntriesOf(index,
                     RanksNamed(index, std::string_view(word).substr(1, word.size() - 2), pool));
  }
  return EntriesOf(index, RanksContaining(index, word, pool));
}

// Every lowered folder path, NUL-separated, in DirectoryTable order. Rows come after their
// parents, so each path is its parent's plus one name.
struct FolderPaths {
  std::string text;
  std::vector<uint32_t> start;  // per row
};

FolderPaths LowerFolderPaths(const FileIndex& index) {
  const DirectoryTable& dirs = index.Directories();
  FolderPaths paths;
  paths.start.resize(dirs.size());
  std::vector<uint32_t> length(dirs.size());
  for (uint32_t row = 0; row < dirs.size(); ++row) {
    paths.start[row] = static_cast<uint32_t>(paths.text.size());
    if (dirs.IsTarget(row)) {
      paths.text += LowerCase(dirs.Targets()[dirs.Entry(row)]);
    } else {
      const uint32_t parent = dirs.Parent(row);
      paths.text.append(paths.text, paths.start[parent], length[parent]);
      paths.text += index.LowerName(dirs.Entry(row));
      paths.text.push_back('/');
    }
    length[row] = static_cast<uint32_t>(paths.text.size() - paths.start[row]);
    paths.text.push_back('\0');
  }
  return paths;
}

// Matches a word that holds "/" against whole folder paths: one pass over all of them.
void MatchWholePaths(const FileIndex& index, const std::string& word,
                     std::vector<uint8_t>& matches) {
  const FolderPaths paths = LowerFolderPaths(index);
  const char* p = paths.text.data();
  const char* end = p + paths.text.size();
  uint32_t row = 0;
  while (const char* m = FindSubstring(p, end, word)) {
    row += static_cast<uint32_t>(CountNames(p, m));
    matches[row] = 1;
    p = m + std::strlen(m) + 1;
    ++row;
  }
}

// A word without "/" lies within one component: a folder path holds it when its parent's path
// does or its own name does, so no path needs to be put together. The names are tested on the
// pool's threads; the parents' flags are then carried down in one pass.
void MatchComponents(const FileIndex& index, const std::vector<std::string>& words,
                     std::vector<std::vector<uint8_t>>& matches, WorkerPool& pool) {
  const DirectoryTable& dirs = index.Directories();
  const size_t rows = dirs.size();
  const unsigned parts = rows < 5000 ? 1 : pool.size();
  pool.Run(parts, [&](unsigned part) {
    for (size_t row = rows * part / parts; row < rows * (part + 1) / parts; ++row) {
      const auto r = static_cast<uint32_t>(row);
      const std::string component = dirs.IsTarget(r) ? LowerCase(dirs.Targets()[dirs.Entry(r)])
                                                     : std::string(index.LowerName(dirs.Entry(r)));
      for (size_t w = 0; w < words.size(); ++w)
        if (!matches[w].empty())
          matches[w][row] = FindSubstring(component.data(), component.data() + component.size(),
                                          words[w]) != nullptr;
    }
  });
  for (auto& m : matches) {
    if (m.empty()) continue;
    for (uint32_t row = 0; row < rows; ++row)
      if (!dirs.IsTarget(row) && m[dirs.Parent(row)]) m[row] = 1;
  }
}

// Per word, one flag per DirectoryTable row: the row's folder path contains the word.
std::vector<std::vector<uint8_t>> FolderMatches(const FileIndex& index,
                                                const std::vector<std::string>& words,
                                                WorkerPool& pool) {
  const size_t rows = index.Directories().size();
  std::vector<std::vector<uint8_t>> byComponent(words.size()),
      matches(words.size(), std::vector<uint8_t>(rows));
  for (size_t w = 0; w < words.size(); ++w) {
    if (words[w] == kFoldersWord || words[w].empty()) continue;
    if (words[w].find('/') == std::string::npos)
      byComponent[w].resize(rows);
    else
      MatchWholePaths(index, words[w], matches[w]);
  }
  MatchComponents(index, words, byComponent, pool);
  for (size_t w = 0; w < words.size(); ++w)
    if (!byComponent[w].empty()) matches[w] = std::move(byComponent[w]);
  return matches;
}

bool TestBit(const std::vector<uint64_t>& bits, size_t i) {
  return (bits[i / 64] >> (i % 64)) & 1;
}

// Parts of [0, n) cut at multiples of 64, so that parts never share a word of a bit set.
std::pair<size_t, size_t> AlignedPart(size_t n, unsigned part, unsigned parts) {
  const size_t words = (n + 63) / 64;
  return {std::min(n, words * part / parts * 64), std::min(n, words * (part + 1) / parts * 64)};
}

// Two or more words. The entries are tested in walk order, where their folder rows lie close
// together, and the survivors are then read off in newest-first order.
HitList SeveralWords(const FileIndex& index, const std::vector<std::string>& words,
                     WorkerPool& pool) {
  const size_t n = index.size();
  std::vector<std::vector<uint64_t>> nameBits;
  for (const auto& w : words)
    nameBits.push_back(w == kFoldersWord ? std::vector<uint64_t>() : NameMatchBits(index, w, pool));
  const auto folderMatches = FolderMatches(index, words, pool);

  const unsigned parts = n < 20000 ? 1 : pool.size();
  std::vector<uint64_t> matched((n + 63) / 64);
  pool.Run(parts, [&](unsigned part) {
    const auto [first, last] = AlignedPart(n, part, parts);
    for (size_t i = first; i < last; ++i) {
      const AList& e = index[i];
      bool all = true;
      for (size_t w = 0; w < words.size() && all; ++w)
        all = words[w] == kFoldersWord ? e.IsFolder()
                                       : TestBit(nameBits[w], i) || folderMatches[w][e.DirIndex];
      if (all) matched[i / 64] |= uint64_t{1} << (i % 64);
    }
  });

  const auto& order = index.NewestFirst();
  std::vector<HitList> found(parts);
  pool.Run(parts, [&](unsigned part) {
    for (size_t rank = n * part / parts; rank < n * (part + 1) / parts; ++rank)
      if (TestBit(matched, order[rank])) found[part].push_back(order[rank]);
  });
  HitList hits;
  for (const auto& f : found) hits.insert(hits.end(), f.begin(), f.end());
  return hits;
}

}  // namespace

std::vector<std::string> QueryWords(std::string_view text) {
  std::vector<std::string> words = SplitQueryWords(text);
  for (auto& w : words) w = LowerCase(w);
  return words;
}

HitList CollectHits(const FileIndex& index, const std::vector<std::string>& words,
                    WorkerPool& pool) {
  if (words.empty()) return index.NewestFirst();
  if (words.size() == 1) return OneWord(index, words.front(), pool);
  return SeveralWords(index, words, pool);
}

}  // namespace hopp
