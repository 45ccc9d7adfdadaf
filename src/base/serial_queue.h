#pragma once
// A chain of jobs that run one after another on the Qt event loop.
//
//   SerialQueue queue("Scheduler");
//   Job<int> j = queue.enqueue([this] { return doWork(); });   // Job<int>, int, or void
//   j.onFailure(...);                                           // the caller still sees failures
//
// Rules:
//  - A job starts after the previous one has finished, successfully or not, and never inside
//    the call to enqueue: each start is posted to the event loop of the queue's thread.
//  - The factory may answer a Job (the queue waits for it), a plain value or nothing; an
//    exception it throws fails that job.
//  - A failed job is reported once to the ErrorReporter with the queue's name as context
//    (unless the queue was made with FailureReporting::silent) and the queue goes on; the
//    Job answered by enqueue fails with the same error.
//  - A job enqueued from inside a running job (or from a listener of its result) runs after
//    it, behind everything already waiting.
//  - A job whose Job never finishes stalls the queue: producers must always complete. So a
//    job must never wait for a job queued behind it on the same queue.
//  - Destroying the queue fails the jobs that have not started with JobError("queue
//    disposed"); the running one finishes on its own.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/job.h"

namespace pelu {

enum class FailureReporting { report, silent };

class SerialQueue {
 public:
  explicit SerialQueue(std::string name = "SerialQueue", FailureReporting reporting = FailureReporting::report);
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  template <typename F>
  auto enqueue(F factory) {
    using Out = decltype(invokeJob(factory));
    Out out;
    push(
        [out, factory = std::move(factory)]() mutable -> Job<void> {
          Out inner = invokeJob(factory);
          Job<void> finished;
          inner.onDone([out, finished](const Out& done) {
            Out::forwardInto(done, out);
            if (done.isFailed()) {
              finished.fail(done.error());
            } else {
              finished.complete();
            }
          });
          return finished;
        },
        [out](std::exception_ptr error) { out.fail(std::move(error)); });
    return out;
  }

  // Succeeds once every job enqueued before it has finished. Never fails.
  Job<void> barrier();

  // No job running and none waiting.
  bool isIdle() const;
  // Jobs waiting to start (the running one not counted).
  std::size_t pendingCount() const;
  const std::string& name() const;

 private:
  struct State;
  void push(std::function<Job<void>()> run, std::function<void(std::exception_ptr)> cancel);
  std::shared_ptr<State> s_;
};

}  // namespace pelu
