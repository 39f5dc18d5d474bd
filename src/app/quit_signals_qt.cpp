/*
 * Carries a process signal out of the handler into Qt's event loop. The handler writes one byte to
 * a socket pair, the notifier wakes on the other end, and quitRequested is emitted from there,
 * where ordinary code may run. The pair is shared by the whole process, so only one QuitSignals
 * may exist at a time.
 */
#include "app/quit_signals_qt.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/errors.h"

namespace hopp {
namespace {

int quitPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(quitPipe[1], &byte, 1);  // async-signal-safe
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, quitPipe) != 0)
    throw UserError("Cannot watch for the end of the session.");
  notifier_ = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char buffer[16];
    // Empties the non-blocking socket, so signals that arrived together give one quitRequested.
    while (read(quitPipe[0], buffer, sizeof buffer) > 0) {
    }
    emit quitRequested();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // A closed terminal (SIGHUP) ends the program as the session's end does, saving first.
  for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals() {
  // The handlers go first, so that none writes to a closed descriptor.
  for (int number : {SIGTERM, SIGINT, SIGHUP}) signal(number, SIG_DFL);
  close(quitPipe[0]);
  close(quitPipe[1]);
}

}  // namespace hopp
