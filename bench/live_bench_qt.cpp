// The live index under a burst: 10,000 creates, renames and deletes in a folder indexed beside
// TREE, timed from the burst's end to the first index that shows all of them; the UI thread's
// share of each update (the shown search redone over the new index); the live index's own
// bookkeeping per indexed entry; a folder tree renamed within the targets (carried over) and
// one moved in from outside them (walked), each timed until it is searchable. The peer is
// updatedb over the same folders: what a locate user waits for before a burst shows.
//   hopp-live-bench TREE [THREADS]
#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/cpu_count.h"
#include "index/live_index.h"
#include "index/rebuild.h"
#include "search/search_session.h"
#include "search/word_list.h"
#include "shell/mime_type_names_qt.h"
#include "shell/xdg_folders_qt.h"

namespace {

using Clock = std::chrono::steady_clock;
// As many renames as creates, so each created file is renamed once; the first 2000 of them are
// then deleted, which leaves 2000 names for the completeness check to count.
constexpr int kCreates = 4000, kRenames = 4000, kDeletes = 2000;  // 10,000 changes
constexpr int kMoveFolders = 100, kMoveFiles = 100;               // a tree of 10,000 files

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The window's thread: runs what the live index hands over, in order.
class UiQueue {
 public:
  // May be called from any thread; the live index's callbacks use it to hand work to the main
  // thread, which alone takes tasks out.
  void Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    ready_.notify_all();
  }
  // Waits up to `wait` for a task and runs it on the calling thread; false means none came in
  // time. With a wait of 0, a loop over it drains what is queued and stops at the first empty
  // look.
  bool RunOne(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, wait, [&] { return !tasks_.empty(); })) return false;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    // The lock is dropped before the task runs, so a task may post another one without deadlocking
    // on this non-recursive mutex, and a long task does not block posters.
    lock.unlock();
    task();
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

// Leaves an empty file, as the counts taken later go by name alone. A failed open is not reported.
void Touch(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
}

std::string Name(const std::string& folder, const char* stem, int i) {
  return folder + "/" + stem + std::to_string(i) + ".txt";
}

// Creates brstnew0 to brstnew3999, renames each to brstren with the same number, then deletes
// brstren0 to brstren1999. What must remain is no brstnew and the 2000 files brstren2000 to
// brstren3999.
void Burst(const std::string& folder) {
  for (int i = 0; i < kCreates; ++i) Touch(Name(folder, "brstnew", i));
  for (int i = 0; i < kRenames; ++i)
    std::rename(Name(folder, "brstnew", i).c_str(), Name(folder, "brstren", i).c_str());
  for (int i = 0; i < kDeletes; ++i) std::remove(Name(folder, "brstren", i).c_str());
}

// The file names repeat from folder to folder, brstmvfile0 to brstmvfile99 in each of 100 folders,
// so one tree adds 100 * 100 = 10,000 hits for brstmvfile.
void MakeMoveTree(const std::string& root) {
  std::filesystem::create_directory(root);
  for (int f = 0; f < kMoveFolders; ++f) {
    const std::string folder = root + "/brstmvdir" + std::to_string(f);
    std::filesystem::create_directory(folder);
    for (int i = 0; i < kMoveFiles; ++i) Touch(Name(folder, "brstmvfile", i));
  }
}

// Only the first root is passed to updatedb. With -l 0 the database needs no visibility check, so
// an ordinary user can build it in a private file. Any nonzero exit, a missing updatedb included,
// gives -1, which the report takes as no peer.
double UpdatedbMs(const std::vector<std::string>& roots, const std::string& db) {
  std::string command = "updatedb -l 0 -o '" + db + "' -U '" + roots[0] + "' 2>/dev/null";
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  return status == 0 ? Ms(Clock::now() - start) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: hopp-live-bench TREE [THREADS]\n");
    return 2;
  }
  const std::string tree = argv[1];
  // A thread count that is absent, zero, negative or not a number falls back to the usable CPUs.
  const unsigned threads =
      argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : hopp::UsableCpuCount();
  std::string burstTemplate = "/tmp/hopp-live-bench-XXXXXX";
  // mkdtemp writes the chosen name into the string's own buffer, so burstTemplate is the real path
  // only after this call.
  if (!mkdtemp(burstTemplate.data()) || !std::filesystem::is_directory(tree)) {
    std::fprintf(stderr, "hopp-live-bench: no tree at %s\n", tree.c_str());
    return 2;
  }
  const std::string burst = burstTemplate;

  hopp::MimeFileTypeNames typeNames;
  hopp::XdgSpecialFolders folders;
  hopp::KindTable kinds(typeNames);
  hopp::RebuildRequest request;
  // The burst folder is still empty during this first walk, so its later names can reach the
  // session only through the live index.
  request.dirList = {tree, burst};
  request.options.ScanMyDocument = request.options.ScanDeskTop = false;
  request.options.IgnoreSystem = false;
  request.threads = threads;
  const hopp::RebuildResult built = hopp::BuildIndex(request, kinds, folders);
  if (!built.error.empty()) {
    std::fprintf(stderr, "hopp-live-bench: %s\n", built.error.c_str());
    return 2;
  }

  UiQueue ui;
  hopp::WorkerPool pool(threads);
  hopp::SearchSession session(kinds, pool);
  hopp::WordList words;
  session.SetIndex(built.index);
  session.RunSearch("brstren", "brstren", words);  // the list shows the burst as it lands
  std::vector<double> stalls;
  // The zero time point means "not shown yet". Only the main thread reads or writes it, from
  // queued tasks and from the loops that wait for it, so it needs no lock.
  Clock::time_point shown{};
  std::mutex movedMutex;
  std::string movedName;  // while a move is timed: the tree's new name
  size_t movedFiles = 0;  // and the files of the moved trees the index then holds
  hopp::LiveIndex::Options options;
  options.threads = threads;
  // As the window does: the shown search is done again on the live index's thread, and the
  // window's thread only swaps the index and the hits in.
  const std::string query = "brstren";
  // A pool apart from the session's, as these searches run on the live index's thread while the
  // session's pool belongs to the main thread.
  hopp::WorkerPool livePool(threads);
  // Declared after everything its callbacks capture by reference, so it is destroyed first and no
  // callback can outlive the queue, the session or the pools.
  hopp::LiveIndex live(
      kinds, options, [&ui](std::function<void()> task) { ui.Post(std::move(task)); },
      [&](std::shared_ptr<hopp::FileIndex> index, uint64_t) {
        // Must be the query the session was given above, because these hits replace the session's
        // own without another search.
        hopp::SearchResult result = hopp::Searcher::Search(index, query, livePool);
        const auto count = [&](const std::string& word) {
          return hopp::CollectHits(*index, hopp::QueryWords(word), livePool).size();
        };
        std::string moving;
        size_t files = 0;
        {
          // The expectations are copied under the lock, which is released before the counting
          // searches so that the main thread is not kept waiting for them.
          std::lock_guard lock(movedMutex);
          moving = movedName;
          files = movedFiles;
        }
        // Decides whether this index shows all of the current step. During the burst that is 4000
        // - 2000 = 2000 hits and no old name left. During a move it is the new folder name once,
        // the source name gone, and every moved file: 10,000 after the first move, 20,000 after
        // the second. The counts are exact, so TREE must not add hits of its own.
        const bool complete =
            moving.empty()
                ? result.hits.size() == static_cast<size_t>(kRenames - kDeletes) &&
                      count("brstnew") == 0
                : count(moving) == 1 && count("brstmvsrc") == 0 && count("brstmvfile") == files;
        // Index and hits travel together, so the session cannot pair new hits with an old index.
        // The lambda is mutable because both are moved on again when it runs.
        ui.Post([&, index = std::move(index), result = std::move(result), complete]() mutable {
          // Taken before the swap: this reference keeps the outgoing index alive through
          // UpdateIndex and is then given to the live index, so that the main thread is not left
          // holding it.
          std::shared_ptr<const hopp::FileIndex> previous = session.SharedIndex();
          const auto start = Clock::now();
          session.UpdateIndex(std::move(index), std::move(result));
          live.Retire(std::move(previous));
          stalls.push_back(Ms(Clock::now() - start));
          if (complete) shown = Clock::now();
        });
      },
      [](const hopp::WatchStatus&) {});
  const auto watchStart = Clock::now();
  // The live index starts from the same index the session shows and from the rules of the plan
  // that built it, together with the time that walk began.
  hopp::LiveRules rules = hopp::RulesOfPlan(built.plan, request.options, threads);
  rules.walkStarted = built.WalkStartTime;
  live.SetBase(built.index, std::move(rules), 1);
  live.Sync();
  const double watchMs = Ms(Clock::now() - watchStart);
  // Updates left over from the setup are run and their times dropped, so they do not count as
  // stalls of the burst.
  while (ui.RunOne(std::chrono::milliseconds(0))) {
  }
  stalls.clear();

  const auto burstStart = Clock::now();
  std::thread writer(Burst, burst);
  writer.join();
  const auto burstEnd = Clock::now();
  // Updates posted during the burst are run only from here on, as join held this thread. The loop
  // ends with the first complete index or after 30 seconds, and in the latter case the latency
  // becomes -1.
  while (shown == Clock::time_point{} && Clock::now() - burstEnd < std::chrono::seconds(30))
    ui.RunOne(std::chrono::milliseconds(50));
  const hopp::WatchStatus status = live.Status();
  const double latencyMs = shown == Clock::time_point{} ? -1 : Ms(shown - burstEnd);
  const double maxStall = stalls.empty() ? 0 : *std::max_element(stalls.begin(), stalls.end());
  const double perEntry =
      static_cast<double>(status.bookkeepingBytes) / static_cast<double>(session.Index().size());
  // Run after the burst has been timed, so that its disk traffic cannot slow the live index's
  // figure.
  const double updatedbMs = UpdatedbMs({tree}, burst + "/locate.db");

  // Times one rename until the index shows its result; -1 if the rename fails or nothing complete
  // appears within 30 seconds. The source tree must already exist.
  const auto timeMove = [&](const std::string& from, const std::string& to) {
    // Earlier updates are run off before the expectations change, so the rename starts with an
    // empty queue.
    live.Sync();
    while (ui.RunOne(std::chrono::milliseconds(0))) {
    }
    {
      std::lock_guard lock(movedMutex);
      movedName = std::filesystem::path(to).filename();
      // Adds up over calls, since the first tree stays in the burst folder: the second move must
      // find 20,000 files.
      movedFiles += size_t{kMoveFolders} * kMoveFiles;
    }
    // Cleared after the drain, because a drained task may have set it; a stale value would end the
    // wait below at once.
    shown = {};
    const auto start = Clock::now();
    if (std::rename(from.c_str(), to.c_str()) != 0) return -1.0;
    while (shown == Clock::time_point{} && Clock::now() - start < std::chrono::seconds(30))
      ui.RunOne(std::chrono::milliseconds(50));
    return shown == Clock::time_point{} ? -1.0 : Ms(shown - start);
  };
  // Built inside the watched folder, so its files can be indexed before the rename; the second
  // tree is built outside it and is new to the index when it arrives.
  MakeMoveTree(burst + "/brstmvsrc");
  const double carriedMs = timeMove(burst + "/brstmvsrc", burst + "/brstmvcarried");
  std::string outside = "/tmp/hopp-live-bench-out-XXXXXX";
  double walkedMs = -1;
  if (mkdtemp(outside.data())) {
    MakeMoveTree(outside + "/brstmvsrc");
    walkedMs = timeMove(outside + "/brstmvsrc", burst + "/brstmvwalked");
  }

  std::printf("live index, %zu entries, %u thread%s, %zu of %zu folders watched (%.0f ms)\n",
              session.Index().size(), threads, threads == 1 ? "" : "s", status.watched,
              status.folders, watchMs);
  std::printf("| figure | hopp | updatedb | ratio | goal |\n|---|---|---|---|---|\n");
  std::printf(
      "| burst of 10,000 (%.0f ms) to the last one searchable | %.0f ms | %.0f ms | %.2f "
      "| <= 1000 ms, %s |\n",
      Ms(burstEnd - burstStart), latencyMs, updatedbMs,
      updatedbMs > 0 ? latencyMs / updatedbMs : 0.0,
      latencyMs >= 0 && latencyMs <= 1000 ? "met" : "MISSED");
  std::printf("| UI thread per update (%zu updates), longest | %.1f ms | | | < 16 ms, %s |\n",
              stalls.size(), maxStall, maxStall < 16 ? "met" : "MISSED");
  std::printf("| bookkeeping per indexed entry | %.2f B | | | <= 16 B, %s |\n", perEntry,
              perEntry <= 16 ? "met" : "MISSED");
  std::printf(
      "| a folder of 10,000 files renamed within the targets, to searchable | %.0f ms "
      "| | | carried over |\n",
      carriedMs);
  std::printf(
      "| a folder of 10,000 files moved in from outside, to searchable | %.0f ms "
      "| | | walked |\n",
      walkedMs);
  // The error_code overloads do not throw, so a failed cleanup cannot spoil a finished report. The
  // exit code is 0 even when a goal is missed.
  std::error_code ec;
  std::filesystem::remove_all(burst, ec);
  std::filesystem::remove_all(outside, ec);
  return 0;
}
