/*
 * Keeps records in the order they were appended and answers a read from a filtered, sorted copy,
 * so reading never reorders what is stored.
 */
#include "data/memory_history_store.h"

#include <algorithm>

namespace pelu {

Job<void> MemoryHistoryStore::append(const HistoryEvent& event) {
  events_.push_back(event);
  return Job<void>::fromValue();
}

Job<std::vector<HistoryEvent>> MemoryHistoryStore::read(WallTime from, WallTime to) {
  return Job<std::vector<HistoryEvent>>::fromValue(select(events_, from, to));
}

std::vector<HistoryEvent> MemoryHistoryStore::select(const std::vector<HistoryEvent>& events, WallTime from,
                                                     WallTime to) {
  std::vector<HistoryEvent> out;
  // An empty or reversed range answers no records.
  if (!(from < to)) return out;
  for (const HistoryEvent& e : events)
    if (from <= e.time && e.time < to) out.push_back(e);
  // Records with equal times keep their append order.
  std::stable_sort(out.begin(), out.end(),
                   [](const HistoryEvent& a, const HistoryEvent& b) { return a.time < b.time; });
  return out;
}

}  // namespace pelu
