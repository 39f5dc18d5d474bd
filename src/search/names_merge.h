#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "index/file_index.h"
#include "search/word_list.h"

namespace hopp {

// "Add All File Names": every name of an index merged into a word list on a thread of its own.
// The list stays in use on its owner's thread meanwhile; what changes it there is replayed onto
// the merged list before that takes its place. Made, used and destroyed on the owner's thread.
class NamesMerge {
 public:
  // Hands a task to the owner's thread; called on the merge's thread.
  using Post = std::function<void(std::function<void()>)>;

  // Starts merging the names of `index` into `words`, which must outlive this job. Once the
  // merged list is in place (in a task given to `post`), `done` runs. `locale` is the collation
  // of `words`: the environment's when none is given.
  NamesMerge(WordList& words, std::shared_ptr<const FileIndex> index, Post post,
             std::function<void()> done, std::optional<std::string> locale = std::nullopt);
  // Stops the merge and waits for its thread: nothing is delivered after.
  ~NamesMerge();
  NamesMerge(const NamesMerge&) = delete;
  NamesMerge& operator=(const NamesMerge&) = delete;

  // The merged list is in place.
  bool Delivered() const;

 private:
  struct Shared;
  static void Run(const std::shared_ptr<Shared>& shared,
                  std::shared_ptr<const std::vector<std::string>> snapshot,
                  std::shared_ptr<const FileIndex> index, const Post& post,
                  const std::optional<std::string>& locale);

  const std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace hopp
