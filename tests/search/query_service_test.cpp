/*
 * A query service behind an instance server is started in a temporary folder and asked over its
 * local socket. Most tests publish an index, start serving, ask, and compare what arrives with a
 * direct search of the same index. Publishing may come before or after the start, because the
 * service looks at the published index when a query comes in. The raw connections further down
 * replace the client where a test needs a peer that stops reading or belongs to another user.
 */
#include "search/query_service.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <future>

#include "index/index_assembler.h"
#include "instance/instance_test_child.h"
#include "instance/local_socket.h"
#include "instance/query_client.h"
#include "instance/query_frame.h"
#include "instance/single_instance.h"
#include "search/query.h"
#include "support/fake_services.h"
#include "support/synthetic_tree.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using namespace std::chrono_literals;
using Outcome = QueryAnswer::Outcome;

// A hit as hopp-find prints it, owned.
struct Row {
  std::string path;
  int64_t size, timeNs;
  uint32_t attr;
  std::string typeName;
  bool operator==(const Row&) const = default;
};

struct Collected {
  QueryAnswer answer;
  std::vector<Row> rows;
  size_t pages = 0;
};

// Entries refer to their type by its place in `kinds`, so the type names must later be read from
// the same table that is passed here.
std::shared_ptr<const FileIndex> SyntheticIndex(KindTable& kinds, size_t entries) {
  WorkerPool pool(2);
  WalkedTree walked = test::SyntheticWalk(entries);
  return std::make_shared<FileIndex>(IndexAssembler(walked, kinds, pool).Assemble({"/t"}));
}

// Given both to the service and to the requests made by Query(). A request that names another path
// is declined with OtherSettings.
constexpr const char* kSettings = "/home/me/.config/hopp/hoppKt.ini";

// A request of a client that indexes by the running copy's settings file.
QueryRequest Query(std::string text, bool countOnly = false, bool details = false) {
  return {std::move(text), countOnly, details, kSettings};
}

// The real server and service over a real index, in a private temporary folder.
class QueryServiceTest : public testing::Test {
 protected:
  // The service has to exist before the server starts, because the server's callback uses service_
  // for each query connection. Pages of 512 bytes are small enough that a few thousand hits arrive
  // in many pieces.
  void StartServing(QueryServiceLimits limits = {.pageBytes = 512}) {
    service_ = std::make_unique<QueryService>(published_, kinds_, kSettings, limits, 2);
    server_ = InstanceServer::TryClaim(location_);
    server_->Start([](std::string, HandoverReply) {}, {}, {},
                   [this](HandoverFrame frame, UniqueFd connection, std::shared_ptr<void> slot) {
                     service_->Serve(frame, std::move(connection), std::move(slot));
                   });
  }
  void TearDown() override {
    server_.reset();  // the listener first: it hands connections to the service
    service_.reset();
  }

  // Rows are gathered in the order of arrival, across page borders. onPage gets the page's number
  // counted from 0, since the count goes up only after it returns, and a callback that waits there
  // keeps the client from reading on.
  Collected Ask(const QueryRequest& request, const std::function<void(size_t page)>& onPage = {}) {
    Collected got;
    got.answer = AskRunningCopy(
        location_, request, [&](const std::vector<HitRecord>& hits, const FolderPaths& folders) {
          // Folder and name are joined with nothing between them, so the result equals FullPath
          // only because the folder's path ends in its own slash.
          for (const HitRecord& h : hits)
            got.rows.push_back({*folders.Path(h.folder) + std::string(h.name), h.size, h.timeNs,
                                h.attr, std::string(h.typeName)});
          if (onPage) onPage(got.pages);
          ++got.pages;
        });
    return got;
  }

  // The same search without the service, in the same order. Without details the size, time,
  // attributes and type are zero or empty, so comparing whole rows also shows that the service
  // left them out.
  std::vector<Row> Expected(const FileIndex& index, std::string_view query, bool details) {
    WorkerPool pool(1);
    std::vector<Row> rows;
    for (const uint32_t e : CollectHits(index, QueryWords(query), pool)) {
      const AList& entry = index[e];
      rows.push_back(details ? Row{index.FullPath(e), index.Size(e), index.Time(e), entry.Attr(),
                                   kinds_.TypeName(entry.KindIndex)}
                             : Row{index.FullPath(e), 0, 0, 0, ""});
    }
    return rows;
  }

  test::TempTree tree_;
  InstanceLocation location_ = InstanceLocationIn(tree_.root());
  test::RecordingTypeNames typeNames_;
  KindTable kinds_{typeNames_};
  PublishedIndex published_;
  std::unique_ptr<QueryService> service_;
  std::unique_ptr<InstanceServer> server_;
};

// The steps build on each other: with no server there is no copy to ask, then a server without an
// index declines, then an index is there but the settings differ. The last request shows that a
// declined query does not keep the next one from being answered.
TEST_F(QueryServiceTest, NoCopyNoIndexYetOrOtherSettingsLeaveTheQueryToTheCaller) {
  EXPECT_EQ(Ask(Query("report")).answer.outcome, Outcome::NoCopy);
  StartServing();
  const Collected early = Ask(Query("report"));
  EXPECT_EQ(early.answer.outcome, Outcome::Declined);
  EXPECT_EQ(early.answer.decline, QueryDecline::NoIndexYet);
  published_.Publish(SyntheticIndex(kinds_, 100), 1);
  const Collected other = Ask({"report", false, false, "/elsewhere/hoppKt.ini"});
  EXPECT_EQ(other.answer.outcome, Outcome::Declined);
  EXPECT_EQ(other.answer.decline, QueryDecline::OtherSettings);
  EXPECT_EQ(other.pages, 0u);
  EXPECT_EQ(Ask(Query("report")).answer.outcome, Outcome::Answered);
}

TEST_F(QueryServiceTest, AnswersHoldTheSearchsHitsInItsOrder) {
  const auto index = SyntheticIndex(kinds_, 3000);
  published_.Publish(index, 42);
  StartServing();
  // These cover the empty query for everything, one word, two words, the folders word and a quoted
  // whole name.
  const char* const queries[] = {"", "report", "notes draft", "$f", "\"final7.md\"", "zzz"};
  for (const char* query : queries) {
    for (const bool details : {false, true}) {
      const Collected got = Ask(Query(query, false, details));
      ASSERT_EQ(got.answer.outcome, Outcome::Answered) << query;
      const std::vector<Row> expected = Expected(*index, query, details);
      EXPECT_EQ(got.rows, expected) << query << " details " << details;
      EXPECT_EQ(got.answer.totals.hits, expected.size()) << query;
      EXPECT_EQ(got.answer.totals.entries, index->size());
      // The 42 handed to Publish comes back as the walk time, so the totals belong to the
      // published index.
      EXPECT_EQ(got.answer.totals.walkMs, 42u);
      // More than 100 hits in a single page of 512 bytes would leave about 5 bytes for each, less
      // than a path and its fields need.
      if (expected.size() > 100) {
        EXPECT_GT(got.pages, 1u) << "streamed in pages: " << query;
      }
    }
    const Collected counted = Ask(Query(query, true, false));
    EXPECT_EQ(counted.answer.outcome, Outcome::Answered);
    EXPECT_EQ(counted.answer.totals.hits, Expected(*index, query, false).size()) << query;
    EXPECT_EQ(counted.pages, 0u) << "a count sends no hits";
  }
}

// The first client stops in the middle of its answer until the second has had its whole one:
// served one after the other, neither would end. The first keeps the index it started on.
TEST_F(QueryServiceTest, ClientsAreServedAtOnceEachOverItsOwnSnapshot) {
  const auto first = SyntheticIndex(kinds_, 3000);
  published_.Publish(first, 1);
  StartServing();
  std::promise<void> firstPaused, secondDone;
  auto paused = std::async(std::launch::async, [&] {
    // Page 0 alone may signal and wait: a second set_value or get_future on the same promise would
    // throw. The wait ends after 10 seconds, so a service that takes one client at a time fails
    // the test instead of hanging it.
    return Ask(Query(""), [&](size_t page) {
      if (page != 0) return;
      firstPaused.set_value();
      secondDone.get_future().wait_for(10s);
    });
  });
  // If this assertion leaves the test, the future's destructor waits for the task first. It is
  // declared after the promises, so they outlive the task that uses them.
  ASSERT_EQ(firstPaused.get_future().wait_for(10s), std::future_status::ready);
  const auto second = SyntheticIndex(kinds_, 500);
  published_.Publish(second, 2);
  const Collected during = Ask(Query(""));
  secondDone.set_value();
  const Collected resumed = paused.get();
  // The sizes tell the snapshots apart: the client that came later sees the index of 500 entries,
  // while the paused one still gets its rows from the index of 3000.
  EXPECT_EQ(during.answer.outcome, Outcome::Answered);
  EXPECT_EQ(during.answer.totals.hits, second->size());
  EXPECT_EQ(resumed.answer.outcome, Outcome::Answered);
  EXPECT_EQ(resumed.rows, Expected(*first, "", false));
}

// A blocking connection that asks and then reads nothing.
UniqueFd AskAndStall(const std::string& socketPath, const QueryRequest& request) {
  UniqueFd fd = ConnectLocal(socketPath);
  const std::string bytes = EncodeQueryRequest(request);
  // MSG_NOSIGNAL turns a connection closed by the other side into an error of send; a SIGPIPE
  // would end the test process.
  if (fd) send(fd.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
  return fd;
}

// What arrives until the other end closes: whether an end frame was among it.
bool ReadsAnEnd(int fd) {
  // Without this, recv on a non-blocking socket would return -1 when nothing has arrived yet, and
  // the loop would take that for the end of the answer.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string received;
  char chunk[1 << 16];
  ssize_t got;
  bool ended = false;
  while (!ended && (got = recv(fd, chunk, sizeof chunk, 0)) > 0) {
    received.append(chunk, static_cast<size_t>(got));
    // One chunk may hold several frames or part of one. Complete frames are taken off the front,
    // and the remainder waits for the next chunk.
    for (FrameDecode d = DecodeFrame(received); d.status == FrameDecode::Status::Complete;
         d = DecodeFrame(received)) {
      const auto reply = QueryReplyOf(d.frame);
      ended = ended || (reply && reply->kind == QueryReply::Kind::End);
      received.erase(0, d.consumed);
    }
  }
  return ended;
}

TEST_F(QueryServiceTest, ReaderThatStopsIsDroppedAfterTheTimeoutWithoutHoldingOthers) {
  // Far more hits than the socket buffers hold, so the service has to wait for the reader.
  const auto index = SyntheticIndex(kinds_, 200'000);
  published_.Publish(index, 1);
  StartServing({.stallTimeout = 300ms, .pageBytes = 16 * 1024});
  const UniqueFd stalled = AskAndStall(location_.socketPath, Query("", false, true));
  ASSERT_TRUE(stalled);
  // The other client asks only once the service counts the stalled one, so the two surely overlap.
  ASSERT_TRUE(test::WaitUntil([&] { return service_->Serving() == 1; }));
  EXPECT_EQ(Ask(Query("report", true, false)).answer.outcome, Outcome::Answered)
      << "another client is answered meanwhile";
  // The test still holds the stalled connection open here, so the timeout ends the service's
  // thread and not a hang-up. Five seconds leave ample room for the 300 ms.
  EXPECT_TRUE(test::WaitUntil([&] { return service_->Serving() == 0; }, 5s))
      << "the stalled client's thread ends with its timeout";
  EXPECT_FALSE(ReadsAnEnd(stalled.Get())) << "the dropped answer is cut short, not completed";
}

TEST_F(QueryServiceTest, PeerOfAnotherUserGetsNoAnswer) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  published_.Publish(SyntheticIndex(kinds_, 100), 1);
  StartServing();
  // Folder and socket opened up, so that only the peer check stands in the way.
  ASSERT_EQ(chmod(tree_.root().c_str(), 0755), 0);
  ASSERT_EQ(chmod(location_.socketPath.c_str(), 0666), 0);
  // The child's exit code names the step that failed: 1 for an answer received, 2 for no
  // connection, 3 for a user that could not be changed, 4 for a client that did not report NoCopy.
  // Zero is the pass.
  const pid_t stranger = test::ForkChild([&] {
    // The group goes first, because after setuid the process no longer has the right to change it.
    if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) return 3;
    if (AskRunningCopy(location_, Query(""), [](const auto&, const auto&) {}).outcome !=
        Outcome::NoCopy)
      return 4;  // the client does not write to another user's copy either
    const UniqueFd fd = AskAndStall(location_.socketPath, Query(""));
    if (!fd) return 2;
    char byte;
    fcntl(fd.Get(), F_SETFL, fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    return recv(fd.Get(), &byte, 1, 0) <= 0 ? 0 : 1;  // closed (or reset) unanswered
  });
  EXPECT_EQ(test::WaitForChild(stranger), 0);
  EXPECT_EQ(service_->Serving(), 0u);
}

}  // namespace
}  // namespace hopp
