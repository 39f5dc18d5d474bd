#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "instance/instance_location.h"
#include "instance/query_frame.h"

namespace hopp {

struct QueryAnswer {
  enum class Outcome {
    Answered,  // every page and the totals came
    NoCopy,    // nobody listens, or the listener is another user's: nothing was sent
    Declined,  // the copy cannot answer this one (`decline` says why)
    Broken,    // the answer stopped early: closed, malformed or too slow
  };
  Outcome outcome = Outcome::NoCopy;
  QueryTotals totals;                               // when Answered
  QueryDecline decline = QueryDecline::NoIndexYet;  // when Declined
  uint64_t pagesSeen = 0;  // pages handed to the caller before the end or the break
};

// One page of hits as it arrived; every hit's folder is in `folders`.
using PageHandler =
    std::function<void(const std::vector<HitRecord>& hits, const FolderPaths& folders)>;

// Asks the copy listening at `location` for the hits of `request` and hands each page to
// `onPage` as it arrives, so that nothing but one page (and the folder paths) is held here
// either. One connection attempt: a copy that runs is listening. `idleWithin` bounds each
// wait for the next frame.
QueryAnswer AskRunningCopy(const InstanceLocation& location, const QueryRequest& request,
                           const PageHandler& onPage,
                           std::chrono::milliseconds idleWithin = std::chrono::seconds(30));

}  // namespace hopp
