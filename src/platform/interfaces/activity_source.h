#pragma once
// A source of activity samples (input idleness, screen and lock state, quiet reasons).
//
// Streams of the platform contract are Qt signals; controllers connect with
// Qt::QueuedConnection so no state change runs inside the emitter's call stack.

#include <QObject>

#include "base/job.h"
#include "core/scheduler/activity_sample.h"

namespace pelu {

class ActivitySource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~ActivitySource() override = default;

  // Begins sampling: one `samples` signal per sampling period while started.
  virtual Job<void> start() = 0;
  // Ends sampling.
  virtual Job<void> stop() = 0;

 signals:
  void samples(const pelu::ActivitySample& sample);
};

}  // namespace pelu
