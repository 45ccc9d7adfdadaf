/*
 * Splits a rest of a given total length into arrive, rest, return and done, and turns an elapsed
 * time into the frame to show. RestTimeline derives the phase boundaries from the total and an
 * optional early return time, and holds no running state. RestPhaseClock asks it for the phase and
 * its bounds, then adds progress and the time-left texts. The clock remembers the phase of its
 * previous call, so the order and number of calls to it affect which frame is marked as entered.
 */
#include "ui/break/rest/rest_timeline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace pelu {

namespace {

using Micros = std::chrono::microseconds;
using Ms = std::chrono::milliseconds;

constexpr std::int64_t kArriveMs = 20000;
constexpr std::int64_t kFullRestMs = 35000;
constexpr std::int64_t kReturnMs = 15000;

// Drops the part below a millisecond, rounding toward zero.
std::int64_t ms(Micros d) { return d.count() / 1000; }
Micros fromMs(std::int64_t v) { return std::chrono::duration_cast<Micros>(Ms(v)); }

// Hours, minutes, seconds and microseconds: 0:05:00.000000.
std::string durationText(Micros d) {
  std::int64_t us = d.count();
  const bool negative = us < 0;
  if (negative) us = -us;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%lld:%02lld:%02lld.%06lld", negative ? "-" : "",
                static_cast<long long>(us / 3600000000LL), static_cast<long long>(us / 60000000LL % 60),
                static_cast<long long>(us / 1000000LL % 60), static_cast<long long>(us % 1000000LL));
  return buf;
}

// Shortest round-trip form, with ".0" on whole numbers (1.0, 0.5).
std::string doubleText(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  if (std::isfinite(v) && s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// The number shown for the time left and whether it counts minutes.
std::pair<std::int64_t, bool> leftAmount(std::int64_t left) {
  if (left < 60000) return {left <= 0 ? 0 : (left + 999) / 1000, false};
  return {(left + 59999) / 60000, true};
}

}  // namespace

std::string toString(RestPhase phase) {
  switch (phase) {
    case RestPhase::arrive:
      return "RestPhase.arrive";
    case RestPhase::rest:
      return "RestPhase.rest";
    case RestPhase::ret:
      return "RestPhase.ret";
    case RestPhase::done:
      return "RestPhase.done";
  }
  return "RestPhase.arrive";
}

// Below 35 s the arrival shrinks in proportion: a 14 s rest arrives for 8 s. A negative total
// counts as zero.
Micros RestTimeline::arriveEnd() const {
  const std::int64_t t = std::max<std::int64_t>(ms(total_), 0);
  if (total_ >= fromMs(kFullRestMs)) return fromMs(kArriveMs);
  return fromMs(std::llround(static_cast<double>(t) * kArriveMs / kFullRestMs));
}

// An early return time wins. Otherwise a 5-minute rest returns at 285 s, while one under 35 s
// returns as soon as the arrival ends, leaving no rest phase.
Micros RestTimeline::returnStart() const {
  if (returnAt_) return *returnAt_;
  if (total_ >= fromMs(kFullRestMs)) return total_ - fromMs(kReturnMs);
  return arriveEnd();
}

// After an early return the end comes at most 15 s later and never past the total: a 5-minute rest
// cut at 60 s ends at 75 s, a 14 s rest cut at 2 s ends at 14 s.
Micros RestTimeline::end() const {
  if (!returnAt_) return fromMs(std::max<std::int64_t>(ms(total_), 0));
  const Micros room = std::max(total_ - *returnAt_, Micros(0));
  return *returnAt_ + std::min(room, fromMs(kReturnMs));
}

Micros RestTimeline::phaseStart(RestPhase phase) const {
  switch (phase) {
    case RestPhase::arrive:
      return Micros(0);
    case RestPhase::rest:
      // An early return can fall inside the arrival; the smaller value then leaves the rest phase
      // empty.
      return std::min(arriveEnd(), returnStart());
    case RestPhase::ret:
      return returnStart();
    case RestPhase::done:
      return end();
  }
  return Micros(0);
}

Micros RestTimeline::phaseEnd(RestPhase phase) const {
  switch (phase) {
    case RestPhase::arrive:
      return std::min(arriveEnd(), returnStart());
    case RestPhase::rest:
      return returnStart();
    case RestPhase::ret:
      return end();
    case RestPhase::done:
      return end();
  }
  return Micros(0);
}

Micros RestTimeline::phaseLength(RestPhase phase) const {
  return std::max(phaseEnd(phase) - phaseStart(phase), Micros(0));
}

// Tests the latest phase first, so an early return beats an unfinished arrival and a zero total is
// done at once.
RestPhase RestTimeline::phaseAt(Micros elapsed) const {
  const Micros e = std::max(elapsed, Micros(0));
  if (e >= end()) return RestPhase::done;
  if (e >= returnStart()) return RestPhase::ret;
  if (e >= arriveEnd()) return RestPhase::rest;
  return RestPhase::arrive;
}

RestTimeline RestTimeline::doneEarly(Micros now) const {
  const Micros n = std::max(now, Micros(0));
  // Once the return has begun, a further call changes nothing, so the return cannot restart.
  if (n >= returnStart()) return *this;
  return RestTimeline(total_, n);
}

std::string RestTimeline::toString() const {
  return "RestTimeline(total: " + durationText(total_) +
         ", returnAt: " + (returnAt_ ? durationText(*returnAt_) : std::string("null")) + ")";
}

std::string RestFrame::toString() const {
  return "RestFrame(" + pelu::toString(phase) + ", p: " + doubleText(p) + ", phaseT: " + doubleText(phaseT) + ", \"" +
         label + "\", entered: " + (entered ? "true" : "false") + ")";
}

RestFrame RestPhaseClock::at(Micros elapsed) {
  const Micros e = std::max(elapsed, Micros(0));
  const std::int64_t eMs = ms(e);
  RestFrame f;
  f.phase = timeline_.phaseAt(e);
  // True on the first call and on each phase change; a second call at the same time yields false.
  f.entered = !lastPhase_ || *lastPhase_ != f.phase;
  lastPhase_ = f.phase;

  const std::int64_t totalMs = ms(timeline_.total());
  // Measured against the full total, not the end: a 5-minute rest cut at 60 s finishes with p at
  // 0.25.
  f.p = totalMs <= 0 ? 1.0 : std::clamp(static_cast<double>(eMs) / static_cast<double>(totalMs), 0.0, 1.0);

  const std::int64_t lengthMs = ms(timeline_.phaseLength(f.phase));
  // A phase shorter than 1 ms counts as complete, which also avoids dividing by zero.
  if (f.phase == RestPhase::done || lengthMs < 1) {
    f.phaseT = 1.0;
  } else {
    const std::int64_t startMs = ms(timeline_.phaseStart(f.phase));
    f.phaseT = std::clamp(static_cast<double>(eMs - startMs) / static_cast<double>(lengthMs), 0.0, 1.0);
  }

  // Uses the actual end, so an early return at 60 s of 5 minutes takes the label from "4 min" to
  // "15 s".
  const std::int64_t left = ms(timeline_.end()) - eMs;
  f.label = restMinLeft(left);
  f.semanticsLabel = restTimeLeftSemantics(left);
  return f;
}

std::string restMinLeft(std::int64_t left) {
  const auto [n, minutes] = leftAmount(left);
  return std::to_string(n) + (minutes ? " min" : " s");
}

std::string restTimeLeftSemantics(std::int64_t left) {
  const auto [n, minutes] = leftAmount(left);
  const char* unit = minutes ? (n == 1 ? "minute" : "minutes") : (n == 1 ? "second" : "seconds");
  return "Time left: " + std::to_string(n) + " " + unit;
}

}  // namespace pelu
