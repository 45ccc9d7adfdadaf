/*
 * Turns break reports into scheduler events and gives the events their text and hash forms. A
 * BreakFeedback enters fromFeedback, which picks the matching event type; the free toString visits
 * the variant and ends in that event's own member, with one() wrapping the single-field texts. The
 * std::hash bodies stand outside namespace pelu and cover the fields that the defaulted equality
 * compares, so equal events hash alike. Nothing here keeps state between calls.
 */
#include "core/scheduler/scheduler_event.h"

#include "core/util/hash.h"

namespace pelu {
namespace {

// Spells the value out, since std::to_string on a bool would print 1 or 0.
const char* flag(bool b) { return b ? "true" : "false"; }

std::string one(const char* name, const std::string& field) { return std::string(name) + "(" + field + ")"; }

}  // namespace

std::string Tick::toString() const { return one("Tick", sample.toString()); }
std::string Suspended::toString() const { return one("Suspended", formatDuration(gap)); }
std::string BreakShown::toString() const { return one("BreakShown", enumText(kind)); }
std::string BreakCompleted::toString() const {
  // With actualSec 40, farLookSec 20 and both flags unset, the text after the kind reads ",
  // actual: 40, far: 20, blinkSet: false, auto: false)".
  return "BreakCompleted(" + enumText(kind) + ", actual: " + std::to_string(actualSec) +
         ", far: " + std::to_string(farLookSec) + ", blinkSet: " + flag(blinkSet) + ", auto: " + flag(auto_) + ")";
}
std::string BreakSkipped::toString() const { return one("BreakSkipped", enumText(kind)); }
std::string BreakEscaped::toString() const { return one("BreakEscaped", enumText(kind)); }
std::string BreakSnoozed::toString() const {
  return "BreakSnoozed(" + enumText(kind) + ", " + formatDuration(duration) + ")";
}
std::string BreakPresentFailed::toString() const { return one("BreakPresentFailed", enumText(kind)); }
std::string PauseRequested::toString() const { return one("PauseRequested", utcText(until)); }
std::string ConfigChanged::toString() const { return one("ConfigChanged", config->toString()); }
std::string TakeBreakNow::toString() const { return one("TakeBreakNow", enumText(kind)); }

std::string toString(const SchedulerEvent& event) {
  // The generic lambda is compiled for each alternative, so an event type without a toString
  // member breaks the build here.
  return std::visit([](const auto& e) { return e.toString(); }, event);
}

std::optional<SchedulerEvent> fromFeedback(const BreakFeedback& feedback) {
  // One overload per report type and no catch-all: a new kind of feedback has to be mapped here
  // before the visit compiles.
  struct Map {
    SchedulerEvent operator()(const FeedbackShown& f) const { return BreakShown{f.kind}; }
    SchedulerEvent operator()(const FeedbackCompleted& f) const {
      return BreakCompleted{f.kind, f.actualSec, f.farLookSec, f.blinkSet, f.auto_};
    }
    SchedulerEvent operator()(const FeedbackSkipped& f) const { return BreakSkipped{f.kind}; }
    SchedulerEvent operator()(const FeedbackEscaped& f) const { return BreakEscaped{f.kind}; }
    SchedulerEvent operator()(const FeedbackSnoozed& f) const { return BreakSnoozed{f.kind, f.duration}; }
    SchedulerEvent operator()(const FeedbackPresentFailed& f) const { return BreakPresentFailed{f.kind}; }
  };
  // std::visit throws std::bad_variant_access on a variant that lost its value, so that case is
  // answered with none first; it is the only way to get none.
  if (feedback.valueless_by_exception()) return std::nullopt;
  return std::visit(Map{}, feedback);
}

}  // namespace pelu

namespace {
template <typename E>
int e(E v) {
  return static_cast<int>(v);
}
}  // namespace

using pelu::hashAdd;

std::size_t std::hash<pelu::Tick>::operator()(const pelu::Tick& v) const noexcept {
  return std::hash<pelu::ActivitySample>{}(v.sample);
}
std::size_t std::hash<pelu::Suspended>::operator()(const pelu::Suspended& v) const noexcept {
  return std::hash<std::int64_t>{}(v.gap.count());
}
// The kind is the only field, so its number is the whole hash. Other kind-only events give the
// same number, which is a permitted collision, not equality.
std::size_t std::hash<pelu::BreakShown>::operator()(const pelu::BreakShown& v) const noexcept { return e(v.kind); }
std::size_t std::hash<pelu::BreakCompleted>::operator()(const pelu::BreakCompleted& v) const noexcept {
  std::size_t h = 0;
  hashAdd(h, e(v.kind));
  hashAdd(h, v.actualSec);
  hashAdd(h, v.farLookSec);
  hashAdd(h, v.blinkSet);
  hashAdd(h, v.auto_);
  return h;
}
std::size_t std::hash<pelu::BreakSkipped>::operator()(const pelu::BreakSkipped& v) const noexcept { return e(v.kind); }
std::size_t std::hash<pelu::BreakEscaped>::operator()(const pelu::BreakEscaped& v) const noexcept { return e(v.kind); }
std::size_t std::hash<pelu::BreakSnoozed>::operator()(const pelu::BreakSnoozed& v) const noexcept {
  std::size_t h = 0;
  hashAdd(h, e(v.kind));
  hashAdd(h, v.duration.count());
  return h;
}
std::size_t std::hash<pelu::BreakPresentFailed>::operator()(const pelu::BreakPresentFailed& v) const noexcept {
  return e(v.kind);
}
std::size_t std::hash<pelu::PauseRequested>::operator()(const pelu::PauseRequested& v) const noexcept {
  return std::hash<std::int64_t>{}(v.until.time_since_epoch().count());
}
// Without fields all values are equal, so they must share one hash.
std::size_t std::hash<pelu::ResumeRequested>::operator()(const pelu::ResumeRequested&) const noexcept { return 0; }
std::size_t std::hash<pelu::ConfigChanged>::operator()(const pelu::ConfigChanged& v) const noexcept {
  // Hashes the settings, not the pointer: two separately allocated but identical configurations
  // compare equal and so must hash alike.
  return pelu::hashValue(*v.config);
}
std::size_t std::hash<pelu::TakeBreakNow>::operator()(const pelu::TakeBreakNow& v) const noexcept { return e(v.kind); }
