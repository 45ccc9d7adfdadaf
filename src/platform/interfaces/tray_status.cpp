#include "platform/interfaces/tray_status.h"

#include "core/util/hash.h"

namespace pelu {

std::string TrayStatus::toString() const {
  return "TrayStatus(" + enumText(phase) + ", next: " + (next ? formatDuration(*next) : "null") +
         ", until: " + (until ? localText(*until) : "null") + ")";
}

}  // namespace pelu

std::size_t std::hash<pelu::TrayStatus>::operator()(const pelu::TrayStatus& s) const noexcept {
  std::size_t seed = 0;
  pelu::hashAdd(seed, pelu::enumIndex(s.phase));
  pelu::hashAdd(seed, s.next ? s.next->count() : INT64_MIN);
  pelu::hashAdd(seed, s.until ? s.until->time_since_epoch().count() : INT64_MIN);
  return seed;
}
