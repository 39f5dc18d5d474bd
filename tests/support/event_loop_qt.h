#pragma once
// The event loop that service tests wait in for answers handed back through queued calls.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <memory>
#include <optional>
#include <utility>

namespace hopp::test {

// A QCoreApplication for the verdicts that come back through the event loop; none is made
// when the process has one already.
class EventLoopApp {
 public:
  EventLoopApp() {
    if (QCoreApplication::instance() == nullptr) app_.emplace(argc_, argv_);
  }

 private:
  int argc_ = 1;
  char name_[16] = "hopp_test";
  char* argv_[2] = {name_, nullptr};
  std::optional<QCoreApplication> app_;
};

// Runs the event loop until `answer` holds a value, for at most 15 s; `fallback` otherwise.
template <typename T>
T AwaitAnswer(const std::shared_ptr<std::optional<T>>& answer, T fallback) {
  QDeadlineTimer deadline(15000);
  while (!*answer && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return answer->value_or(std::move(fallback));
}

}  // namespace hopp::test
