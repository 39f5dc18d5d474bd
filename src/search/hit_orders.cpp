#include "search/hit_orders.h"

#include <algorithm>
#include <string>

#include "index/parallel_sort.h"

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

int CompareByName(const FileIndex& index, uint32_t a, uint32_t b) {
  return CompareTexts(index.LowerName(a), index.LowerName(b));
}

int CompareByPath(const FileIndex& index, uint32_t a, uint32_t b) {
  const std::string fa = index.LowerFolderPath(index[a].DirIndex);
  const std::string fb = index.LowerFolderPath(index[b].DirIndex);
  return CompareTwoPart({fa, index.LowerName(a)}, {fb, index.LowerName(b)});
}

int CompareByTime(const FileIndex& index, uint32_t a, uint32_t b) {
  return Sign(index[b].Time, index[a].Time);
}

int CompareBySize(const FileIndex& index, uint32_t a, uint32_t b) {
  return Sign(index[b].Size, index[a].Size);
}

int CompareByKind(const FileIndex& index, const KindTable& kinds, uint32_t a, uint32_t b) {
  return CompareTexts(kinds.TypeName(index[b].KindIndex), kinds.TypeName(index[a].KindIndex));
}

std::vector<uint32_t> HitOrders::Build(HitOrder order) {
  const FileIndex& index = *index_;
  std::vector<uint32_t> perm = index.NewestFirst();
  switch (order) {
    case HitOrder::Time:
      break;
    case HitOrder::Name:
      ParallelSort(
          perm, [&](uint32_t a, uint32_t b) { return CompareByName(index, a, b) < 0; }, pool_);
      break;
    case HitOrder::Size:
      ParallelSort(
          perm, [&](uint32_t a, uint32_t b) { return index[a].Size > index[b].Size; }, pool_);
      break;
    case HitOrder::Kind: {
      // Rank the few kinds once; entries then compare by a number.
      std::vector<uint32_t> kindRows(kinds_.size());
      for (uint32_t i = 0; i < kindRows.size(); ++i) kindRows[i] = i;
      std::sort(kindRows.begin(), kindRows.end(), [&](uint32_t a, uint32_t b) {
        return CompareTexts(kinds_.TypeName(b), kinds_.TypeName(a)) < 0;
      });
      std::vector<uint32_t> kindRank(kindRows.size());
      for (uint32_t i = 0; i < kindRows.size(); ++i) kindRank[kindRows[i]] = i;
      ParallelSort(
          perm,
          [&](uint32_t a, uint32_t b) {
            return kindRank[index[a].KindIndex] < kindRank[index[b].KindIndex];
          },
          pool_);
      break;
    }
    case HitOrder::Path: {
      std::vector<std::string> folders(index.Directories().size());
      for (uint32_t row = 0; row < folders.size(); ++row) folders[row] = index.LowerFolderPath(row);
      ParallelSort(
          perm,
          [&](uint32_t a, uint32_t b) {
            return CompareTwoPart({folders[index[a].DirIndex], index.LowerName(a)},
                                  {folders[index[b].DirIndex], index.LowerName(b)}) < 0;
          },
          pool_);
      break;
    }
  }
  return perm;
}

const std::vector<uint32_t>& HitOrders::Permutation(HitOrder order) {
  const auto i = static_cast<size_t>(order);
  std::call_once(built_[i], [&] { permutations_[i] = Build(order); });
  return permutations_[i];
}

void HitOrders::SortHits(HitList& hits, HitOrder order, bool reversed) {
  const std::vector<uint32_t>& perm = Permutation(order);
  std::vector<uint64_t> wanted((index_->size() + 63) / 64);
  for (uint32_t e : hits) wanted[e / 64] |= uint64_t{1} << (e % 64);
  const auto isWanted = [&](uint32_t e) { return (wanted[e / 64] >> (e % 64)) & 1; };
  size_t out = 0;
  if (reversed) {
    for (auto it = perm.rbegin(); it != perm.rend(); ++it)
      if (isWanted(*it)) hits[out++] = *it;
  } else {
    for (uint32_t e : perm)
      if (isWanted(e)) hits[out++] = e;
  }
}

}  // namespace hopp
