#include "instance/single_instance.h"

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "app/switches.h"
#include "base/errors.h"
#include "instance/handover_frame.h"
#include "instance/instance_client.h"
#include "instance/instance_test_child.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using namespace std::chrono_literals;
using test::ForkChild;
using test::WaitForChild;
using test::WaitUntil;

// What the first copy received; replies are kept so that a test decides when to answer.
struct Inbox {
  std::mutex mutex;
  std::vector<std::string> texts;
  std::vector<HandoverReply> replies;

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
  void AnswerAll() {
    const std::lock_guard lock(mutex);
    for (HandoverReply& reply : replies) reply.Done();
  }
};

int RawConnect(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Everything the server sends until it closes the connection.
std::string SendAndReadUntilClosed(int fd, const std::string& bytes) {
  if (!bytes.empty()) send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  std::string received;
  char chunk[64];
  ssize_t got;
  while ((got = recv(fd, chunk, sizeof(chunk), 0)) > 0) received.append(chunk, got);
  close(fd);
  return received;
}

class SingleInstanceTest : public testing::Test {
 protected:
  test::TempTree tree_;
  InstanceLocation location_ = InstanceLocationIn(tree_.root());
  const std::string reportText_ = HandoverText("/snap/bin/hopp", {"/sreport"});
};

TEST_F(SingleInstanceTest, SecondStartHandsItsTextOverAndWaitsForTheAnswer) {
  const pid_t second =
      ForkChild([&] { return static_cast<int>(HandOver(location_, reportText_)); });
  Inbox inbox;
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(InstanceServer::TryClaim(location_), nullptr);
  first->Start(inbox.Handler());

  ASSERT_TRUE(WaitUntil([&] { return inbox.Count() == 1; }));
  EXPECT_EQ(inbox.texts[0], reportText_);
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(test::StillRunning(second)) << "the second copy must wait for the commands";
  inbox.AnswerAll();
  EXPECT_EQ(WaitForChild(second), static_cast<int>(HandoverResult::Answered));

  struct stat st {};
  ASSERT_EQ(stat(location_.socketPath.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  first.reset();
  EXPECT_NE(stat(location_.socketPath.c_str(), &st), 0) << "the socket goes with the copy";
  EXPECT_NE(InstanceServer::TryClaim(location_), nullptr) << "the lock goes with the copy";
}

TEST_F(SingleInstanceTest, ReplyDroppedWithoutDoneEndsTheSenderUnanswered) {
  const pid_t second = ForkChild([&] { return static_cast<int>(HandOver(location_, "x\r\n")); });
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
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
      close(gate[1]);
      char c;
      (void)read(gate[0], &c, 1);  // all start together when the parent closes the gate
      std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
      if (!first) return HandOver(location_, reportText_) == HandoverResult::Answered ? 0 : 1;
      Inbox inbox;
      first->Start([&](std::string text, HandoverReply reply) {
        inbox.Handler()(std::move(text), std::move(reply));
        inbox.AnswerAll();
      });
      WaitUntil([&] { return inbox.Count() == kStarts - 1; });
      std::this_thread::sleep_for(200ms);  // a late duplicate first copy would show up here
      return 100 + static_cast<int>(inbox.Count());
    }));
  }
  close(gate[0]);
  close(gate[1]);
  std::vector<int> codes;
  for (pid_t pid : starts) codes.push_back(WaitForChild(pid));
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 0, 100 + kStarts - 1}));
}

TEST_F(SingleInstanceTest, OtherFramesChangeNothing) {
  Inbox inbox;
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
  first->Start(inbox.Handler(), 300ms);
  std::string oversized = EncodeFrame(kCopyDataKind, "x");
  oversized[8] = oversized[9] = oversized[10] = oversized[11] = '\x7f';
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
    EXPECT_EQ(SendAndReadUntilClosed(fd, bytes), "");
  }
  EXPECT_EQ(inbox.Count(), 0u);

  const pid_t second =
      ForkChild([&] { return static_cast<int>(HandOver(location_, reportText_)); });
  ASSERT_TRUE(WaitUntil([&] { return inbox.Count() == 1; }));
  inbox.AnswerAll();
  EXPECT_EQ(WaitForChild(second), static_cast<int>(HandoverResult::Answered));
}

TEST_F(SingleInstanceTest, SilentPeerDoesNotHoldUpOtherHandOvers) {
  Inbox inbox;
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
  first->Start(inbox.Handler(), 30s);
  const int silent = RawConnect(location_.socketPath);
  ASSERT_GE(silent, 0);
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
    (void)write(ready[1], "r", 1);
    pause();
    return 0;
  });
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  kill(crashed, SIGKILL);
  EXPECT_EQ(WaitForChild(crashed), -1);
  struct stat st {};
  ASSERT_EQ(stat(location_.socketPath.c_str(), &st), 0) << "the crash leaves its socket";

  EXPECT_EQ(HandOver(location_, reportText_, 200ms), HandoverResult::NoCopy);
  Inbox inbox;
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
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
  EXPECT_EQ(HandOver(location_, reportText_, 300ms), HandoverResult::NoCopy);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms) << "connect is retried";
}

TEST(PeerCheckTest, OnlyTheSameUserMayHandOver) {
  EXPECT_TRUE(PeerMayHandOver(1000, 1000));
  EXPECT_FALSE(PeerMayHandOver(0, 1000));
  EXPECT_FALSE(PeerMayHandOver(1000, 0));
  EXPECT_FALSE(PeerMayHandOver(65534, 0));
}

// The folder and socket modes keep other users out; this checks the second line of defence
// with both opened up, so that another user's connection does reach the server.
TEST_F(SingleInstanceTest, PeerOfAnotherUserIsIgnored) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  Inbox inbox;
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location_);
  first->Start(inbox.Handler());
  ASSERT_EQ(chmod(tree_.root().c_str(), 0755), 0);
  ASSERT_EQ(chmod(location_.socketPath.c_str(), 0666), 0);

  const pid_t stranger = ForkChild([&] {
    if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) return 3;
    const int fd = RawConnect(location_.socketPath);
    if (fd < 0) return 2;
    return SendAndReadUntilClosed(fd, EncodeHandover("/usr/bin/hopp\r\n/r\r\n")).empty() ? 0 : 1;
  });
  EXPECT_EQ(WaitForChild(stranger), 0);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(inbox.Count(), 0u);
}

class InstanceLocationTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old) saved_ = old;
  }
  void TearDown() override {
    if (saved_) {
      setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  std::optional<std::string> saved_;
  test::TempTree tree_;
};

TEST_F(InstanceLocationTest, RuntimeFolderOfThisUserHoldsTheInstance) {
  setenv("XDG_RUNTIME_DIR", (tree_.root() + "/").c_str(), 1);
  const InstanceLocation location = DefaultInstanceLocation();
  const std::string stem = tree_.root() + "/Hopp-" + std::to_string(getuid());
  EXPECT_EQ(location.folder, tree_.root());
  EXPECT_EQ(location.socketPath, stem + ".socket");
  EXPECT_EQ(location.lockPath, stem + ".lock");
}

TEST_F(InstanceLocationTest, WithoutAUsableRuntimeFolderFallsBackToAPrivateTmpFolder) {
  const std::string fallback = "/tmp/hopp-" + std::to_string(getuid());
  for (const char* runtime :
       {static_cast<const char*>(nullptr), "", "relative/run", "/nonexistent"}) {
    if (runtime) {
      setenv("XDG_RUNTIME_DIR", runtime, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    EXPECT_EQ(DefaultInstanceLocation().folder, fallback) << (runtime ? runtime : "unset");
  }
  struct stat st {};
  ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(InstanceLocationTest, SocketPathMustFitALocalSocketAddress) {
  EXPECT_THROW(InstanceLocationIn("/" + std::string(100, 'd')), UserError);
  EXPECT_NO_THROW(InstanceLocationIn("/" + std::string(80, 'd')));
}

}  // namespace
}  // namespace hopp
