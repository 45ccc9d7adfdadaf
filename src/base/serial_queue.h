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
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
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

// Blocking work (file reads and writes) off the event loop.
//
//   WorkerQueue files("History files");
//   Job<Bytes> j = files.run([path] { return readAll(path); });   // runs on the worker thread
//   j.onSuccess(...);                                              // runs on the queue's thread
//
// Rules:
//  - One worker thread runs the tasks one after another, in the order they were given.
//  - Each task's outcome comes back as a Job completed on the thread that made the queue, from
//    its event loop (never inside run()); a task that throws fails its job.
//  - A task runs on the worker thread: it must not touch objects of the event loop's thread
//    that change meanwhile. Read the clock and such before run() and hand the values in.
//  - Destroying the queue lets the running task finish, skips those not started and fails
//    their jobs (and those of finished tasks not yet delivered) with JobError("queue
//    disposed").
class WorkerQueue {
 public:
  explicit WorkerQueue(std::string name = "WorkerQueue");
  ~WorkerQueue();
  WorkerQueue(const WorkerQueue&) = delete;
  WorkerQueue& operator=(const WorkerQueue&) = delete;

  template <typename F>
  auto run(F work) {
    using R = std::remove_cvref_t<std::invoke_result_t<F&>>;
    static_assert(!detail::IsJob<R>::value, "a worker task answers a value or nothing, not a Job");
    using Stored = detail::JobStored<R>;
    // Written by the worker, read here after the delivery (the event queue orders the two).
    struct Slot {
      std::optional<Stored> value;
      std::exception_ptr error;
    };
    auto slot = std::make_shared<Slot>();
    Job<R> out;
    post(
        [slot, work = std::move(work)]() mutable {
          try {
            if constexpr (std::is_void_v<R>) {
              work();
              slot->value.emplace();
            } else {
              slot->value.emplace(work());
            }
          } catch (...) {
            slot->error = std::current_exception();
          }
        },
        [slot, out](std::exception_ptr cancelled) {
          if (cancelled) {
            out.fail(std::move(cancelled));
          } else if (slot->error) {
            out.fail(slot->error);
          } else if constexpr (std::is_void_v<R>) {
            out.complete();
          } else {
            out.complete(std::move(*slot->value));
          }
        });
    return out;
  }

  const std::string& name() const;
  // Tasks given and not yet delivered.
  std::size_t pendingCount() const;

 private:
  struct State;
  void post(std::function<void()> task, std::function<void(std::exception_ptr)> deliver);
  std::unique_ptr<State> s_;
};

}  // namespace pelu
