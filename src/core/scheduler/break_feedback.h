#pragma once
// What a break surface reports about the break it shows. Every member carries the kind of the
// request it reports on.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "core/scheduler/enums.h"

namespace pelu {

struct FeedbackShown {
  BreakKind kind = BreakKind::micro;
  std::string toString() const;
  friend bool operator==(const FeedbackShown&, const FeedbackShown&) = default;
};

struct FeedbackCompleted {
  BreakKind kind = BreakKind::micro;
  std::int64_t actualSec = 0;   // seconds spent
  std::int64_t farLookSec = 0;  // seconds of far looking
  bool blinkSet = false;        // a full blink set was done
  bool auto_ = false;           // the break completed by itself
  std::string toString() const;
  friend bool operator==(const FeedbackCompleted&, const FeedbackCompleted&) = default;
};

struct FeedbackSkipped {
  BreakKind kind = BreakKind::micro;
  std::string toString() const;
  friend bool operator==(const FeedbackSkipped&, const FeedbackSkipped&) = default;
};

struct FeedbackEscaped {
  BreakKind kind = BreakKind::micro;
  std::string toString() const;
  friend bool operator==(const FeedbackEscaped&, const FeedbackEscaped&) = default;
};

struct FeedbackSnoozed {
  BreakKind kind = BreakKind::micro;
  std::chrono::microseconds duration{0};  // the postpone length
  std::string toString() const;
  friend bool operator==(const FeedbackSnoozed&, const FeedbackSnoozed&) = default;
};

struct FeedbackPresentFailed {
  BreakKind kind = BreakKind::micro;
  std::string reason;  // "pill: " or "overlay: " followed by the error's text
  std::string toString() const;
  friend bool operator==(const FeedbackPresentFailed&, const FeedbackPresentFailed&) = default;
};

using BreakFeedback = std::variant<FeedbackShown, FeedbackCompleted, FeedbackSkipped, FeedbackEscaped, FeedbackSnoozed,
                                   FeedbackPresentFailed>;

// The break kind any member reports on.
BreakKind feedbackKind(const BreakFeedback& feedback);
std::string toString(const BreakFeedback& feedback);

}  // namespace pelu

template <>
struct std::hash<pelu::FeedbackShown> {
  std::size_t operator()(const pelu::FeedbackShown& f) const noexcept;
};
template <>
struct std::hash<pelu::FeedbackCompleted> {
  std::size_t operator()(const pelu::FeedbackCompleted& f) const noexcept;
};
template <>
struct std::hash<pelu::FeedbackSkipped> {
  std::size_t operator()(const pelu::FeedbackSkipped& f) const noexcept;
};
template <>
struct std::hash<pelu::FeedbackEscaped> {
  std::size_t operator()(const pelu::FeedbackEscaped& f) const noexcept;
};
template <>
struct std::hash<pelu::FeedbackSnoozed> {
  std::size_t operator()(const pelu::FeedbackSnoozed& f) const noexcept;
};
template <>
struct std::hash<pelu::FeedbackPresentFailed> {
  std::size_t operator()(const pelu::FeedbackPresentFailed& f) const noexcept;
};
