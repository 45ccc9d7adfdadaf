/*
 * Gives each kind of break feedback its log text and hash, and lets callers treat the variant as a
 * whole. The two free functions dispatch with std::visit to whichever member is held, so they need
 * no switch over the alternatives.
 */
#include "core/scheduler/break_feedback.h"

#include "core/time/local_time.h"
#include "core/util/hash.h"

namespace pelu {
namespace {

// std::to_string would print a bool as 1 or 0.
const char* flag(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string FeedbackShown::toString() const { return "FeedbackShown(" + enumText(kind) + ")"; }

std::string FeedbackCompleted::toString() const {
  return "FeedbackCompleted(" + enumText(kind) + ", actual: " + std::to_string(actualSec) +
         ", far: " + std::to_string(farLookSec) + ", blinkSet: " + flag(blinkSet) + ", auto: " + flag(auto_) + ")";
}

std::string FeedbackSkipped::toString() const { return "FeedbackSkipped(" + enumText(kind) + ")"; }

std::string FeedbackEscaped::toString() const { return "FeedbackEscaped(" + enumText(kind) + ")"; }

std::string FeedbackSnoozed::toString() const {
  return "FeedbackSnoozed(" + enumText(kind) + ", " + formatDuration(duration) + ")";
}

std::string FeedbackPresentFailed::toString() const {
  return "FeedbackPresentFailed(" + enumText(kind) + ", " + reason + ")";
}

BreakKind feedbackKind(const BreakFeedback& feedback) {
  // The generic lambda is compiled for every alternative, so a new member type must also have a
  // kind field of type BreakKind, or this won't build.
  return std::visit([](const auto& f) { return f.kind; }, feedback);
}

std::string toString(const BreakFeedback& feedback) {
  // Likewise, each alternative has to supply its own toString.
  return std::visit([](const auto& f) { return f.toString(); }, feedback);
}

}  // namespace pelu

std::size_t std::hash<pelu::FeedbackShown>::operator()(const pelu::FeedbackShown& f) const noexcept {
  // The kind is the only field, so hashing it alone agrees with equality.
  return std::hash<int>{}(static_cast<int>(f.kind));
}
std::size_t std::hash<pelu::FeedbackCompleted>::operator()(const pelu::FeedbackCompleted& f) const noexcept {
  // All five compared fields go in; a field added to the struct should be added here too, or
  // values differing only in it will collide.
  std::size_t h = 0;
  pelu::hashAdd(h, static_cast<int>(f.kind));
  pelu::hashAdd(h, f.actualSec);
  pelu::hashAdd(h, f.farLookSec);
  pelu::hashAdd(h, f.blinkSet);
  pelu::hashAdd(h, f.auto_);
  return h;
}
std::size_t std::hash<pelu::FeedbackSkipped>::operator()(const pelu::FeedbackSkipped& f) const noexcept {
  return std::hash<int>{}(static_cast<int>(f.kind));
}
std::size_t std::hash<pelu::FeedbackEscaped>::operator()(const pelu::FeedbackEscaped& f) const noexcept {
  return std::hash<int>{}(static_cast<int>(f.kind));
}
std::size_t std::hash<pelu::FeedbackSnoozed>::operator()(const pelu::FeedbackSnoozed& f) const noexcept {
  std::size_t h = 0;
  pelu::hashAdd(h, static_cast<int>(f.kind));
  // Hashes the raw microsecond count.
  pelu::hashAdd(h, f.duration.count());
  return h;
}
std::size_t std::hash<pelu::FeedbackPresentFailed>::operator()(const pelu::FeedbackPresentFailed& f) const noexcept {
  std::size_t h = 0;
  pelu::hashAdd(h, static_cast<int>(f.kind));
  pelu::hashAdd(h, f.reason);
  return h;
}
