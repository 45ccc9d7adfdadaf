/*
 * Keeps a list of timers and fires them from advance() alone, so a test decides when time passes.
 * Starting a timer adds an entry to the shared state and returns a handle that knows its id;
 * destroying the handle removes the entry. The handle watches the state through a weak pointer, so
 * it may outlive the timers object.
 */
#include "testing/manual_ambient_timers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pelu {

struct ManualAmbientTimers::Entry {
  std::uint64_t id = 0;
  std::chrono::milliseconds due{0};
  std::chrono::milliseconds every{0};  // zero for a one-shot timer
  std::function<void()> callback;
};

struct ManualAmbientTimers::Shared {
  std::chrono::milliseconds now{0};
  std::uint64_t nextId = 1;
  std::vector<Entry> entries;
  std::function<void()> settle;

  void remove(std::uint64_t id) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; }),
                  entries.end());
  }
};

namespace {

class ManualTimer final : public AmbientTimer {
 public:
  ManualTimer(std::weak_ptr<void> owner, std::function<void()> cancel) : owner_(std::move(owner)), cancel_(std::move(cancel)) {}
  // The cancel function holds a raw pointer to the shared state, so it may run only while that
  // state exists; a handle destroyed later does nothing.
  ~ManualTimer() override {
    if (!owner_.expired()) cancel_();
  }

 private:
  std::weak_ptr<void> owner_;
  std::function<void()> cancel_;
};

}  // namespace

ManualAmbientTimers::ManualAmbientTimers() : s_(std::make_shared<Shared>()) {}
ManualAmbientTimers::~ManualAmbientTimers() = default;

std::unique_ptr<AmbientTimer> ManualAmbientTimers::periodic(std::chrono::milliseconds every,
                                                            std::function<void()> callback) {
  // A period of zero would never move the due time past the target, and advance() would loop
  // forever.
  if (every.count() <= 0) every = std::chrono::milliseconds(1);
  const auto id = s_->nextId++;
  s_->entries.push_back(Entry{id, s_->now + every, every, std::move(callback)});
  Shared* raw = s_.get();
  return std::make_unique<ManualTimer>(s_, [raw, id] { raw->remove(id); });
}

std::unique_ptr<AmbientTimer> ManualAmbientTimers::once(std::chrono::milliseconds after,
                                                        std::function<void()> callback) {
  const auto id = s_->nextId++;
  s_->entries.push_back(Entry{id, s_->now + std::max(after, std::chrono::milliseconds(0)),
                              std::chrono::milliseconds(0), std::move(callback)});
  Shared* raw = s_.get();
  return std::make_unique<ManualTimer>(s_, [raw, id] { raw->remove(id); });
}

void ManualAmbientTimers::advance(std::chrono::milliseconds by) {
  const auto target = s_->now + by;
  for (;;) {
    auto next = s_->entries.end();
    for (auto it = s_->entries.begin(); it != s_->entries.end(); ++it) {
      if (it->due > target) continue;
      // Ids grow with creation, so of two timers due at the same time the older fires first.
      if (next == s_->entries.end() || it->due < next->due || (it->due == next->due && it->id < next->id)) next = it;
    }
    if (next == s_->entries.end()) break;
    s_->now = next->due;
    // Copied because the callback may start or cancel timers, which can move or erase the entry
    // `next` points to.
    auto callback = next->callback;
    if (next->every.count() > 0) {
      // Counted from the due time, not the target: with a 30 ms period, advance(100 ms) from 0
      // fires at 30, 60 and 90, and the next is due at 120.
      next->due += next->every;
    } else {
      s_->entries.erase(next);
    }
    callback();
    if (s_->settle) s_->settle();
  }
  s_->now = target;
}

std::chrono::milliseconds ManualAmbientTimers::now() const { return s_->now; }

int ManualAmbientTimers::pendingCount() const { return static_cast<int>(s_->entries.size()); }

void ManualAmbientTimers::setSettle(std::function<void()> settle) { s_->settle = std::move(settle); }

}  // namespace pelu
