#include "base/serial_queue.h"

#include <deque>

#include <QMetaObject>
#include <QObject>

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
  bool scheduled = false;
  // Posted starts are delivered to this object; they die with it.
  QObject context;

  static void schedule(const std::shared_ptr<State>& s) {
    if (s->scheduled || s->running || s->pending.empty()) return;
    s->scheduled = true;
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
    Entry entry = std::move(s->pending.front());
    s->pending.pop_front();
    s->running = true;
    Job<void> finished = invokeJob([&entry] { return entry.run(); });
    std::weak_ptr<State> weak = s;
    finished.onDone([weak](const Job<void>& done) {
      auto strong = weak.lock();
      if (!strong) return;
      if (done.isFailed() && strong->reporting == FailureReporting::report)
        ErrorReporter::report(done.error(), strong->name);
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
  return enqueue([] {});
}

bool SerialQueue::isIdle() const { return !s_->running && s_->pending.empty(); }

std::size_t SerialQueue::pendingCount() const { return s_->pending.size(); }

const std::string& SerialQueue::name() const { return s_->name; }

}  // namespace pelu
