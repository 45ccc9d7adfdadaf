#pragma once
// History kept in memory for the process run: used when the history files cannot be opened.

#include <vector>

#include "platform/interfaces/history_store.h"

namespace pelu {

class MemoryHistoryStore : public HistoryStore {
 public:
  Job<void> append(const HistoryEvent& event) override;
  Job<std::vector<HistoryEvent>> read(WallTime from, WallTime to) override;
  const std::vector<HistoryEvent>& events() const { return events_; }

  // The records of `events` with from <= time < to, sorted by time (stable).
  static std::vector<HistoryEvent> select(const std::vector<HistoryEvent>& events, WallTime from, WallTime to);

 private:
  std::vector<HistoryEvent> events_;
};

}  // namespace pelu
