#include "search/hit_orders.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "base/parallel_sort.h"
#include "base/text_case.h"

namespace hopp {
namespace {

unsigned char SortKey(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? c - 32 : c;
}

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// A text made of two parts, compared as if they were one: a folder path and a name.
struct TwoPart {
  std::string_view head, tail;
  size_t size() const { return head.size() + tail.size(); }
  unsigned char at(size_t i) const {
    return static_cast<unsigned char>(i < head.size() ? head[i] : tail[i - head.size()]);
  }
};

int CompareTwoPart(const TwoPart& a, const TwoPart& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = SortKey(a.at(i)), y = SortKey(b.at(i));
    if (x != y) return x < y ? -1 : 1;
  }
  return Sign(a.size(), b.size());
}

}  // namespace

int CompareTexts(std::string_view a, std::string_view b) {
  return CompareTwoPart({a, {}}, {b, {}});
}

// CompareTexts folds A-Z, so the scanned spellings compare as the lowered names do.
int CompareByName(const FileIndex& index, uint32_t a, uint32_t b) {
  return CompareTexts(index.ScanName(a), index.ScanName(b));
}

int CompareByPath(const FileIndex& index, uint32_t a, uint32_t b) {
  const std::string fa = index.LowerFolderPath(index[a].DirIndex);
  const std::string fb = index.LowerFolderPath(index[b].DirIndex);
  return CompareTwoPart({fa, index.ScanName(a)}, {fb, index.ScanName(b)});
}

int CompareByTime(const FileIndex& index, uint32_t a, uint32_t b) {
  return Sign(index.Time(b), index.Time(a));
}

int CompareBySize(const FileIndex& index, uint32_t a, uint32_t b) {
  return Sign(index.Size(b), index.Size(a));
}

int CompareByKind(const FileIndex& index, const KindTable& kinds, uint32_t a, uint32_t b) {
  return CompareTexts(kinds.TypeName(index[b].KindIndex), kinds.TypeName(index[a].KindIndex));
}

namespace {

// A slot's scanned spelling ends at its NUL or at the separator before its on-disk spelling.
bool EndsName(char c) {
  return c == '\0' || c == FileIndex::kSpellingSeparator;
}

// CompareTexts on two slots of the search arena, without measuring them first.
int CompareSlots(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const bool endA = EndsName(*a), endB = EndsName(*b);
    if (endA || endB) return endA == endB ? 0 : (endA ? -1 : 1);
    const unsigned char x = SortKey(static_cast<unsigned char>(*a)),
                        y = SortKey(static_cast<unsigned char>(*b));
    if (x != y) return x < y ? -1 : 1;
  }
}

// The scanned spelling of a slot.
std::string_view NameAt(const char* slot) {
  size_t length = 0;
  while (!EndsName(slot[length])) ++length;
  return {slot, length};
}

// The sort keys of a name's first eight bytes, most significant first; a shorter name is padded
// with zeros, below every key, so that it goes first.
uint64_t SortPrefix(const char* slot) {
  uint64_t prefix = 0;
  int i = 0;
  for (; i < 8 && !EndsName(slot[i]); ++i)
    prefix = (prefix << 8) | SortKey(static_cast<unsigned char>(slot[i]));
  return prefix << (8 * (8 - i));
}

// The same for a folder path's remainder followed by a slot's name.
uint64_t SortPrefix(std::string_view head, const char* slot) {
  uint64_t prefix = 0;
  int i = 0;
  for (; i < 8 && static_cast<size_t>(i) < head.size(); ++i)
    prefix = (prefix << 8) | SortKey(static_cast<unsigned char>(head[static_cast<size_t>(i)]));
  for (; i < 8 && !EndsName(*slot); ++i, ++slot)
    prefix = (prefix << 8) | SortKey(static_cast<unsigned char>(*slot));
  return prefix << (8 * (8 - i));
}

// The DirectoryTable rows ranked by their lowered paths; equal paths (Docs and docs) share a
// rank. The paths that start with a given path follow it directly in that order, so whether
// one folder's path starts another's is a range test.
class FolderOrder {
 public:
  FolderOrder(const FileIndex& index, WorkerPool& pool) {
    const DirectoryTable& dirs = index.Directories();
    const auto rows = static_cast<uint32_t>(dirs.size());
    paths_.resize(rows);
    // Rows come after their parents: each path is its parent's and one lowered name.
    for (uint32_t row = 0; row < rows; ++row) {
      if (dirs.IsTarget(row)) {
        paths_[row] = LowerCase(dirs.Targets()[dirs.Entry(row)]);
      } else {
        const std::string& parent = paths_[index.ParentRow(row)];
        paths_[row].reserve(parent.size() + index.ScanName(dirs.Entry(row)).size() + 1);
        paths_[row].append(parent);
        index.AppendLowerName(paths_[row], dirs.Entry(row));
        paths_[row].push_back('/');
      }
    }
    std::vector<uint32_t> sorted(rows);
    for (uint32_t row = 0; row < rows; ++row) sorted[row] = row;
    ParallelSort(
        sorted, [&](uint32_t a, uint32_t b) { return CompareTexts(paths_[a], paths_[b]) < 0; },
        pool);
    rank_.resize(rows);
    std::vector<uint32_t> first;  // a row of each rank
    for (uint32_t i = 0; i < rows; ++i) {
      if (i == 0 || paths_[sorted[i - 1]] != paths_[sorted[i]]) first.push_back(sorted[i]);
      rank_[sorted[i]] = static_cast<uint32_t>(first.size() - 1);
    }
    // Each rank's block: the ranks whose paths start with its path.
    blockEnd_.resize(first.size());
    std::vector<uint32_t> open;
    for (uint32_t r = 0; r <= first.size(); ++r) {
      while (!open.empty() &&
             (r == first.size() || !paths_[first[r]].starts_with(paths_[first[open.back()]]))) {
        blockEnd_[open.back()] = r;
        open.pop_back();
      }
      if (r < first.size()) open.push_back(r);
    }
  }
  const std::string& Path(uint32_t row) const { return paths_[row]; }
  uint32_t Rank(uint32_t row) const { return rank_[row]; }
  // The lowered path of row `outer` starts that of row `inner` (and is not equal to it).
  bool Starts(uint32_t outer, uint32_t inner) const {
    const uint32_t a = rank_[outer], b = rank_[inner];
    return b > a && b < blockEnd_[a];
  }

 private:
  std::vector<std::string> paths_;
  std::vector<uint32_t> rank_, blockEnd_;
};

// Sorts the entries, newest first among equals, by a key that is gathered once per entry so
// that the comparisons read one contiguous array instead of the entries. keyOf(e, entry, offset)
// gets the entry, its number and its slot's offset in the arena.
template <typename Key, typename KeyOf, typename Less>
std::vector<uint32_t> SortedByKey(const FileIndex& index, KeyOf keyOf, Less less,
                                  WorkerPool& pool) {
  const size_t n = index.size();
  std::vector<std::pair<Key, uint32_t>> keyed(n);
  const unsigned parts = n < 50000 ? 1 : pool.size();
  pool.Run(parts, [&](unsigned part) {
    const auto first = static_cast<uint32_t>(n * part / parts);
    const auto last = static_cast<uint32_t>(n * (part + 1) / parts);
    // Entries and slots both lie in rank order: one offset look-up, then the slots one by one.
    uint32_t offset = index.RankOffset(first);
    for (uint32_t k = first; k < last; ++k) {
      keyed[k] = {keyOf(index[k], k, offset), k};
      offset = index.NextSlot(offset);
    }
  });
  ParallelSort(
      keyed, [&](const auto& a, const auto& b) { return less(a.first, b.first); }, pool);
  std::vector<uint32_t> perm(keyed.size());
  for (size_t k = 0; k < keyed.size(); ++k) perm[k] = keyed[k].second;
  return perm;
}

}  // namespace

std::vector<uint32_t> HitOrders::Build(HitOrder order, WorkerPool& pool) const {
  const FileIndex& index = *index_;
  const char* arena = index.SearchArena().data();
  switch (order) {
    case HitOrder::Time:
      break;  // entries are numbered newest first
    case HitOrder::Name: {
      // The first eight sort keys of a name, as one number, settle most comparisons.
      struct NameKey {
        uint64_t prefix;
        uint32_t offset;
      };
      return SortedByKey<NameKey>(
          index,
          [arena](const AList&, uint32_t, uint32_t offset) {
            return NameKey{SortPrefix(arena + offset), offset};
          },
          [arena](const NameKey& a, const NameKey& b) {
            if (a.prefix != b.prefix) return a.prefix < b.prefix;
            return CompareSlots(arena + a.offset, arena + b.offset) < 0;
          },
          pool);
    }
    case HitOrder::Size:
      return SortedByKey<int64_t>(
          index, [&index](const AList&, uint32_t entry, uint32_t) { return index.Size(entry); },
          [](int64_t a, int64_t b) { return a > b; }, pool);
    case HitOrder::Kind: {
      // Rank the few kinds once; entries then compare by a number.
      const std::vector<std::string> names = kinds_.TypeNames();
      std::vector<uint32_t> kindRows(names.size());
      for (uint32_t i = 0; i < kindRows.size(); ++i) kindRows[i] = i;
      std::sort(kindRows.begin(), kindRows.end(),
                [&](uint32_t a, uint32_t b) { return CompareTexts(names[b], names[a]) < 0; });
      std::vector<uint32_t> kindRank(kindRows.size());
      for (uint32_t i = 0; i < kindRows.size(); ++i) kindRank[kindRows[i]] = i;
      return SortedByKey<uint32_t>(
          index, [&](const AList& e, uint32_t, uint32_t) { return kindRank[e.KindIndex]; },
          std::less<uint32_t>(), pool);
    }
    case HitOrder::Path: {
      const FolderOrder folders(index, pool);
      struct PathKey {
        uint32_t row;
        uint32_t offset;
        uint64_t prefix;  // of the name, as for the Name order
      };
      const auto less = [&](const PathKey& a, const PathKey& b) {
        if (a.row == b.row || folders.Rank(a.row) == folders.Rank(b.row)) {
          if (a.prefix != b.prefix) return a.prefix < b.prefix;
          return CompareSlots(arena + a.offset, arena + b.offset) < 0;
        }
        // Where one folder's path starts the other's, the name of the outer one's entry takes
        // part; the common start of the two paths decides nothing.
        if (folders.Starts(a.row, b.row)) {
          const std::string_view rest =
              std::string_view(folders.Path(b.row)).substr(folders.Path(a.row).size());
          const uint64_t restPrefix = SortPrefix(rest, arena + b.offset);
          if (a.prefix != restPrefix) return a.prefix < restPrefix;
          return CompareTwoPart({{}, NameAt(arena + a.offset)}, {rest, NameAt(arena + b.offset)}) <
                 0;
        }
        if (folders.Starts(b.row, a.row)) {
          const std::string_view rest =
              std::string_view(folders.Path(a.row)).substr(folders.Path(b.row).size());
          const uint64_t restPrefix = SortPrefix(rest, arena + a.offset);
          if (restPrefix != b.prefix) return restPrefix < b.prefix;
          return CompareTwoPart({rest, NameAt(arena + a.offset)}, {{}, NameAt(arena + b.offset)}) <
                 0;
        }
        return folders.Rank(a.row) < folders.Rank(b.row);
      };
      return SortedByKey<PathKey>(
          index,
          [arena](const AList& e, uint32_t, uint32_t offset) {
            return PathKey{e.DirIndex, offset, SortPrefix(arena + offset)};
          },
          less, pool);
    }
  }
  std::vector<uint32_t> identity(index.size());
  std::iota(identity.begin(), identity.end(), 0u);
  return identity;
}

HitOrders::HitOrders(std::shared_ptr<const FileIndex> index, const HitOrders& before)
    : index_(std::move(index)), kinds_(before.kinds_) {
  std::lock_guard lock(before.mutex_);
  for (HitOrder order : {HitOrder::Size, HitOrder::Kind})
    permutations_[static_cast<size_t>(order)] = before.permutations_[static_cast<size_t>(order)];
}

const std::vector<uint32_t>* HitOrders::Built(HitOrder order) const {
  std::lock_guard lock(mutex_);
  return permutations_[static_cast<size_t>(order)].get();
}

const std::vector<uint32_t>& HitOrders::Permutation(HitOrder order, WorkerPool& pool) {
  if (const auto* built = Built(order)) return *built;
  // Built outside the lock, so that readers of other orders never wait; when two threads build
  // the same order at once, the first one kept wins and both are equal anyway.
  auto permutation = std::make_shared<const std::vector<uint32_t>>(Build(order, pool));
  std::lock_guard lock(mutex_);
  auto& slot = permutations_[static_cast<size_t>(order)];
  if (!slot) slot = std::move(permutation);
  return *slot;
}

void HitOrders::BuildAll(WorkerPool& pool) {
  for (HitOrder order : {HitOrder::Size, HitOrder::Kind, HitOrder::Name, HitOrder::Path})
    Permutation(order, pool);
}

void HitOrders::SortHits(HitList& hits, HitOrder order, bool reversed, WorkerPool& pool) {
  std::vector<uint64_t> wanted((index_->size() + 63) / 64);
  for (uint32_t e : hits) wanted[e / 64] |= uint64_t{1} << (e % 64);
  size_t out = 0;
  if (order == HitOrder::Time) {
    // Entries are numbered newest first: the set bits in order are the sorted hits.
    for (size_t w = 0; w < wanted.size(); ++w)
      for (uint64_t bits = wanted[w]; bits != 0; bits &= bits - 1)
        hits[out++] = static_cast<uint32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
    if (reversed) std::reverse(hits.begin(), hits.end());
    return;
  }
  const std::vector<uint32_t>& perm = Permutation(order, pool);
  const auto isWanted = [&](uint32_t e) { return (wanted[e / 64] >> (e % 64)) & 1; };
  if (reversed) {
    for (auto it = perm.rbegin(); it != perm.rend(); ++it)
      if (isWanted(*it)) hits[out++] = *it;
  } else {
    for (uint32_t e : perm)
      if (isWanted(e)) hits[out++] = e;
  }
}

}  // namespace hopp
