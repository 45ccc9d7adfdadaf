/*
 * Drives serial and worker queues, and the jobs they hand back, through success, failure,
 * exceptions and disposal. The table test turns scripted steps into queued jobs that log their
 * start and end, drains the queue through barriers and compares the logs with the expected ones.
 * Queued work starts or delivers only while events are processed, so these tests call waitForJob
 * or processPostedEvents before they read results. The plain job tests mostly complete their jobs
 * by hand and can check at once.
 */
#include "base/serial_queue.h"

#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/delay_job.h"
#include "testing/job_wait.h"

namespace pelu {
namespace {

// How a scripted job ends.
enum class Outcome { ok, fail, throws, asyncOk, asyncFail };

// One scripted job. Nested steps may hold nested steps of their own, since each goes through
// Script::enqueue again when its parent starts.
struct Step {
  std::string id;
  Outcome outcome = Outcome::ok;
  std::vector<Step> nested = {};  // enqueued from inside this job, in order
};

struct QueueCase {
  std::string name;
  std::vector<Step> steps;
  std::vector<std::string> events;    // "start:x" when a job starts, "end:x" when it finishes
  std::vector<std::string> reported;  // errors reported, in order
  std::vector<std::string> failed;    // ids whose caller job failed
};

// Turns steps into queued jobs and logs what becomes of them. The factories and listeners hold a
// pointer to this object, so it must outlive the jobs it queued.
class Script {
 public:
  explicit Script(SerialQueue& q) : q_(q) {}

  // Copies the step into the factory, which runs only after this call has returned. The listener
  // sits on the returned job, so failed shows what the caller sees, separately from what the queue
  // reports.
  void enqueue(const Step& step) {
    Job<int> j = q_.enqueue([this, step]() -> Job<int> {
      events.push_back("start:" + step.id);
      // Queued while this job is still running, so the nested jobs line up behind those already
      // waiting.
      for (const Step& n : step.nested) enqueue(n);
      switch (step.outcome) {
        case Outcome::ok:
          return Job<int>::fromValue(1);
        case Outcome::fail:
          return Job<int>::fromError(step.id + " failed");
        case Outcome::throws:
          // Thrown before any job exists, so the queue has to turn the exception into a failure of
          // the job it gave the caller.
          throw std::runtime_error(step.id + " threw");
        case Outcome::asyncOk:
        case Outcome::asyncFail: {
          // The timer callback and the queue hold copies that share one state, so completing the
          // copy ends the job the queue waits for.
          Job<int> later;
          QTimer::singleShot(15, [later, step] {
            if (step.outcome == Outcome::asyncOk) {
              later.complete(2);
            } else {
              later.fail(step.id + " failed later");
            }
          });
          return later;
        }
      }
      return Job<int>::fromValue(0);
    });
    // The id gets its own copy because the step reference may be gone by the time the job ends.
    j.onDone([this, id = step.id](const Job<int>& done) {
      events.push_back("end:" + id);
      if (done.isFailed()) failed.push_back(id);
    });
    all.push_back(j);
  }

  std::vector<std::string> events;
  std::vector<std::string> failed;
  std::vector<Job<int>> all;

 private:
  SerialQueue& q_;
};

TEST(SerialQueueTest, OrderingFailureIsolationAndNesting) {
  const std::vector<QueueCase> cases = {
      {"sync jobs run in call order",
       {{"a"}, {"b"}, {"c"}},
       {"start:a", "end:a", "start:b", "end:b", "start:c", "end:c"},
       {},
       {}},
      {"an asynchronous job holds the next one back",
       {{"a", Outcome::asyncOk}, {"b"}},
       {"start:a", "end:a", "start:b", "end:b"},
       {},
       {}},
      {"a failed job is reported once and the queue goes on",
       {{"a", Outcome::fail}, {"b"}},
       {"start:a", "end:a", "start:b", "end:b"},
       {"a failed"},
       {"a"}},
      {"a throwing factory fails only its own job",
       {{"a", Outcome::throws}, {"b"}},
       {"start:a", "end:a", "start:b", "end:b"},
       {"a threw"},
       {"a"}},
      {"a late failure is reported once and the queue goes on",
       {{"a", Outcome::asyncFail}, {"b", Outcome::asyncOk}},
       {"start:a", "end:a", "start:b", "end:b"},
       {"a failed later"},
       {"a"}},
      {"a job queued from inside a job runs after it and after those waiting",
       {{"a", Outcome::ok, {{"n1"}, {"n2", Outcome::fail}}}, {"b"}},
       {"start:a", "end:a", "start:b", "end:b", "start:n1", "end:n1", "start:n2", "end:n2"},
       {"n2 failed"},
       {"n2"}},
      {"a job queued from inside an asynchronous job waits for its end",
       {{"a", Outcome::asyncOk, {{"n"}}}},
       {"start:a", "end:a", "start:n", "end:n"},
       {},
       {}},
  };

  for (const QueueCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the queue, so it is destroyed after it and is listening for the queue's
    // whole life.
    ErrorCapture capture;
    SerialQueue queue("Test queue");
    Script script(queue);
    for (const Step& s : c.steps) script.enqueue(s);
    // Nothing starts inside enqueue.
    EXPECT_TRUE(script.events.empty());
    // Requested before any job has run, so it stands behind the top-level steps only. With a, b
    // and nested n1, n2 the order is a, b, barrier, n1, n2.
    ASSERT_TRUE(waitForJob(queue.barrier()));
    processPostedEvents();  // nested jobs queued behind the barrier
    // Covers jobs nested one level deep, the deepest the table goes; a row with deeper nesting
    // could need another round.
    ASSERT_TRUE(waitForJob(queue.barrier()));
    EXPECT_TRUE(queue.isIdle());
    EXPECT_EQ(script.events, c.events);
    EXPECT_EQ(script.failed, c.failed);
    std::vector<std::string> reported;
    for (const ReportedError& r : capture.reports()) {
      EXPECT_EQ(r.context, "Test queue");
      reported.push_back(r.error);
    }
    EXPECT_EQ(reported, c.reported);
  }
}

// A plain value, a failed job and a finished job all reach the caller through the returned handle.
// Waiting for c is enough, as a and b must end before c starts.
TEST(SerialQueueTest, CallerSeesValueAndError) {
  ErrorCapture capture;
  SerialQueue queue("q");
  Job<int> a = queue.enqueue([] { return 41; });
  Job<void> b = queue.enqueue([]() -> Job<void> { return Job<void>::fromError("nope"); });
  Job<std::string> c = queue.enqueue([] { return Job<std::string>::fromValue("x"); });
  ASSERT_TRUE(waitForJob(c));
  EXPECT_EQ(a.value(), 41);
  ASSERT_TRUE(b.isFailed());
  EXPECT_EQ(b.errorText(), "nope");
  EXPECT_EQ(c.value(), "x");
  EXPECT_EQ(capture.reports(), (std::vector<ReportedError>{{"q", "nope"}}));
}

// Silence affects the report only: the caller's job still fails.
TEST(SerialQueueTest, SilentQueueDoesNotReport) {
  ErrorCapture capture;
  SerialQueue queue("quiet", FailureReporting::silent);
  Job<void> j = queue.enqueue([]() -> Job<void> { return Job<void>::fromError("x"); });
  ASSERT_TRUE(waitForJob(j));
  EXPECT_TRUE(j.isFailed());
  EXPECT_TRUE(capture.reports().empty());
}

TEST(SerialQueueTest, DisposingFailsJobsNotStarted) {
  ErrorCapture capture;
  // Completed by hand further down, which keeps first running and second waiting while the queue
  // is destroyed.
  Job<void> hold;
  Job<void> first, second;
  bool secondRan = false;
  {
    SerialQueue queue("q");
    first = queue.enqueue([hold] { return hold; });
    second = queue.enqueue([&secondRan] { secondRan = true; });
    processPostedEvents();
    EXPECT_FALSE(first.isDone());
  }
  // No events are processed after the queue's scope ends, so its destructor itself must have
  // failed the waiting job.
  ASSERT_TRUE(second.isFailed());
  EXPECT_EQ(second.errorText(), "queue disposed");
  hold.complete();  // the running job ends on its own
  EXPECT_TRUE(first.isOk());
  // Gives a start still posted by the dead queue its chance to run, without which the last check
  // would prove little.
  processPostedEvents();
  EXPECT_FALSE(secondRan);
}

// Blocking work runs on the worker thread in the order given; every outcome comes back on the
// queue's own thread; dropping the queue fails what it has not delivered.
TEST(WorkerQueueTest, RunsInOrderOffThreadAndDeliversOnTheQueuesThread) {
  auto queue = std::make_unique<WorkerQueue>("Files");
  QThread* const self = QThread::currentThread();
  std::vector<int> ran;  // written only by the worker, read after the deliveries
  std::vector<QThread*> ranOn;
  std::vector<Job<int>> jobs;
  for (int i = 0; i < 5; ++i) {
    // i is captured by copy, so each task keeps its own number after the loop has moved on.
    jobs.push_back(queue->run([&, i] {
      ran.push_back(i);
      ranOn.push_back(QThread::currentThread());
      if (i == 2) throw std::runtime_error("disk full");
      return i * 10;
    }));
  }
  EXPECT_FALSE(jobs[0].isDone());  // never inside run()
  std::vector<QThread*> deliveredOn;
  // Added while nothing has been delivered yet. A listener on a finished job runs at once on the
  // thread that adds it, which would hide the thread of the delivery.
  for (const auto& j : jobs) j.onDone([&](const Job<int>&) { deliveredOn.push_back(QThread::currentThread()); });
  ASSERT_TRUE(waitForJob(jobs.back()));
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(jobs[1].value(), 10);
  EXPECT_EQ(jobs[2].errorText(), "disk full");  // a failure fails only its own job
  EXPECT_EQ(jobs[4].value(), 40);
  EXPECT_EQ(std::set<QThread*>(ranOn.begin(), ranOn.end()).size(), 1u);
  EXPECT_NE(ranOn.front(), self);
  EXPECT_EQ(deliveredOn, std::vector<QThread*>(5, self));
  EXPECT_EQ(queue->pendingCount(), 0u);

  // No events are processed between these calls and the reset, so neither outcome can be delivered
  // first, even if the worker has already run the task.
  Job<void> late = queue->run([] { QThread::msleep(20); });
  Job<void> later = queue->run([] {});
  queue.reset();
  EXPECT_EQ(late.errorText(), "queue disposed");
  EXPECT_EQ(later.errorText(), "queue disposed");
}

// Everything is attached before source ends, so complete(5) settles the whole chain without an
// event loop: plusOne becomes 6 and viaJob "6", while thrown fails with "boom", afterThrow
// inherits that and recovered turns it into 9.
TEST(JobTest, ListenersAndChaining) {
  ErrorCapture capture;
  Job<int> source;
  std::vector<std::string> seen;
  source.onSuccess([&](const int& v) { seen.push_back("a" + std::to_string(v)); });
  // Placed between two good listeners to show that an exception here neither stops the later one
  // nor fails source.
  source.onDone([&](const Job<int>&) { throw std::runtime_error("listener broke"); });
  source.onSuccess([&](const int& v) { seen.push_back("b" + std::to_string(v)); });

  Job<int> plusOne = source.then([](const int& v) { return v + 1; });
  Job<std::string> viaJob = plusOne.then([](const int& v) { return Job<std::string>::fromValue(std::to_string(v)); });
  Job<void> thrown = source.then([](const int&) { throw std::runtime_error("boom"); });
  Job<int> afterThrow = thrown.then([] { return 7; });
  Job<int> recovered = afterThrow.recover([](std::exception_ptr) { return 9; });

  EXPECT_FALSE(source.isDone());
  EXPECT_TRUE(source.complete(5));
  EXPECT_FALSE(source.complete(6));  // a second completion is ignored
  EXPECT_FALSE(source.fail("late"));

  EXPECT_EQ(seen, (std::vector<std::string>{"a5", "b5"}));
  EXPECT_EQ(capture.reports(), (std::vector<ReportedError>{{"Job listener", "listener broke"}}));
  EXPECT_EQ(source.value(), 5);
  EXPECT_EQ(plusOne.value(), 6);
  EXPECT_EQ(viaJob.value(), "6");
  EXPECT_EQ(thrown.errorText(), "boom");
  EXPECT_EQ(afterThrow.errorText(), "boom");  // the failure passed on, the callback skipped
  EXPECT_EQ(recovered.value(), 9);
  // A failed job throws the error it failed with; one that has not finished throws JobError.
  EXPECT_THROW(thrown.value(), std::runtime_error);
  EXPECT_THROW(Job<int>().value(), JobError);

  // A listener added to a finished job runs at once.
  int late = 0;
  source.onSuccess([&](const int& v) { late = v; });
  EXPECT_EQ(late, 5);
  // settled() succeeds even after a failure, while discardValue() drops the value and keeps the
  // failure.
  EXPECT_TRUE(thrown.settled().isOk());
  EXPECT_TRUE(thrown.discardValue().isFailed());
}

TEST(JobTest, InvokeJobCatchesAtTheBoundary) {
  EXPECT_EQ(invokeJob([] { return 3; }).value(), 3);
  EXPECT_TRUE(invokeJob([] {}).isOk());
  Job<int> failed = invokeJob([]() -> int { throw std::logic_error("bad"); });
  EXPECT_EQ(failed.errorText(), "bad");
  Job<int> pending;
  EXPECT_TRUE(invokeJob([pending] { return pending; }).sameAs(pending));
  // A Job answered by reference is still waited for, not wrapped.
  auto byRef = invokeJob([&pending]() -> const Job<int>& { return pending; });
  static_assert(std::is_same_v<decltype(byRef), Job<int>>);
  auto chained = Job<int>::fromValue(1).then([&pending](const int&) -> const Job<int>& { return pending; });
  static_assert(std::is_same_v<decltype(chained), Job<int>>);
  // chained was waiting on pending although its own source had finished, so its value arrives only
  // now.
  pending.complete(8);
  EXPECT_EQ(chained.value(), 8);
}

TEST(JobTest, ThenWithAContextDropsTheCallbackOnceTheContextIsGone) {
  Job<int> source;
  auto alive = std::make_unique<QObject>();
  auto gone = std::make_unique<QObject>();
  int calls = 0;
  Job<int> kept = source.then(alive.get(), [&](const int& v) {
    ++calls;
    return v * 2;
  });
  Job<void> dropped = source.then(gone.get(), [&](const int&) { ++calls; });
  Job<void> voidKept = source.discardValue().then(alive.get(), [&] { ++calls; });
  gone.reset();
  source.complete(4);
  // The two callbacks tied to alive ran and the one tied to gone did not.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(kept.value(), 8);
  EXPECT_TRUE(voidKept.isOk());
  EXPECT_EQ(dropped.errorText(), "QObject destroyed");  // failed, so nothing waits forever
  // A failure passes on without the callback, as with then(f).
  Job<int> failed = Job<int>::fromError("no");
  EXPECT_EQ(failed.then(alive.get(), [&](const int& v) { return v; }).errorText(), "no");
}

TEST(JobTest, DelayJobCompletesLaterOrIsCancelled) {
  Job<void> later = delayJob(std::chrono::milliseconds(10));
  EXPECT_FALSE(later.isDone());
  ASSERT_TRUE(waitForJob(later));
  EXPECT_TRUE(later.isOk());
  auto context = std::make_unique<QObject>();
  Job<void> cancelled = delayJob(std::chrono::milliseconds(10), context.get());
  context.reset();
  // Destroying the context fails the job at once, before the delay is over and without processing
  // events.
  EXPECT_EQ(cancelled.errorText(), "cancelled");
}

}  // namespace
}  // namespace pelu
