/*
 * Defines the event structs, joins them in the SchedulerEvent variant and declares their text and
 * hash support. Break reports come in through fromFeedback; the other events are built directly. A
 * new event needs a struct with toString and equality, a place in the variant, a PELU_DECLARE_HASH
 * line and a hash body in scheduler_event.cpp. Tick stands first in the variant, so a
 * default-constructed SchedulerEvent is a Tick.
 */
#pragma once
// The scheduler's inputs: a closed family of small values, fed to reduce one at a time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "core/scheduler/activity_sample.h"
#include "core/scheduler/break_feedback.h"
#include "core/scheduler/enums.h"
#include "core/scheduler/schedule_config.h"
#include "core/time/local_time.h"

namespace pelu {

// Once a second, with the latest activity sample and the quiet reasons polled now.
struct Tick {
  ActivitySample sample;
  std::string toString() const;
  friend bool operator==(const Tick&, const Tick&) = default;
};

// More time passed between two clock readings than a tick explains.
struct Suspended {
  std::chrono::microseconds gap{0};
  std::string toString() const;
  friend bool operator==(const Suspended&, const Suspended&) = default;
};

struct BreakShown {
  BreakKind kind = BreakKind::micro;
  std::string toString() const;
  friend bool operator==(const BreakShown&, const BreakShown&) = default;
};

struct BreakCompleted {
  BreakKind kind = BreakKind::micro;
  // Plain integers, unlike the chrono durations in Suspended and BreakSnoozed, so only the Sec
  // suffix carries the unit.
  std::int64_t actualSec = 0;
  std::int64_t farLookSec = 0;
  bool blinkSet = false;
  // The trailing underscore avoids the C++ keyword; toString prints the name without it.
  bool auto_ = false;
  std::string toString() const;
  friend bool operator==(const BreakCompleted&, const BreakCompleted&) = default;
};

// Has the same single field as BreakShown but stays a type of its own: variant equality compares
// the alternative first, so a shown and a skipped micro break are different events.
struct BreakSkipped {
  BreakKind kind = BreakKind::micro;
  std::string toString() const;
  friend bool operator==(const BreakSkipped&, const BreakSkipped&) = default;
};

struct BreakEscaped {
  BreakKind kind = BreakKind::micro;
  std::string toString() const;
  friend bool operator==(const BreakEscaped&, const BreakEscaped&) = default;
};

struct BreakSnoozed {
  BreakKind kind = BreakKind::micro;
  // A length of time, whereas PauseRequested carries an end instant.
  std::chrono::microseconds duration{0};
  std::string toString() const;
  friend bool operator==(const BreakSnoozed&, const BreakSnoozed&) = default;
};

struct BreakPresentFailed {
  BreakKind kind = BreakKind::micro;
  std::string toString() const;
  friend bool operator==(const BreakPresentFailed&, const BreakPresentFailed&) = default;
};

struct PauseRequested {
  // An absolute wall-clock instant; left at its default it is the clock's epoch.
  WallTime until{};
  std::string toString() const;
  friend bool operator==(const PauseRequested&, const PauseRequested&) = default;
};

struct ResumeRequested {
  std::string toString() const { return "ResumeRequested()"; }
  friend bool operator==(const ResumeRequested&, const ResumeRequested&) = default;
};

struct ConfigChanged {
  // Copying the event copies a shared pointer, not the settings; equality tries the pointers first
  // and compares the values only if they differ.
  SharedConfig config;
  std::string toString() const;
  friend bool operator==(const ConfigChanged&, const ConfigChanged&) = default;
};

struct TakeBreakNow {
  BreakKind kind = BreakKind::micro;
  std::string toString() const;
  friend bool operator==(const TakeBreakNow&, const TakeBreakNow&) = default;
};

using SchedulerEvent =
    std::variant<Tick, Suspended, BreakShown, BreakCompleted, BreakSkipped, BreakEscaped, BreakSnoozed,
                 BreakPresentFailed, PauseRequested, ResumeRequested, ConfigChanged, TakeBreakNow>;

std::string toString(const SchedulerEvent& event);

// The event for one break report (a failure's reason is dropped).
std::optional<SchedulerEvent> fromFeedback(const BreakFeedback& feedback);

}  // namespace pelu

// Has to be used at global scope, outside namespace pelu, because it specializes a std template by
// its qualified name. It only declares the operator.
#define PELU_DECLARE_HASH(T)                                 \
  template <>                                                \
  struct std::hash<pelu::T> {                                \
    std::size_t operator()(const pelu::T& v) const noexcept; \
  };
// The list mirrors the variant's alternatives: std::hash of a std::variant is usable only when
// every alternative has a hash.
PELU_DECLARE_HASH(Tick)
PELU_DECLARE_HASH(Suspended)
PELU_DECLARE_HASH(BreakShown)
PELU_DECLARE_HASH(BreakCompleted)
PELU_DECLARE_HASH(BreakSkipped)
PELU_DECLARE_HASH(BreakEscaped)
PELU_DECLARE_HASH(BreakSnoozed)
PELU_DECLARE_HASH(BreakPresentFailed)
PELU_DECLARE_HASH(PauseRequested)
PELU_DECLARE_HASH(ResumeRequested)
PELU_DECLARE_HASH(ConfigChanged)
PELU_DECLARE_HASH(TakeBreakNow)
#undef PELU_DECLARE_HASH
