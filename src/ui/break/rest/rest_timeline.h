#pragma once
// The four phases of a rest break and the clock that reads them off the break's elapsed time.
//
// A rest arrives (title and copy over the scene), rests (texts fade, the screen dims), returns
// ("Nice. Back to it." and a check mark) and is then done. RestTimeline places the phases on
// the break's length; RestPhaseClock turns an elapsed time into a RestFrame once per tick.
// Nothing here reads a clock: the caller passes the elapsed time in. The arithmetic works in
// whole milliseconds (microseconds divided by 1000, truncated).
//
//   total 300 s: arrive 0–20 s, rest 20–285 s, return 285–300 s, done from 300 s
//   total 35 s:  arrive 0–20 s, no rest, return 20–35 s
//   total 20 s:  arrive 0–11.429 s (the 20/35 share), no rest, return 11.429–20 s
//   Done pressed at 100 s of 300 s: return 100–115 s, done from 115 s

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pelu {

enum class RestPhase { arrive, rest, ret, done };

// "RestPhase.arrive"
std::string toString(RestPhase phase);

class RestTimeline {
 public:
  using Micros = std::chrono::microseconds;

  explicit RestTimeline(Micros total, std::optional<Micros> returnAt = std::nullopt)
      : total_(total), returnAt_(returnAt) {}

  Micros total() const { return total_; }
  const std::optional<Micros>& returnAt() const { return returnAt_; }

  // The end of the arrival: 20 s, or the 20/35 share of a rest shorter than 35 s.
  Micros arriveEnd() const;
  // Where the return begins: returnAt when set; else total − 15 s (35 s or more) or the arrive end.
  Micros returnStart() const;
  // The end of the return: the total, or returnAt plus at most 15 s (never past the total).
  Micros end() const;

  Micros phaseStart(RestPhase phase) const;
  Micros phaseEnd(RestPhase phase) const;
  // End minus start, 0 when negative.
  Micros phaseLength(RestPhase phase) const;
  // The phase at an elapsed time (negative counts as 0).
  RestPhase phaseAt(Micros elapsed) const;
  // The timeline after Done at `now`: the return starts now unless it has already begun.
  RestTimeline doneEarly(Micros now) const;

  bool operator==(const RestTimeline&) const = default;
  // "RestTimeline(total: 0:05:00.000000, returnAt: null)"
  std::string toString() const;

 private:
  Micros total_;
  std::optional<Micros> returnAt_;
};

// What one tick of the clock reports.
struct RestFrame {
  RestPhase phase = RestPhase::arrive;
  double p = 0;                // progress through the whole break, against its total
  double phaseT = 0;           // progress through the current phase
  std::string label;           // restMinLeft of the time left
  std::string semanticsLabel;  // restTimeLeftSemantics of the time left
  bool entered = false;        // the phase differs from the previous frame's

  bool operator==(const RestFrame&) const = default;
  // RestFrame(RestPhase.rest, p: 0.5, phaseT: 0.49, "3 min", entered: false)
  std::string toString() const;
};

class RestPhaseClock {
 public:
  using Micros = std::chrono::microseconds;

  explicit RestPhaseClock(RestTimeline timeline) : timeline_(timeline) {}

  const RestTimeline& timeline() const { return timeline_; }
  const std::optional<RestPhase>& lastPhase() const { return lastPhase_; }

  // The frame at an elapsed time; records its phase as the last one.
  RestFrame at(Micros elapsed);
  // Replaces the timeline by timeline().doneEarly(now); takes effect from the next frame.
  void doneEarly(Micros now) { timeline_ = timeline_.doneEarly(now); }

 private:
  RestTimeline timeline_;
  std::optional<RestPhase> lastPhase_;
};

// The short time left: whole seconds rounded up and " s" under a minute, else whole minutes
// rounded up and " min" (42 000 → "42 s", 60 001 → "2 min", 0 or less → "0 s").
std::string restMinLeft(std::int64_t ms);
// "Time left: 1 second", "Time left: 5 minutes": the number of restMinLeft, singular exactly at 1.
std::string restTimeLeftSemantics(std::int64_t ms);

}  // namespace pelu

template <>
struct std::hash<pelu::RestTimeline> {
  std::size_t operator()(const pelu::RestTimeline& t) const noexcept {
    const std::size_t a = std::hash<std::int64_t>()(t.total().count());
    const std::size_t b = t.returnAt() ? std::hash<std::int64_t>()(t.returnAt()->count()) : 0x9E37u;
    return a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
  }
};

template <>
struct std::hash<pelu::RestFrame> {
  std::size_t operator()(const pelu::RestFrame& f) const noexcept {
    std::size_t h = std::hash<int>()(static_cast<int>(f.phase));
    auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::hash<double>()(f.p));
    mix(std::hash<double>()(f.phaseT));
    mix(std::hash<std::string>()(f.label));
    mix(std::hash<std::string>()(f.semanticsLabel));
    mix(std::hash<bool>()(f.entered));
    return h;
  }
};
