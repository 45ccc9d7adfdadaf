/*
 * Renders an activity sample as JSON and text, and hashes it over the same fields that equality
 * compares.
 */
#include "core/scheduler/activity_sample.h"

#include "core/util/hash.h"
#include "core/util/json_duration.h"

namespace pelu {

nlohmann::ordered_json ActivitySample::toJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // An unreadable idle time is written as null, which keeps it distinct from 0, meaning input just
  // now.
  j["inputIdleMs"] = inputIdle ? nlohmann::ordered_json(wholeMillis(*inputIdle)) : nlohmann::ordered_json(nullptr);
  j["screenOn"] = screenOn;
  j["locked"] = locked;
  j["displayRequired"] = displayRequired;
  j["quiet"] = quiet.toJson();
  return j;
}

std::string ActivitySample::toString() const { return "ActivitySample(" + toJson().dump() + ")"; }

}  // namespace pelu

std::size_t std::hash<pelu::ActivitySample>::operator()(const pelu::ActivitySample& s) const noexcept {
  std::size_t h = 0;
  pelu::hashAdd(h, s.inputIdle.has_value());
  // Presence is hashed first, so a missing idle time and a zero one feed different input.
  if (s.inputIdle) pelu::hashAdd(h, s.inputIdle->count());
  pelu::hashAdd(h, s.screenOn);
  pelu::hashAdd(h, s.locked);
  pelu::hashAdd(h, s.displayRequired);
  pelu::hashAdd(h, s.quiet);
  return h;
}
