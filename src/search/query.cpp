#include "search/query.h"

#include <algorithm>

#include "search/name_scan.h"
#include "shell/shell_strings.h"
#include "shell/text_case.h"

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

// One bit per DirectoryTable row: the row's lowered folder path contains the word. Rows come
// after their parents, so each path is its parent's plus one name.
std::vector<std::vector<bool>> FolderMatches(const FileIndex& index,
                                             const std::vector<std::string>& words) {
  const DirectoryTable& dirs = index.Directories();
  std::vector<std::vector<bool>> matches(words.size(), std::vector<bool>(dirs.size()));
  std::vector<std::string> paths(dirs.size());
  for (uint32_t row = 0; row < dirs.size(); ++row) {
    if (dirs.IsTarget(row)) {
      paths[row] = LowerCase(dirs.Targets()[dirs.Entry(row)]);
    } else {
      paths[row] = paths[dirs.Parent(row)];
      paths[row].append(index.LowerName(dirs.Entry(row)));
      paths[row].push_back('/');
    }
    for (size_t w = 0; w < words.size(); ++w)
      matches[w][row] = words[w] != kFoldersWord && paths[row].find(words[w]) != std::string::npos;
  }
  return matches;
}

HitList SeveralWords(const FileIndex& index, const std::vector<std::string>& words,
                     WorkerPool& pool) {
  std::vector<std::vector<uint64_t>> nameBits;
  for (const auto& w : words)
    nameBits.push_back(w == kFoldersWord ? std::vector<uint64_t>() : NameMatchBits(index, w, pool));
  const auto folderMatches = FolderMatches(index, words);

  const auto& order = index.NewestFirst();
  const unsigned parts = index.size() < 20000 ? 1 : pool.size();
  std::vector<HitList> found(parts);
  pool.Run(parts, [&](unsigned part) {
    const size_t first = index.size() * part / parts, last = index.size() * (part + 1) / parts;
    for (size_t rank = first; rank < last; ++rank) {
      const AList& e = index[order[rank]];
      bool all = true;
      for (size_t w = 0; w < words.size() && all; ++w) {
        if (words[w] == kFoldersWord)
          all = e.IsFolder();
        else
          all = ((nameBits[w][rank / 64] >> (rank % 64)) & 1) || folderMatches[w][e.DirIndex];
      }
      if (all) found[part].push_back(order[rank]);
    }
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
