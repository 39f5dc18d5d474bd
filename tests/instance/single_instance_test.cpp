/*
 * Starts a first copy of the program as an InstanceServer and lets other processes or raw sockets
 * hand text to it. The server calls its handler with each text and a HandoverReply, and the sender
 * waits until that reply is done, dropped, or its own time runs out. Second copies are mostly
 * forked children whose exit code carries the HandoverResult. The later tests check where the lock
 * and socket may lie, and that neither is accepted from another user.
 */
#include "instance/single_instance.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "app/switches.h"
#include "base/errors.h"
#include "instance/handover_frame.h"
#include "instance/instance_client.h"
#include "instance/instance_test_child.h"
#include "instance/local_socket.h"
#include "instance/start_request.h"
#include "shell/xdg_test_env.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using namespace std::chrono_literals;
using test::ForkChild;
using test::WaitForChild;
using test::WaitUntil;

// What the first copy received; replies are kept so that a test decides when to answer.
struct Inbox {
  // Guards both lists: the handler fills them from the server while the test reads them.
  std::mutex mutex;
  std::vector<std::string> texts;
  std::vector<HandoverReply> replies;

  // The handler keeps the address of this Inbox, so the Inbox must live as long as the server may
  // call it. Storing the reply without calling Done keeps the sender waiting.
  InstanceServer::HandoverHandler Handler() {
    return [this](std::string text, HandoverReply reply) {
      const std::lock_guard lock(mutex);
      texts.push_back(std::move(text));
      replies.push_back(std::move(reply));
    };
  }
  size_t Count() {
    const std::lock_guard lock(mutex);
    return texts.size();
  }
  // The lists are not emptied, so a second call runs Done again on replies already answered. The
  // test of held slots below does this.
  void AnswerAll() {
    const std::lock_guard lock(mutex);
    for (HandoverReply& reply : replies) reply.Done();
  }
};

// A blocking connection, as a careless or hostile peer would hold it.
int RawConnect(const std::string& path) {
  UniqueFd fd = ConnectLocal(path);
  // Clears O_NONBLOCK so that recv waits for the server in place of returning at once. The
  // descriptor is then released, and closing it falls to the caller.
  if (fd) fcntl(fd.Get(), F_SETFL, fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
  return fd.Release();
}

// Everything the server sends until it closes the connection.
std::string SendAndReadUntilClosed(int fd, const std::string& bytes) {
  // MSG_NOSIGNAL turns a write to a connection the server has already closed into an error;
  // without it SIGPIPE would end the test program.
  if (!bytes.empty()) send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  std::string received;
  char chunk[64];
  ssize_t got;
  while ((got = recv(fd, chunk, sizeof(chunk), 0)) > 0) received.append(chunk, got);
  // The descriptor is used up here, so a caller must not close it again.
  close(fd);
  return received;
}

// Connections to the socket at `path` that wait in its listener's backlog: the kernel lists
// each one it has not handed to accept() as connecting (state 02).
size_t PendingConnections(const std::string& path) {
  std::ifstream table("/proc/net/unix");
  size_t pending = 0;
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string num, refs, protocol, flags, type, state, inode, name;
    // All eight fields must be there: sockets without a name have seven and are passed over. The
    // table's heading parses too, but its last word is not the path. Fields end at spaces, so the
    // path may not contain one.
    if (fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> name &&
        name == path && state == "02")
      ++pending;
  }
  return pending;
}

// Bytes sent on `fd` that the other end has not read yet.
int Unread(int fd) {
  int bytes = -1;
  // A failed call gives -1 and not 0, so a test waiting for 0 cannot take an error for "all read".
  return ioctl(fd, SIOCOUTQ, &bytes) == 0 ? bytes : -1;
}

// The reference points into storage that the C library reuses for its next lookup of a user, so
// read what is needed before another such call.
const passwd& Nobody() {
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) throw std::runtime_error("no user nobody");
  return *nobody;
}

// Lock and socket lie in a fresh temporary folder, so a copy of the program that runs on the same
// machine is not met. tree_ comes first because location_ is made from its path.
class SingleInstanceTest : public testing::Test {
 protected:
  test::TempTree tree_;
  InstanceLocation location_ = InstanceLocationIn(tree_.root());
  const std::string reportText_ = HandoverText("/snap/bin/hopp", {"/sreport"});
};

TEST_F(SingleInstanceTest, SecondStartHandsItsTextOverAndWaitsForTheAnswer) {
  // Started before there is a server, so the child has to keep trying to connect until the first
  // copy has claimed its place.
  const pid_t second =
      ForkChild([&] { return static_cast<int>(HandOver(location_, reportText_)); });
  Inbox inbox;
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
  ASSERT_NE(first, nullptr);
  // The claim holds against this same process too, and losing it gives null, not an exception.
  EXPECT_EQ(InstanceServer::TryClaim(location_), nullptr);
  first->Start(inbox.Handler());

  ASSERT_TRUE(WaitUntil([&] { return inbox.Count() == 1; }));
  EXPECT_EQ(inbox.texts[0], reportText_);
  // Only a sender that waited can tell Answered: the answer goes out after this.
  EXPECT_TRUE(test::StillRunning(second)) << "the second copy must wait for the commands";
  inbox.AnswerAll();
  EXPECT_EQ(WaitForChild(second), static_cast<int>(HandoverResult::Answered));

  struct stat st {};
  ASSERT_EQ(stat(location_.socketPath.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Destroying the server must remove the socket and free the lock, or the next claim would fail.
  first.reset();
  EXPECT_NE(stat(location_.socketPath.c_str(), &st), 0) << "the socket goes with the copy";
  EXPECT_NE(InstanceServer::TryClaim(location_), nullptr) << "the lock goes with the copy";
}

TEST_F(SingleInstanceTest, ReplyDroppedWithoutDoneEndsTheSenderUnanswered) {
  const pid_t second = ForkChild([&] { return static_cast<int>(HandOver(location_, "x\r\n")); });
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
  // The reply is destroyed when the handler returns. That must end the connection, so the sender
  // gets NoAnswer at once and does not wait out its time.
  first->Start([](std::string, HandoverReply) {});
  EXPECT_EQ(WaitForChild(second), static_cast<int>(HandoverResult::NoAnswer));
}

TEST_F(SingleInstanceTest, SimultaneousFirstStartsLeaveExactlyOneFirstCopy) {
  constexpr int kStarts = 4;
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> starts;
  for (int i = 0; i < kStarts; ++i) {
    starts.push_back(ForkChild([&] {
      // A read from the pipe ends when no process holds the write end any more, so each child
      // closes its own copy. Otherwise the children would keep each other waiting.
      close(gate[1]);
      char c;
      (void)!read(gate[0], &c, 1);  // all start together when the parent closes the gate
      std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
      // The losers of the claim become senders and end with 0 when answered, 1 when not.
      if (!first) return HandOver(location_, reportText_) == HandoverResult::Answered ? 0 : 1;
      Inbox inbox;
      first->Start([&](std::string text, HandoverReply reply) {
        // Handler takes the lock and lets it go before AnswerAll takes it again. Holding it across
        // both would block for good, as std::mutex cannot be locked twice by one thread.
        inbox.Handler()(std::move(text), std::move(reply));
        inbox.AnswerAll();
      });
      // A second first copy would have taken some of the texts: this one waits in vain.
      WaitUntil([&] { return inbox.Count() == kStarts - 1; });
      // The offset of 100 sets the winner apart from the senders' 0 and 1: with three texts
      // received it ends with 103.
      return 100 + static_cast<int>(inbox.Count());
    }));
  }
  close(gate[0]);
  // The parent's write end is the last one open, so this is what lets all four children go.
  close(gate[1]);
  std::vector<int> codes;
  for (pid_t pid : starts) codes.push_back(WaitForChild(pid));
  std::sort(codes.begin(), codes.end());
  // Sorted, three answered senders come before one winner. Two winners would show as two codes of
  // 100 or more.
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 0, 100 + kStarts - 1}));
}

TEST_F(SingleInstanceTest, OtherFramesChangeNothing) {
  Inbox inbox;
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
  first->Start(inbox.Handler(), {.frameTimeout = 300ms});
  std::string oversized = EncodeFrame(kCopyDataKind, "x");
  // All four bytes are alike, so the size the frame announces is 0x7f7f7f7f in either byte order,
  // while its text has one letter.
  oversized[8] = oversized[9] = oversized[10] = oversized[11] = '\x7f';
  // Each one breaks a single rule where possible: the first has a proper text with its NUL but the
  // unknown kind 7, and the second is an answer sent by a client. The last two are not wrong so
  // far, just unfinished, so they test the 300 ms timeout.
  const std::string rejected[] = {
      EncodeFrame(7, std::string("/r\0", 3)),
      EncodeFrame(kDoneKind, {}),
      oversized,
      "GET / HTTP/1.0\r\n\r\n",
      EncodeFrame(kCopyDataKind, "/r without its NUL"),
      EncodeHandover("/r").substr(0, 14),  // never completed: dropped at the timeout
      "",                                  // silent peer: likewise
  };
  for (const std::string& bytes : rejected) {
    const int fd = RawConnect(location_.socketPath);
    ASSERT_GE(fd, 0);
    // The connection is closed without a byte of reply, so the peer cannot take it for an answer.
    EXPECT_EQ(SendAndReadUntilClosed(fd, bytes), "");
  }
  EXPECT_EQ(inbox.Count(), 0u);

  // After all those frames the same server must still serve a proper sender.
  const pid_t second =
      ForkChild([&] { return static_cast<int>(HandOver(location_, reportText_)); });
  ASSERT_TRUE(WaitUntil([&] { return inbox.Count() == 1; }));
  inbox.AnswerAll();
  EXPECT_EQ(WaitForChild(second), static_cast<int>(HandoverResult::Answered));
}

// A start request reaches its own handler whole; one of another version, or one that breaks
// its bounds, is dropped unanswered like any other frame the server cannot read.
TEST_F(SingleInstanceTest, StartRequestsReachTheirHandlerAndOtherVersionsAreDropped) {
  // The handler adds to the list from the server, so both sides take this lock.
  std::mutex mutex;
  std::vector<StartRequest> received;
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
  // The server has two handlers, one for plain texts and one for start requests. A request that
  // arrived at the first would fail the test.
  first->Start(
      [](std::string, HandoverReply) { ADD_FAILURE() << "a start request is no kind-1 text"; },
      {.frameTimeout = 300ms},
      [&](StartRequest request, HandoverReply reply) {
        const std::lock_guard lock(mutex);
        received.push_back(std::move(request));
        reply.Done();
      });
  std::string otherVersion = EncodeStartRequest({"tok", "", {"/r"}});
  // The first byte after the frame header holds the version. Everything else stays as encoded, so
  // the version alone decides.
  otherVersion[kFrameHeaderBytes] = 2;
  std::string unusableToken = EncodeStartRequest({"tok", "", {"/r"}});
  // Byte 8 of the payload lies in the token "tok". A space there makes the token unusable while
  // the frame keeps its length.
  unusableToken[kFrameHeaderBytes + 8] = ' ';
  for (const std::string& bytes : {otherVersion, unusableToken}) {
    const int fd = RawConnect(location_.socketPath);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(SendAndReadUntilClosed(fd, bytes), "");
  }
  const StartRequest request{"wl-token", "host-1_TIME5", {"--toggle", "/sreport"}};
  EXPECT_EQ(HandOverStart(location_, request), HandoverResult::Answered);
  const std::lock_guard lock(mutex);
  // The handler stores the request before it calls Done, so once the sender has its answer the
  // list is complete. It holds just the good request, which shows that the two altered ones did
  // not get in.
  EXPECT_EQ(received, std::vector<StartRequest>{request});
}

TEST_F(SingleInstanceTest, SilentPeerDoesNotHoldUpOtherHandOvers) {
  Inbox inbox;
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
  // The timeout of 30 s is longer than the 5 s allowed below, so the second copy cannot get
  // through merely because the silent peer was dropped.
  first->Start(inbox.Handler(), {.frameTimeout = 30s});
  const int silent = RawConnect(location_.socketPath);
  ASSERT_GE(silent, 0);
  // The beginning of a frame and no more: the server has to keep this connection while it reads
  // others.
  send(silent, "HOPP", 4, MSG_NOSIGNAL);
  const pid_t second =
      ForkChild([&] { return static_cast<int>(HandOver(location_, reportText_)); });
  EXPECT_TRUE(WaitUntil([&] { return inbox.Count() == 1; }, 5s));
  inbox.AnswerAll();
  EXPECT_EQ(WaitForChild(second), static_cast<int>(HandoverResult::Answered));
  close(silent);
}

TEST_F(SingleInstanceTest, StaleSocketOfACrashedCopyNeverBlocksAStart) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t crashed = ForkChild([&] {
    std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
    if (!first) return 1;
    (void)!write(ready[1], "r", 1);
    // Holds the claim until the kill. SIGKILL cannot be caught, so no destructor removes the
    // socket, as in a real crash.
    pause();
    return 0;
  });
  char c;
  // The child writes after its claim, so from here on the socket is known to exist.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  kill(crashed, SIGKILL);
  EXPECT_EQ(WaitForChild(crashed), -1);
  struct stat st {};
  ASSERT_EQ(stat(location_.socketPath.c_str(), &st), 0) << "the crash leaves its socket";

  // The file is there but nobody listens on it. The sender tries for 200 ms and then reports that
  // there is no first copy.
  EXPECT_EQ(HandOver(location_, reportText_, {.connectFor = 200ms}), HandoverResult::NoCopy);
  Inbox inbox;
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
  // The kernel freed the dead process's lock, so the claim succeeds, and the old socket file must
  // be replaced on the way.
  ASSERT_NE(first, nullptr);
  first->Start(inbox.Handler());
  const pid_t second =
      ForkChild([&] { return static_cast<int>(HandOver(location_, reportText_)); });
  ASSERT_TRUE(WaitUntil([&] { return inbox.Count() == 1; }));
  inbox.AnswerAll();
  EXPECT_EQ(WaitForChild(second), static_cast<int>(HandoverResult::Answered));
}

TEST_F(SingleInstanceTest, SecondStartWithoutAFirstCopyEndsQuietly) {
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(HandOver(location_, reportText_, {.connectFor = 300ms}), HandoverResult::NoCopy);
  // A single try on a missing socket would fail at once. Using up the 300 ms is what helps a start
  // that comes just before the first copy listens.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms) << "connect is retried";
}

TEST(PeerCheckTest, SeesTheUserAtTheOtherEndOfAConnection) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const UniqueFd a(pair[0]), b(pair[1]);
  // Both ends of a socketpair were made by this process, so the user at the other end is our own.
  EXPECT_TRUE(PeerIsOwnUser(a.Get()));
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const UniqueFd r(pipeEnds[0]), w(pipeEnds[1]);
  // When the check cannot name a user, as on a pipe or a socket without a partner, the answer must
  // be no.
  EXPECT_FALSE(PeerIsOwnUser(r.Get())) << "no socket";
  const UniqueFd unconnected(socket(AF_UNIX, SOCK_STREAM, 0));
  EXPECT_FALSE(PeerIsOwnUser(unconnected.Get())) << "nobody at the other end";
}

// The folder and socket modes keep other users out; these check the second line of defence
// with both opened up, so that another user's connection does reach the other end.
TEST_F(SingleInstanceTest, PeerOfAnotherUserIsIgnored) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  // Looked up before the fork, so that a missing user throws in the test's own process and not in
  // the child.
  const passwd& nobody = Nobody();
  Inbox inbox;
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
  first->Start(inbox.Handler());
  ASSERT_EQ(chmod(tree_.root().c_str(), 0755), 0);
  // Connecting to a local socket needs write permission on its file, and the folder above must let
  // the stranger through.
  ASSERT_EQ(chmod(location_.socketPath.c_str(), 0666), 0);

  const pid_t stranger = ForkChild([&] {
    // The group goes first: once the process has given up root it may no longer change its group.
    // Each failing step has its own exit code, so the parent sees which one it was.
    if (setgid(nobody.pw_gid) != 0 || setuid(nobody.pw_uid) != 0) return 3;
    const int fd = RawConnect(location_.socketPath);
    if (fd < 0) return 2;
    // The frame itself is well formed, so the sender's user is the sole reason to refuse it.
    return SendAndReadUntilClosed(fd, EncodeHandover("/usr/bin/hopp\r\n/r\r\n")).empty() ? 0 : 1;
  });
  EXPECT_EQ(WaitForChild(stranger), 0);
  // The stranger's connection is closed: had its text been taken, it would be in before ours.
  const pid_t own = ForkChild([&] { return static_cast<int>(HandOver(location_, reportText_)); });
  ASSERT_TRUE(WaitUntil([&] { return inbox.Count() > 0; }));
  inbox.AnswerAll();
  EXPECT_EQ(WaitForChild(own), static_cast<int>(HandoverResult::Answered));
  // Just our own text: the stranger's was neither stored before it nor after it.
  EXPECT_EQ(inbox.texts, std::vector<std::string>{reportText_});
}

TEST_F(SingleInstanceTest, SocketOfAnotherUserIsNeverWrittenTo) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  const passwd& nobody = Nobody();
  // Lets the other user create its own socket at the place where ours would be.
  ASSERT_EQ(chmod(tree_.root().c_str(), 0777), 0);
  int ready[2], heard[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(heard), 0);
  const pid_t stranger = ForkChild([&] {
    if (setgid(nobody.pw_gid) != 0 || setuid(nobody.pw_uid) != 0) return 3;
    // Created after the change of user, so the listener belongs to the stranger.
    const UniqueFd listening = ListenLocal(location_.socketPath);
    if (!listening || chmod(location_.socketPath.c_str(), 0666) != 0) return 2;
    (void)!write(ready[1], "r", 1);
    pollfd polled{listening.Get(), POLLIN, 0};
    if (poll(&polled, 1, 5000) != 1) return 4;
    const UniqueFd peer = AcceptLocal(listening.Get());
    pollfd data{peer.Get(), POLLIN, 0};
    // Wakes up for data and also when the sender hangs up, so the child need not wait the full 5
    // s.
    poll(&data, 1, 5000);
    char byte = 0;
    // MSG_DONTWAIT keeps the read from blocking if nothing came. A closed connection gives 0 and
    // an error -1, and both count as nothing heard.
    const ssize_t got = recv(peer.Get(), &byte, 1, MSG_DONTWAIT);
    (void)!write(heard[1], got > 0 ? "y" : "n", 1);
    return 0;
  });
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  // Connecting succeeds here, but the listener's user is checked before the text is sent, so a
  // stranger's socket counts as no first copy.
  EXPECT_EQ(HandOver(location_, reportText_, {.connectFor = 1s}), HandoverResult::NoCopy);
  ASSERT_EQ(read(heard[0], &c, 1), 1);
  EXPECT_EQ(c, 'n') << "the hand-over text went to another user's socket";
  EXPECT_EQ(WaitForChild(stranger), 0);
}

TEST_F(SingleInstanceTest, BurstOfHandOversIsAnsweredWhole) {
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
  // With room for 8 peers, at least 592 of the 600 connections have to wait in the backlog at
  // first. None of them may be refused or lost.
  first->Start([](std::string, HandoverReply reply) { reply.Done(); }, {.maxPeers = 8});
  // All connect before any is read, as a thousand starts at once would.
  constexpr int kPeers = 600;
  std::vector<UniqueFd> peers;
  for (int i = 0; i < kPeers; ++i) {
    peers.emplace_back(RawConnect(location_.socketPath));
    ASSERT_TRUE(peers.back()) << "connection " << i << ": " << std::strerror(errno);
  }
  const std::string handover = EncodeHandover(reportText_);
  int answered = 0;
  // Taken in the order they connected. An answered peer is closed, and its slot goes to one that
  // waits.
  for (UniqueFd& fd : peers) {
    // Released because the helper closes the descriptor; leaving it in the UniqueFd would close it
    // twice.
    const int raw = fd.Release();
    // Each reply must be a whole done frame and nothing else. The comparison adds 1 or 0.
    answered += SendAndReadUntilClosed(raw, handover) == EncodeFrame(kDoneKind, {});
  }
  EXPECT_EQ(answered, kPeers);
}

TEST_F(SingleInstanceTest, FullHouseOfIdlePeersDelaysAHandOverWithoutDroppingIt) {
  Inbox inbox;
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
  first->Start(inbox.Handler(), {.frameTimeout = 300ms, .maxPeers = 3});
  std::vector<UniqueFd> idle;
  // Three silent peers fill all three slots. The hand-over has to wait in the backlog until the
  // 300 ms timeout drops one of them.
  for (int i = 0; i < 3; ++i) idle.emplace_back(RawConnect(location_.socketPath));
  const pid_t second =
      ForkChild([&] { return static_cast<int>(HandOver(location_, reportText_)); });
  ASSERT_TRUE(WaitUntil([&] { return inbox.Count() == 1; }));
  inbox.AnswerAll();
  EXPECT_EQ(WaitForChild(second), static_cast<int>(HandoverResult::Answered));
}

// Every "/r" sent during a rebuild keeps its connection until the rebuild ends: those count
// against the cap too, so a burst of them cannot run the first copy out of descriptors.
TEST_F(SingleInstanceTest, RepliesStillOutHoldTheirSlotsUntilAnswered) {
  Inbox inbox;
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
  first->Start(inbox.Handler(), {.maxPeers = 3});
  // A peer of ours, taken in before the others, whose frame comes in two pieces: each piece is
  // a turn of the server, and every turn takes in what there is room for.
  const int pacer = RawConnect(location_.socketPath);
  // No connection left in the backlog means that the pacer has been accepted and holds the first
  // of the three slots.
  ASSERT_TRUE(WaitUntil([&] { return PendingConnections(location_.socketPath) == 0; }));
  const auto sendsFor = [&] { return static_cast<int>(HandOver(location_, "/r\r\n")); };
  std::vector<pid_t> seconds{ForkChild(sendsFor), ForkChild(sendsFor)};
  // Two texts are in and not answered, so with the pacer the three slots are full.
  ASSERT_TRUE(WaitUntil([&] { return inbox.Count() == 2; }));
  seconds.push_back(ForkChild(sendsFor));
  seconds.push_back(ForkChild(sendsFor));
  // These two are connected as far as the kernel is concerned, but the server has not accepted
  // them.
  ASSERT_TRUE(WaitUntil([&] { return PendingConnections(location_.socketPath) == 2; }));
  const std::string frame = EncodeHandover(reportText_);
  ASSERT_EQ(send(pacer, frame.data(), 1, MSG_NOSIGNAL), 1);
  // Waits until the first byte is read, so that the rest arrives as a separate turn. Sent
  // together, the two pieces could be read in one.
  ASSERT_TRUE(WaitUntil([&] { return Unread(pacer) == 0; }));
  ASSERT_EQ(send(pacer, frame.data() + 1, frame.size() - 1, MSG_NOSIGNAL),
            static_cast<ssize_t>(frame.size() - 1));
  ASSERT_TRUE(WaitUntil([&] { return inbox.Count() == 3; }));
  // If the server left unanswered replies out of its count, it would have taken these two in
  // during the pacer's turns and the number would have dropped.
  EXPECT_EQ(PendingConnections(location_.socketPath), 2u)
      << "two replies out and a peer reading fill a house of three";
  inbox.AnswerAll();
  // Answering the first three frees their slots, and the two that waited come in without
  // connecting again.
  ASSERT_TRUE(WaitUntil([&] { return inbox.Count() == 5; }));
  inbox.AnswerAll();
  for (pid_t pid : seconds)
    EXPECT_EQ(WaitForChild(pid), static_cast<int>(HandoverResult::Answered));
  // Sends nothing more. The pacer's answer was given above and is read here, up to the close.
  EXPECT_EQ(SendAndReadUntilClosed(pacer, {}), EncodeFrame(kDoneKind, {}));
}

// A first copy that hangs: its listener never reads, or it reads and never answers; a text
// too large for the socket's buffer must not block the sender either.
TEST_F(SingleInstanceTest, HungFirstCopyEndsTheWaitAtTheBound) {
  // listenerRuns decides whether Start is called after the claim. The large text has one byte less
  // than the largest payload, which leaves room for the closing NUL.
  struct Case {
    const char* name;
    bool listenerRuns;
    size_t textBytes;
  } cases[] = {
      {"never reads", false, 20},
      {"never reads, large text", false, kMaxFramePayload - 1},
      {"never answers", true, 20},
  };
  for (const Case& c : cases) {
    // A new place for each case, so that a connection left over from the case before cannot play a
    // part.
    test::TempTree tree;
    const InstanceLocation location = InstanceLocationIn(tree.root());
    Inbox inbox;
    std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location);
    // Without Start the socket already listens, so the kernel completes the connection, but nobody
    // reads from it.
    if (c.listenerRuns) first->Start(inbox.Handler());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(HandOver(location, std::string(c.textBytes, 'x'), {.answerWithin = 300ms}),
              HandoverResult::TimedOut)
        << c.name;
    const auto waited = std::chrono::steady_clock::now() - started;
    // The lower bound shows that the sender did wait. The upper one is wide, so a slow machine
    // does not fail the test.
    EXPECT_GE(waited, 300ms) << c.name;
    EXPECT_LT(waited, 5s) << c.name;
  }
}

class InstanceLocationTest : public testing::Test {
 protected:
  test::XdgTestEnvironment env_;
  // Refers to the tree inside env_, so env_ has to be declared first.
  test::TempTree& tree_ = env_.tree();
  const std::string cacheFolder_ = tree_.Path("home/.cache/hopp");
};

// A runtime folder counts only when it is a private folder of ours; otherwise the instance
// goes to the cache folder, where nobody else can plant a lock or a socket.
TEST_F(InstanceLocationTest, RuntimeFolderOnlyWhenItIsOursAndPrivate) {
  const bool root = getuid() == 0;
  // runtime prepares the folder and gives the value for XDG_RUNTIME_DIR. used says whether that
  // folder should be taken; otherwise the cache folder is expected.
  struct Case {
    const char* name;
    std::function<std::optional<std::string>()> runtime;  // nullopt: unset
    bool used;
  } cases[] = {
      {"private, trailing slash",
       [&] {
         const std::string dir = tree_.MakeDir("run/ok");
         // chmod sets the exact bits, whatever the umask left when the folder was made.
         chmod(dir.c_str(), 0700);
         // The expected folder has no trailing slash, so the location must drop it.
         return dir + "/";
       },
       true},
      {"world-writable",
       [&] {
         const std::string dir = tree_.MakeDir("run/open");
         // The sticky bit, as on /tmp, keeps others from deleting files but not from creating them
         // first, so it does not make the folder private.
         chmod(dir.c_str(), 01777);
         return dir;
       },
       false},
      {"group-readable",
       [&] {
         const std::string dir = tree_.MakeDir("run/group");
         // The group can read and enter but not write, and that is already too much.
         chmod(dir.c_str(), 0750);
         return dir;
       },
       false},
      {"link to a private folder",
       [&] {
         const std::string dir = tree_.MakeDir("run/target");
         chmod(dir.c_str(), 0700);
         // The target would pass on its own, so the refusal is due to the link.
         return tree_.Symlink(dir, "run/link");
       },
       false},
      {"another user's",
       [&]() -> std::optional<std::string> {
         // Giving a folder away needs root. Without it the case turns into the "unset" one, which
         // has the same expected result.
         if (!root) return std::nullopt;
         const std::string dir = tree_.MakeDir("run/theirs");
         chmod(dir.c_str(), 0700);
         (void)!chown(dir.c_str(), Nobody().pw_uid, Nobody().pw_gid);
         return dir;
       },
       false},
      {"unset", [] { return std::nullopt; }, false},
      {"empty", [] { return std::string(); }, false},
      {"relative", [] { return std::string("relative/run"); }, false},
      {"missing", [&] { return tree_.Path("run/missing"); }, false},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> runtime = c.runtime();
    env_.Set("XDG_RUNTIME_DIR", runtime.value_or(""));
    // Comes after Set, so the variable ends up missing and not merely empty; the two are separate
    // cases.
    if (!runtime) unsetenv("XDG_RUNTIME_DIR");
    const InstanceLocation location = DefaultInstanceLocation();
    const std::string expected = c.used ? tree_.Path("run/ok") : cacheFolder_;
    EXPECT_EQ(location.folder, expected) << c.name;
    EXPECT_EQ(location.lockPath, expected + "/Hopp-" + std::to_string(getuid()) + ".lock");
  }
  struct stat st {};
  // lstat does not follow links, so a link to a folder would fail the next check.
  ASSERT_EQ(lstat(cacheFolder_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The cache folder is the last place to turn to, so when it cannot be used the start fails with
// UserError and does not pick another folder.
TEST(InstanceCacheFolderTest, CacheFolderThatIsNotPrivatelyOursIsRefused) {
  struct Case {
    const char* name;
    std::function<bool(test::TempTree&)> plant;  // false: cannot be set up as this user
  } cases[] = {
      {"a link to a private folder",
       [](test::TempTree& tree) {
         // The target is private in itself, so the link is the one thing left to object to.
         chmod(tree.MakeDir("elsewhere").c_str(), 0700);
         tree.MakeDir("home/.cache");
         return !tree.Symlink(tree.Path("elsewhere"), "home/.cache/hopp").empty();
       }},
      {"open to others",
       [](test::TempTree& tree) {
         return chmod(tree.MakeDir("home/.cache/hopp").c_str(), 0777) == 0;
       }},
      {"a file", [](test::TempTree& tree) { return !tree.WriteFile("home/.cache/hopp").empty(); }},
      {"another user's",
       [](test::TempTree& tree) {
         const std::string dir = tree.MakeDir("home/.cache/hopp");
         chmod(dir.c_str(), 0700);
         // Without root this is false and the loop skips the case.
         return getuid() == 0 && chown(dir.c_str(), Nobody().pw_uid, Nobody().pw_gid) == 0;
       }},
  };
  for (const Case& c : cases) {
    // A new home for every case, since each plants something else under the same name.
    test::XdgTestEnvironment env;
    env.Set("XDG_RUNTIME_DIR", "");
    unsetenv("XDG_RUNTIME_DIR");
    if (!c.plant(env.tree())) continue;
    EXPECT_THROW(DefaultInstanceLocation(), UserError) << c.name;
  }
}

TEST(InstanceCacheFolderTest, MissingCacheHomeIsCreatedPrivate) {
  test::XdgTestEnvironment env;
  env.Set("XDG_RUNTIME_DIR", "");
  unsetenv("XDG_RUNTIME_DIR");
  // Neither "deep" nor "cache" exists yet, so the missing parents have to be made too, and the
  // trailing slash must not end up doubled in the result.
  env.Set("XDG_CACHE_HOME", env.tree().Path("deep/cache/"));
  EXPECT_EQ(DefaultInstanceLocation().folder, env.tree().Path("deep/cache/hopp"));
  env.Set("XDG_CACHE_HOME", "relative");  // not absolute: ~/.cache as the XDG rules say
  EXPECT_EQ(DefaultInstanceLocation().folder, env.home() + "/.cache/hopp");
  struct stat st {};
  ASSERT_EQ(lstat(env.tree().Path("deep/cache/hopp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The lock decides who is first: one that another user planted (and holds a flock on) must
// neither make this start hand over to nobody nor be followed if it is a link.
TEST(InstanceLockTest, LockFileThatIsNotOursIsRefused) {
  // plant puts something in the place of the lock file and may keep it open through held, which
  // lives until the claim has been tried. False skips the case.
  struct Case {
    const char* name;
    std::function<bool(const InstanceLocation&, test::TempTree&, UniqueFd& held)> plant;
  } cases[] = {
      {"another user's, held",
       [](const InstanceLocation& at, test::TempTree&, UniqueFd& held) {
         // A flock belongs to the open file, so it also stands in the way of a second open in this
         // same process. Without a check of the owner, TryClaim would return null, as if a first
         // copy were running.
         held.Reset(open(at.lockPath.c_str(), O_RDWR | O_CREAT, 0666));
         // The mode given to open is cut by the umask; fchmod makes the file open to everyone
         // after all.
         fchmod(held.Get(), 0666);
         flock(held.Get(), LOCK_EX | LOCK_NB);
         return getuid() == 0 && fchown(held.Get(), Nobody().pw_uid, Nobody().pw_gid) == 0;
       }},
      {"a link",
       [](const InstanceLocation& at, test::TempTree& tree, UniqueFd&) {
         // Symlink takes a name relative to the tree, so the root and the slash after it are cut
         // off the full path.
         return !tree.Symlink(tree.WriteFile("target"), at.lockPath.substr(tree.root().size() + 1))
                     .empty();
       }},
      {"a folder", [](const InstanceLocation& at, test::TempTree&,
                      UniqueFd&) { return mkdir(at.lockPath.c_str(), 0700) == 0; }},
  };
  for (const Case& c : cases) {
    test::TempTree tree;
    const InstanceLocation location = InstanceLocationIn(tree.root());
    UniqueFd held;
    if (!c.plant(location, tree, held)) continue;
    EXPECT_THROW(InstanceServer::TryClaim(location), UserError) << c.name;
  }
  test::TempTree tree;
  const InstanceLocation location = InstanceLocationIn(tree.root());
  const std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location);
  struct stat st {};
  ASSERT_EQ(lstat(location.lockPath.c_str(), &st), 0);
  // The plain case for comparison: in an untouched folder the claim makes a lock file that nobody
  // else can open.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(InstanceLocationTest, SocketPathMustFitALocalSocketAddress) {
  // On Linux a local socket address holds 108 bytes with its closing NUL. A folder of 101
  // characters leaves 6 for the slash and the socket's name, which is too few, while one of 81
  // leaves 26.
  EXPECT_THROW(InstanceLocationIn("/" + std::string(100, 'd')), UserError);
  EXPECT_NO_THROW(InstanceLocationIn("/" + std::string(80, 'd')));
}

}  // namespace
}  // namespace hopp
