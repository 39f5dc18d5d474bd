/*
 * Runs a HandoverReceiver in a Qt event loop against a real second process. A forked child hands
 * its text over, the receiver passes it to a handler on the thread that runs the loop, and the
 * reply is kept and answered from a later timer event. The child's exit code then tells whether
 * the answer arrived.
 */
#include "instance/instance_receiver_qt.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <optional>

#include "app/switches.h"
#include "instance/instance_client.h"
#include "instance/instance_test_child.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

void ProcessEventsUntil(const std::function<bool()>& done) {
  // Gives up after ten seconds without reporting it, so callers check afterwards that their
  // condition came true.
  QDeadlineTimer deadline(10000);
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(HandoverReceiverTest, HandOversRunOnTheReceiversThreadAndMayBeAnsweredLater) {
  int argc = 1;
  char name[] = "hopp_service_tests";
  char* argv[] = {name, nullptr};
  std::optional<QCoreApplication> app;
  // Qt allows one application object per process and keeps using argc and argv, which are
  // therefore declared before it and outlive it.
  if (QCoreApplication::instance() == nullptr) app.emplace(argc, argv);

  test::TempTree tree;
  const InstanceLocation location = InstanceLocationIn(tree.root());
  const std::string text = HandoverText("/media/usb/hopp", {"/r"});
  // Forked before the server exists, so the child holds none of its descriptors and has to keep
  // trying to connect.
  const pid_t second = test::ForkChild([&] { return static_cast<int>(HandOver(location, text)); });
  std::unique_ptr<InstanceServer> server = InstanceServer::TryClaim(location);
  ASSERT_NE(server, nullptr);

  std::vector<std::string> texts;
  std::vector<std::thread::id> threads;
  std::optional<HandoverReply> pending;
  HandoverReceiver receiver(*server, [&](const std::string& received, HandoverReply reply) {
    texts.push_back(received);
    threads.push_back(std::this_thread::get_id());
    pending = std::move(reply);
  });
  ProcessEventsUntil([&] { return !texts.empty(); });
  ASSERT_EQ(texts, std::vector<std::string>{text});
  EXPECT_EQ(threads[0], std::this_thread::get_id());

  // As a rebuild that is running would: answer from a later event, not from the handler.
  bool answered = false;
  // The child must still be waiting 100 ms after its text was handled, because returning from the
  // handler is not an answer.
  QTimer::singleShot(100, [&] {
    EXPECT_TRUE(test::StillRunning(second));
    pending->Done();
    answered = true;
  });
  ProcessEventsUntil([&] { return answered; });
  EXPECT_EQ(test::WaitForChild(second), static_cast<int>(HandoverResult::Answered));
}

}  // namespace
}  // namespace hopp
