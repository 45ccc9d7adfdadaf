#pragma once
// A job that succeeds after a delay on the event loop of the calling thread.

#include <chrono>

#include <QObject>
#include <QTimer>

#include "base/job.h"

namespace pelu {

// Succeeds after `delay`. With a context object, the job fails with JobError("cancelled")
// when the context is destroyed first.
inline Job<void> delayJob(std::chrono::milliseconds delay, QObject* context = nullptr) {
  Job<void> job;
  if (context) {
    QTimer::singleShot(delay, context, [job] { job.complete(); });
    QObject::connect(context, &QObject::destroyed, [job] { job.fail("cancelled"); });
  } else {
    QTimer::singleShot(delay, [job] { job.complete(); });
  }
  return job;
}

}  // namespace pelu
