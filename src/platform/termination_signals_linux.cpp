#include "platform/termination_signals.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace pelu {

namespace {

int writeFd = -1;
int readFd = -1;

std::function<void(int)>& handlerSlot() {
  static std::function<void(int)> handler;
  return handler;
}

// Async-signal-safe: one write to a non-blocking pipe, errno kept. A full pipe drops the byte,
// which loses nothing (requests are already waiting).
void onSignal(int signalNumber) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signalNumber);
  [[maybe_unused]] const ssize_t written = ::write(writeFd, &byte, 1);
  errno = saved;
}

void drain() {
  unsigned char bytes[16];
  for (;;) {
    const ssize_t n = ::read(readFd, bytes, sizeof(bytes));
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i)
      if (handlerSlot()) handlerSlot()(bytes[i]);
  }
}

}  // namespace

bool TerminationSignals::install(std::function<void(int)> handler) {
  // The pipe and the handlers that write to it stay for the process; the notifier that reads
  // the pipe on the event loop belongs to the application and goes with it.
  static bool installed = false;
  static QPointer<QSocketNotifier> notifier;
  if (QCoreApplication::instance() == nullptr) return false;
  if (!installed) {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    readFd = fds[0];
    writeFd = fds[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signalNumber, &action, nullptr);
    installed = true;
  }
  if (notifier.isNull()) {
    notifier = new QSocketNotifier(static_cast<qintptr>(readFd), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { drain(); });
  }
  handlerSlot() = std::move(handler);
  return true;
}

}  // namespace pelu
