#pragma once
// Waiting for jobs from outside the event loop: for tests and command-line tools only.
// Program code never waits like this; it chains (job.h).

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include "base/job.h"

namespace pelu {

// Runs the event loop until the job finishes or the timeout passes; true when it finished.
template <typename T>
bool waitForJob(const Job<T>& job, int timeoutMs = 10000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!job.isDone() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!job.isDone()) QThread::usleep(100);
  }
  return job.isDone();
}

// Delivers the events already posted (and those they post in turn, up to `rounds` times).
inline void processPostedEvents(int rounds = 20) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace pelu
