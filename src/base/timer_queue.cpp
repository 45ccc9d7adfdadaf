/*
 * Keeps timers in an unsorted vector and finds the earliest or the next due one by scanning it.
 * takeDue updates the list and hands back a callback without calling it; run calls it and contains
 * its exceptions. Handles reach the shared entries through a weak pointer.
 */
#include "base/timer_queue.h"

#include <algorithm>

#include "base/error_reporter.h"

namespace pelu {

class TimerQueue::Handle final : public TimerHandle {
 public:
  Handle(std::weak_ptr<State> state, std::uint64_t order) : state_(std::move(state)), order_(order) {}
  ~Handle() override {
    // The order number identifies the timer; a one-shot one already taken leaves nothing to erase.
    if (auto state = state_.lock()) std::erase_if(state->entries, [this](const Entry& e) { return e.order == order_; });
  }

 private:
  std::weak_ptr<State> state_;
  std::uint64_t order_;
};

TimerQueue::TimerQueue() : state_(std::make_shared<State>()) {}
TimerQueue::~TimerQueue() = default;

std::unique_ptr<TimerHandle> TimerQueue::add(Micros deadline, Micros period, std::function<void()> fn) {
  const auto order = state_->nextOrder++;
  // A negative period becomes zero, which makes the timer one-shot.
  state_->entries.push_back(Entry{deadline, std::max(period, Micros(0)), order, std::move(fn)});
  return std::make_unique<Handle>(state_, order);
}

std::optional<TimerQueue::Micros> TimerQueue::nextDeadline() const {
  std::optional<Micros> next;
  for (const Entry& e : state_->entries)
    if (!next || e.deadline < *next) next = e.deadline;
  return next;
}

std::function<void()> TimerQueue::takeDue(Micros now, const Reschedule& reschedule) {
  auto& entries = state_->entries;
  auto next = entries.end();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->deadline > now) continue;
    // With deadlines 5, 3, 3 started in that order and now at 4, the second timer wins.
    if (next == entries.end() || it->deadline < next->deadline ||
        (it->deadline == next->deadline && it->order < next->order))
      next = it;
  }
  if (next == entries.end()) return {};
  std::function<void()> fn = next->fn;
  if (next->period > Micros(0)) {
    // By default late firings are made up one per call: deadline 10, period 5 and now 22 fire for
    // 10, 15 and 20, leaving 25.
    next->deadline = reschedule ? reschedule(next->deadline, next->period, now) : next->deadline + next->period;
  } else {
    entries.erase(next);
  }
  return fn;
}

int TimerQueue::size() const { return static_cast<int>(state_->entries.size()); }

void TimerQueue::run(const std::function<void()>& fn) noexcept {
  try {
    if (fn) fn();
  } catch (...) {
    ErrorReporter::report(std::current_exception(), "timer");
  }
}

}  // namespace pelu
