#include "search/query_service.h"

#include <algorithm>

#include "instance/local_socket.h"
#include "instance/query_frame.h"
#include "search/query.h"
#include "search/searcher.h"

namespace hopp {
namespace {

using Clock = std::chrono::steady_clock;

// Compares ownership, not addresses: the weak_ptr keeps its control block, so a new index built at
// a freed one's address is not mistaken for it. The expired() test rejects the initial empty
// state.
bool SameIndex(const std::weak_ptr<const FileIndex>& a, const std::shared_ptr<const FileIndex>& b) {
  return !a.owner_before(b) && !b.owner_before(a) && !a.expired();
}

}  // namespace

void PublishedIndex::Publish(std::shared_ptr<const FileIndex> index, uint64_t walkMs) {
  const std::lock_guard lock(mutex_);
  current_ = {std::move(index), walkMs};
}

PublishedIndex::Snapshot PublishedIndex::Current() const {
  const std::lock_guard lock(mutex_);
  return current_;
}

QueryService::QueryService(const PublishedIndex& published, const KindTable& kinds,
                           std::string settingsFile, QueryServiceLimits limits, unsigned threads)
    : published_(published),
      kinds_(kinds),
      settingsFile_(std::move(settingsFile)),
      limits_(limits),
      pool_(threads) {}

QueryService::~QueryService() {
  std::list<Client> clients;
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, so a concurrent Serve either has its client in the list before the
    // splice or sees the flag and starts no thread.
    stopping_ = true;
    clients.splice(clients.end(), clients_);
  }
  for (Client& client : clients) client.thread.join();  // without the lock they may take
}

size_t QueryService::Serving() const {
  const std::lock_guard lock(mutex_);
  return static_cast<size_t>(
      std::count_if(clients_.begin(), clients_.end(), [](const Client& c) { return !c.done; }));
}

// The caller holds mutex_. Joining under it is brief, because setting `done` is the last thing a
// client's thread does and it takes no lock afterwards.
void QueryService::ReapDone() {
  for (auto it = clients_.begin(); it != clients_.end();) {
    if (!it->done) {
      ++it;
      continue;
    }
    it->thread.join();
    it = clients_.erase(it);
  }
}

void QueryService::Serve(const HandoverFrame& frame, UniqueFd connection,
                         std::shared_ptr<void> slot) {
  const std::lock_guard lock(mutex_);
  ReapDone();
  if (stopping_) return;
  // The thread keeps a reference to this element; list nodes stay put when others are erased or
  // spliced into the destructor's list.
  Client& client = clients_.emplace_back();
  client.thread = std::thread(
      [this, frame, fd = std::make_shared<UniqueFd>(std::move(connection)), slot, &client] {
        try {
          Answer(frame, fd->Get());
        } catch (...) {
          // Out of memory or a record too large for a frame: the client sees the connection
          // close before the end, and the service goes on.
        }
        fd->Reset();
        client.done = true;
      });
}

bool QueryService::Send(int fd, const std::string& bytes) {
  // The deadline starts anew with each call, so a long answer is not limited as a whole.
  return SendWithin(fd, bytes, Clock::now() + limits_.stallTimeout, &stopping_) ==
         SocketWait::Ready;
}

uint64_t QueryService::FolderCount(const std::shared_ptr<const FileIndex>& index) {
  {
    const std::lock_guard lock(mutex_);
    if (SameIndex(countedIndex_, index)) return folderCount_;
  }
  const auto& entries = index->Entries();
  const auto folders = static_cast<uint64_t>(
      std::count_if(entries.begin(), entries.end(), [](const AList& e) { return e.IsFolder(); }));
  // Counting ran unlocked, so two queries may count at once; the later store wins, and a replaced
  // entry costs only a recount.
  const std::lock_guard lock(mutex_);
  countedIndex_ = index;
  folderCount_ = folders;
  return folders;
}

void QueryService::Answer(const HandoverFrame& frame, int fd) {
  const std::optional<QueryRequest> request = QueryRequestOf(frame);
  if (!request) return;
  // Another settings file may name other targets: that caller must walk its own.
  if (request->settingsFile != settingsFile_) {
    Send(fd, EncodeQueryDeclined(QueryDecline::OtherSettings));
    return;
  }
  const PublishedIndex::Snapshot snapshot = published_.Current();
  if (!snapshot.index) {
    Send(fd, EncodeQueryDeclined(QueryDecline::NoIndexYet));
    return;
  }
  const FileIndex& index = *snapshot.index;
  const auto start = Clock::now();
  const HitList hits = Searcher::Search(snapshot.index, request->text, pool_).hits;
  QueryTotals totals;
  totals.searchMicros = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
  totals.hits = hits.size();
  totals.entries = index.size();
  totals.folders = FolderCount(snapshot.index);
  totals.walkMs = snapshot.walkMs;
  totals.indexBytes = index.MemoryBytes() + kinds_.MemoryBytes();
  if (!request->countOnly && !StreamHits(index, hits, request->details, fd)) return;
  Send(fd, EncodeQueryEnd(totals));
}

namespace {

// Puts the folder `row` on the page unless it was sent before, after any of its parents that
// were not: each folder of an answer is sent once, as its name below its parent.
void SendFolder(const FileIndex& index, uint32_t row, std::vector<bool>& sent,
                std::vector<uint32_t>& chain, HitPageEncoder& page) {
  const DirectoryTable& dirs = index.Directories();
  chain.clear();
  // A sent row implies that its ancestors were sent, so the climb can stop there. With target 0,
  // folder 3 in it and 7 in 3, a hit in 7 sends 0, 3, 7; a later hit in 9, also in 3, sends only
  // 9.
  for (uint32_t r = row; !sent[r]; r = index.ParentRow(r)) {
    chain.push_back(r);
    sent[r] = true;
    if (dirs.IsTarget(r)) break;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const bool target = dirs.IsTarget(*it);
    FolderRecord folder{*it, target ? kNoFolder : index.ParentRow(*it), {}};
    folder.text =
        target ? std::string_view(dirs.Targets()[dirs.Entry(*it)]) : index.Name(dirs.Entry(*it));
    page.AddFolder(folder);
  }
}

}  // namespace

bool QueryService::StreamHits(const FileIndex& index, const std::vector<uint32_t>& hits,
                              bool details, int fd) {
  // One copy of the kind names per query, not a lock per hit.
  const std::vector<std::string> typeNames =
      details ? kinds_.TypeNames() : std::vector<std::string>();
  // Kept for the whole answer, not per page: later pages refer to folders sent in earlier ones.
  std::vector<bool> sent(index.Directories().size());
  std::vector<uint32_t> chain;
  HitPageEncoder page(details);
  for (const uint32_t entry : hits) {
    const AList& e = index[entry];
    SendFolder(index, e.DirIndex, sent, chain, page);
    HitRecord hit;
    hit.folder = e.DirIndex;
    hit.name = index.Name(entry);
    if (details) {
      hit.size = index.Size(entry);
      hit.timeNs = index.Time(entry);
      hit.attr = e.Attr();
      if (e.KindIndex < typeNames.size()) hit.typeName = typeNames[e.KindIndex];
    }
    page.AddHit(hit);
    // Checked after the hit is added, so a page can exceed pageBytes by one hit and its folders.
    if (page.Bytes() >= limits_.pageBytes && !Send(fd, page.TakeFrame())) return false;
  }
  return page.Records() == 0 || Send(fd, page.TakeFrame());
}

}  // namespace hopp
