/*
 * Copies, serialises and hashes break requests; the text form is built on the JSON form.
 */
#include "core/scheduler/break_request.h"

#include "core/util/hash.h"

namespace pelu {

BreakRequest BreakRequest::copyWith(std::string newExerciseId, std::optional<BreakKind> newKind,
                                    std::optional<std::int64_t> newDurationSec, std::optional<bool> newBlinkSet) const {
  BreakRequest r = *this;
  // The exercise id is replaced even by an empty string, while the optional arguments change a
  // field only when present. A blink-set argument of false is present and clears the flag.
  r.exerciseId = std::move(newExerciseId);
  if (newKind) r.kind = *newKind;
  if (newDurationSec) r.durationSec = *newDurationSec;
  if (newBlinkSet) r.blinkSet = *newBlinkSet;
  return r;
}

nlohmann::ordered_json BreakRequest::toJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["kind"] = std::string(enumName(kind));
  j["durationSec"] = durationSec;
  j["friction"] = std::string(enumName(friction));
  j["exerciseId"] = exerciseId;
  j["blinkSet"] = blinkSet;
  j["source"] = source;
  return j;
}

std::string BreakRequest::toString() const {
  // The replace handler substitutes invalid UTF-8 in the strings, where the default handler would
  // throw; indent -1 keeps the output on one line.
  return "BreakRequest(" + toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + ")";
}

}  // namespace pelu

std::size_t std::hash<pelu::BreakRequest>::operator()(const pelu::BreakRequest& r) const noexcept {
  // Uses the same six fields as equality.
  std::size_t h = 0;
  pelu::hashAdd(h, static_cast<int>(r.kind));
  pelu::hashAdd(h, r.durationSec);
  pelu::hashAdd(h, static_cast<int>(r.friction));
  pelu::hashAdd(h, r.exerciseId);
  pelu::hashAdd(h, r.blinkSet);
  pelu::hashAdd(h, r.source);
  return h;
}
