#pragma once
// Where history records are kept.

#include <vector>

#include "base/job.h"
#include "core/history/history_event.h"
#include "core/time/local_time.h"

namespace pelu {

class HistoryStore {
 public:
  virtual ~HistoryStore() = default;
  // Appends one record.
  virtual Job<void> append(const HistoryEvent& event) = 0;
  // The records with from <= time < to, sorted by time (equal instants in any order).
  virtual Job<std::vector<HistoryEvent>> read(WallTime from, WallTime to) = 0;
};

}  // namespace pelu
