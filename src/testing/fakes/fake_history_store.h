#pragma once
// Scriptable history store for tests: keeps records in memory like MemoryHistoryStore.
// Calls: "append(HistoryEvent(...))", "read(<from>, <to>)" with local times.

#include <vector>

#include "base/now_source.h"
#include "data/memory_history_store.h"
#include "testing/fakes/fake_script.h"
#include "platform/interfaces/history_store.h"

namespace pelu {

class FakeHistoryStore : public HistoryStore {
 public:
  Job<void> append(const HistoryEvent& event) override {
    Job<void> j = script_.answer<void>("append", "append(" + event.toString() + ")");
    // The record is kept when the append succeeds (also when it was held and released).
    j.onSuccess([this, event] { events_.push_back(event); });
    return j;
  }
  Job<std::vector<HistoryEvent>> read(WallTime from, WallTime to) override {
    // A held read answers the records as they are when it is released.
    Job<std::vector<HistoryEvent>> answered = script_.answer<std::vector<HistoryEvent>>(
        "read", "read(" + localText(from, *systemZone()) + ", " + localText(to, *systemZone()) + ")");
    return answered.then(
        [this, from, to](const std::vector<HistoryEvent>&) { return MemoryHistoryStore::select(events_, from, to); });
  }

  std::vector<HistoryEvent>& events() { return events_; }
  FakeScript& script() { return script_; }

 private:
  FakeScript script_;
  std::vector<HistoryEvent> events_;
};

}  // namespace pelu
