/*
 * Runs jobs one after another on a Qt event loop, and runs blocking tasks on a worker thread whose
 * outcomes return to the loop. In the first queue, push stores an entry and schedule posts a call
 * to pump, which starts the front entry; when that job finishes, its callback schedules the next.
 * In the second, post sends the task to the worker thread, which posts back an id that deliver
 * looks up in a map of callbacks. Both destructors fail the callbacks still waiting.
 */
#include "base/serial_queue.h"

#include <cstdint>
#include <deque>
#include <map>

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace pelu {

struct SerialQueue::State {
  struct Entry {
    std::function<Job<void>()> run;
    std::function<void(std::exception_ptr)> cancel;
  };

  std::string name;
  FailureReporting reporting = FailureReporting::report;
  std::deque<Entry> pending;
  bool running = false;
  // True from the posting of a start until pump begins, so several pushes in one turn of the loop
  // post only one.
  bool scheduled = false;
  // Posted starts are delivered to this object; they die with it.
  QObject context;

  static void schedule(const std::shared_ptr<State>& s) {
    if (s->scheduled || s->running || s->pending.empty()) return;
    s->scheduled = true;
    // A weak pointer, so that a posted start does not keep the state alive once the queue is gone.
    std::weak_ptr<State> weak = s;
    QMetaObject::invokeMethod(
        &s->context,
        [weak] {
          if (auto strong = weak.lock()) pump(strong);
        },
        Qt::QueuedConnection);
  }

  static void pump(const std::shared_ptr<State>& s) {
    s->scheduled = false;
    if (s->running || s->pending.empty()) return;
    // Taken out of the deque before it runs: the job may push more entries, and a destructor run
    // meanwhile cancels only those still in the deque.
    Entry entry = std::move(s->pending.front());
    s->pending.pop_front();
    // Set before the factory is called, so that a push from inside it cannot schedule a second
    // start.
    s->running = true;
    Job<void> finished = invokeJob([&entry] { return entry.run(); });
    std::weak_ptr<State> weak = s;
    finished.onDone([weak](const Job<void>& done) {
      auto strong = weak.lock();
      if (!strong) return;
      if (done.isFailed() && strong->reporting == FailureReporting::report)
        ErrorReporter::report(done.error(), strong->name);
      // Cleared before schedule, which returns at once while a job is running.
      strong->running = false;
      schedule(strong);
    });
  }
};

SerialQueue::SerialQueue(std::string name, FailureReporting reporting) : s_(std::make_shared<State>()) {
  s_->name = std::move(name);
  s_->reporting = reporting;
}

SerialQueue::~SerialQueue() {
  // Moved out first, so that a callback reaching the queue cannot change the container this loop
  // walks.
  auto pending = std::move(s_->pending);
  s_->pending.clear();
  auto error = std::make_exception_ptr(JobError("queue disposed"));
  for (auto& entry : pending) {
    try {
      entry.cancel(error);
    } catch (...) {
      ErrorReporter::report(std::current_exception(), s_->name);
    }
  }
}

void SerialQueue::push(std::function<Job<void>()> run, std::function<void(std::exception_ptr)> cancel) {
  s_->pending.push_back(State::Entry{std::move(run), std::move(cancel)});
  State::schedule(s_);
}

Job<void> SerialQueue::barrier() {
  // An ordinary empty entry: it is counted in pendingCount while it waits, and the queue is not
  // idle until it has run.
  return enqueue([] {});
}

bool SerialQueue::isIdle() const { return !s_->running && s_->pending.empty(); }

std::size_t SerialQueue::pendingCount() const { return s_->pending.size(); }

const std::string& SerialQueue::name() const { return s_->name; }

// --- WorkerQueue -----------------------------------------------------------------------------

struct WorkerQueue::State {
  std::string name;
  // Lives on the queue's thread: deliveries are posted to it (and die with it).
  QObject context;
  QThread thread;
  // Lives on the worker thread: tasks are posted to it.
  QObject* worker = nullptr;
  // Touched only on the queue's thread.
  std::map<std::uint64_t, std::function<void(std::exception_ptr)>> pending;
  // Ids rise and are not reused, so the ordered map also walks the callbacks in the order they
  // were posted.
  std::uint64_t next = 1;

  void deliver(std::uint64_t id) {
    auto it = pending.find(id);
    if (it == pending.end()) return;
    auto finish = std::move(it->second);
    // Erased before the call, so a callback that posts again or reads the count finds its own
    // entry gone.
    pending.erase(it);
    try {
      // A null exception means "not cancelled"; the callback then reads the task's own value or
      // error from its slot.
      finish(nullptr);
    } catch (...) {
      ErrorReporter::report(std::current_exception(), name);
    }
  }
};

WorkerQueue::WorkerQueue(std::string name) : s_(std::make_unique<State>()) {
  s_->name = std::move(name);
  s_->thread.setObjectName(QString::fromStdString(s_->name));
  // Made without a parent, because Qt does not move an object that has one to another thread.
  s_->worker = new QObject;
  s_->worker->moveToThread(&s_->thread);
  // Deleted on the worker thread as it ends, with the tasks still waiting for it.
  QObject::connect(&s_->thread, &QThread::finished, s_->worker, &QObject::deleteLater);
  s_->thread.start();
}

WorkerQueue::~WorkerQueue() {
  s_->thread.quit();
  // Blocks until the worker thread has ended, since tasks hold a raw pointer to the state.
  s_->thread.wait();
  auto pending = std::move(s_->pending);
  s_->pending.clear();
  auto error = std::make_exception_ptr(JobError("queue disposed"));
  for (auto& [id, finish] : pending) {
    try {
      finish(error);
    } catch (...) {
      ErrorReporter::report(std::current_exception(), s_->name);
    }
  }
}

void WorkerQueue::post(std::function<void()> task, std::function<void(std::exception_ptr)> deliver) {
  // Only the id travels with the task; the callback stays in the map, which is used on the queue's
  // thread alone.
  const std::uint64_t id = s_->next++;
  s_->pending.emplace(id, std::move(deliver));
  State* state = s_.get();  // outlives the worker thread, which the destructor joins
  QMetaObject::invokeMethod(
      s_->worker,
      [state, id, task = std::move(task)] {
        task();
        QMetaObject::invokeMethod(
            &state->context, [state, id] { state->deliver(id); }, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

const std::string& WorkerQueue::name() const { return s_->name; }

std::size_t WorkerQueue::pendingCount() const { return s_->pending.size(); }

}  // namespace pelu
