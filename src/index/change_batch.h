#pragma once
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/string_hash.h"

namespace hopp {

// The names that changed on disk since the index was last brought up to date. A name is looked
// at again when the batch is applied, so the batch records where to look, not what happened:
// whatever the events were, the disk's state at that moment is what the index takes.
class ChangeBatch {
 public:
  enum class Check {
    Stat,   // size, time or attributes may differ; a folder keeps its contents
    Fresh,  // the name may stand for another file now (created, deleted, moved): walked anew
  };
  using Names = std::unordered_map<std::string, Check, TransparentStringHash, std::equal_to<>>;
  using Folders = std::unordered_map<std::string, Names, TransparentStringHash, std::equal_to<>>;

  // `folder` ends with "/"; Fresh outweighs Stat.
  void Add(std::string_view folder, std::string_view name, Check check);
  // The whole target is walked again (its watches overflowed, or the target itself moved).
  void RewalkTarget(size_t target) { rewalk_.insert(target); }
  // A folder renamed from one watched place to another (the two events of one cookie): its
  // indexed tree may be carried over rather than walked again. A later change of the name it
  // went to cancels that; so does a merge, which cannot tell which came last.
  struct Move {
    std::string fromFolder, fromName, toFolder, toName;  // folders end with "/"
  };
  void AddMove(Move move);
  void Merge(const ChangeBatch& other);

  bool empty() const { return folders_.empty() && rewalk_.empty(); }
  // Some name came, went or may stand for another file; else only sizes, times or attributes.
  bool ChangesNames() const { return freshNames_ || !rewalk_.empty(); }
  size_t NameCount() const { return names_; }
  const Folders& FoldersChanged() const { return folders_; }
  const std::set<size_t>& TargetsToRewalk() const { return rewalk_; }
  // By the path the folder went to.
  const std::unordered_map<std::string, Move>& Moves() const { return moves_; }

 private:
  Folders folders_;
  std::set<size_t> rewalk_;
  std::unordered_map<std::string, Move> moves_;
  size_t names_ = 0;
  bool freshNames_ = false;
};

}  // namespace hopp
