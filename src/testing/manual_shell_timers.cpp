/*
 * Fires repeating timers by hand: advance() steps the clock from one due time to the next and
 * calls the tick there. A destroyed handle only marks its entry dead; the entry leaves the list at
 * the next pass of advance().
 */
#include "testing/manual_shell_timers.h"

#include <algorithm>

namespace pelu {

class ManualShellTimers::Handle final : public ShellTimer {
 public:
  explicit Handle(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
  ~Handle() override { entry_->alive = false; }

 private:
  std::shared_ptr<Entry> entry_;
};

std::unique_ptr<ShellTimer> ManualShellTimers::every(std::chrono::milliseconds period, std::function<void()> tick,
                                                     TimerAccuracy) {
  auto entry = std::make_shared<Entry>(Entry{period, now_ + period, std::move(tick)});
  entries_.push_back(entry);
  return std::make_unique<Handle>(entry);
}

void ManualShellTimers::advance(std::chrono::microseconds by) {
  const auto end = now_ + by;
  while (true) {
    std::erase_if(entries_, [](const auto& e) { return !e->alive; });
    std::shared_ptr<Entry> next;
    // The strict comparison keeps the first entry found, so timers due together tick in the order
    // they were started.
    for (const auto& e : entries_)
      if (e->due <= end && (!next || e->due < next->due)) next = e;
    if (!next) break;
    now_ = next->due;
    next->due += next->period;
    next->tick();
  }
  now_ = end;
}

int ManualShellTimers::activeTimers() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->alive; }));
}

}  // namespace pelu
