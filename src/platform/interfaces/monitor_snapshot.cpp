/*
 * Gives a monitor snapshot its text form and a hash that agrees with its defaulted equality.
 */
#include "platform/interfaces/monitor_snapshot.h"

#include "core/util/hash.h"

namespace pelu {

std::string MonitorSnapshot::toString() const {
  std::string q = "{";
  bool first = true;
  for (QuietReason r : quiet.toVector()) {
    // The comma goes before each reason but the first, so an empty set gives {} and two reasons
    // give {a, b}.
    if (!first) q += ", ";
    q += enumText(r);
    first = false;
  }
  q += "}";
  return "MonitorSnapshot(running: " + std::string(running ? "true" : "false") + ", micro: " + formatDuration(micro) +
         ", short: " + formatDuration(short_) + ", next: " + (next ? formatDuration(*next) : "null") +
         ", pending: " + (pending ? enumText(*pending) : "null") + ", quiet: " + q + ")";
}

}  // namespace pelu

std::size_t std::hash<pelu::MonitorSnapshot>::operator()(const pelu::MonitorSnapshot& s) const noexcept {
  std::size_t seed = 0;
  pelu::hashAdd(seed, s.running);
  pelu::hashAdd(seed, s.micro.count());
  pelu::hashAdd(seed, s.short_.count());
  // INT64_MIN here and the -1 below stand for none, so a missing time is hashed differently from a
  // time of zero.
  pelu::hashAdd(seed, s.next ? s.next->count() : INT64_MIN);
  pelu::hashAdd(seed, s.pending ? pelu::enumIndex(*s.pending) : -1);
  pelu::hashAdd(seed, s.quiet);
  return seed;
}
