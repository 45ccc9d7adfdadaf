#pragma once
// The scheduler's whole state and its snapshot JSON.
//
// Fields whose names end in Mono hold monotonic instants of the running process (durations on
// the NowSource's stopwatch); only rebase moves them onto a new process's clock.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/scheduler/enums.h"
#include "core/scheduler/quiet_set.h"
#include "core/scheduler/schedule_config.h"
#include "core/time/local_time.h"
#include "core/time/now.h"

namespace pelu {

// The break that is due, announced, postponed or shown.
struct PendingBreak {
  using Micros = std::chrono::microseconds;

  BreakKind kind = BreakKind::micro;  // may grow while the break waits
  Micros since{0};                    // when the break fell due
  int snoozeCount = 0;                // how often it has been postponed
  Micros typingExt{0};                // how much typing has extended the current heads-up
  bool prompt = false;                // shown as a notice-style prompt
  std::optional<Micros> shownMono;    // when it was last put on screen
  bool d3dNotified = false;           // the exclusive-3D notice was sent for it

  struct Changes {
    std::optional<BreakKind> kind{};
    std::optional<Micros> since{};
    std::optional<int> snoozeCount{};
    std::optional<Micros> typingExt{};
    std::optional<bool> prompt{};
    std::optional<Micros> shownMono{};
    bool clearShownMono = false;  // wins over shownMono
    std::optional<bool> d3dNotified{};
  };
  PendingBreak copyWith(const Changes& changes) const;

  // {"kind", "sinceMs", "snoozeCount", "typingExtMs", "prompt", "shownMonoMs", "d3dNotified"}.
  nlohmann::ordered_json toJson() const;
  // Reads an object key by key; unusable values take their defaults. Never throws.
  static PendingBreak fromJson(const nlohmann::json& object);
  // "PendingBreak(" + the JSON object + ")".
  std::string toString() const;

  friend bool operator==(const PendingBreak&, const PendingBreak&) = default;
};

struct SchedulerState {
  using Micros = std::chrono::microseconds;

  Phase phase = Phase::counting;
  Micros microActive{0};                // active time toward the next micro break
  Micros shortActive{0};                // ... the next hourly rest
  Micros longActive{0};                 // ... the next longer rest
  Micros stretchActive{0};              // active time of the current work stretch
  std::optional<Micros> restStartMono;  // when the rest under way began
  bool restRolledBack = false;          // the idle grace was taken back for this rest (or it began paused)
  std::optional<PendingBreak> pending;
  std::optional<Micros> headsUpEndsMono;
  std::optional<Micros> snoozeUntilMono;
  std::optional<Micros> quietClearedMono;  // start of the quiet cooldown
  QuietSet lastQuiet;                      // the quiet reasons of the last tick
  std::optional<WallTime> pausedUntil;
  std::optional<Micros> lastBreakEndedMono;  // post-break guard
  std::string dayKey;                        // local date of the last event, YYYY-MM-DD
  Micros longestStretchToday{0};
  Micros lastTickMono{0};
  WallTime lastTickWall{};
  bool preToastSent = false;  // the pre-break notice of this break cycle was sent
  SharedConfig config;

  // Counting, nothing under way, stamped with now.
  static SchedulerState initial(SharedConfig config, const Now& now);

  // The snapshot object: "v": 1, then the twenty keys in field order.
  nlohmann::ordered_json toJson() const;
  std::string toJsonString() const;

  // Reads a decoded snapshot object over `config`. Unusable values take their defaults.
  // Fails (none, with `error` set when given) only when a wall time lies outside
  // +-8,640,000,000,000,000 ms. A phase that needs a pending break but has none becomes
  // counting with its deadlines cleared; counting and paused drop any pending break.
  static std::optional<SchedulerState> fromJson(const nlohmann::json& object, const SharedConfig& config,
                                                std::string* error = nullptr);
  // The state read from snapshot text, or none for blank, malformed or non-object text, or a
  // wall time out of range (then `error`, when given, holds the message). Never throws.
  static std::optional<SchedulerState> tryParse(std::string_view text, const SharedConfig& config,
                                                std::string* error = nullptr);

  // The state moved onto the current process's clock: stamps keep their distance to the last
  // tick, a rest never carries over, a heads-up or shown break becomes a postponed one due now.
  SchedulerState rebase(const Now& now) const;

  // Fields to replace; empty keeps. clearX flags set an optional field to none and win.
  struct Changes {
    std::optional<Phase> phase{};
    std::optional<Micros> microActive{}, shortActive{}, longActive{}, stretchActive{};
    std::optional<Micros> restStartMono{};
    bool clearRestStartMono{false};
    std::optional<bool> restRolledBack{};
    std::optional<PendingBreak> pending{};
    bool clearPending{false};
    std::optional<Micros> headsUpEndsMono{};
    bool clearHeadsUpEndsMono{false};
    std::optional<Micros> snoozeUntilMono{};
    bool clearSnoozeUntilMono{false};
    std::optional<Micros> quietClearedMono{};
    bool clearQuietClearedMono{false};
    std::optional<QuietSet> lastQuiet{};
    std::optional<WallTime> pausedUntil{};
    bool clearPausedUntil{false};
    std::optional<Micros> lastBreakEndedMono{};
    bool clearLastBreakEndedMono{false};
    std::optional<std::string> dayKey{};
    std::optional<Micros> longestStretchToday{};
    std::optional<Micros> lastTickMono{};
    std::optional<WallTime> lastTickWall{};
    std::optional<bool> preToastSent{};
    std::optional<SharedConfig> config{};
  };
  SchedulerState copyWith(const Changes& changes) const;

  // "SchedulerState(" + the snapshot object without "config" + ")".
  std::string toString() const;

  friend bool operator==(const SchedulerState&, const SchedulerState&) = default;
};

}  // namespace pelu

template <>
struct std::hash<pelu::PendingBreak> {
  std::size_t operator()(const pelu::PendingBreak& p) const noexcept;
};
template <>
struct std::hash<pelu::SchedulerState> {
  std::size_t operator()(const pelu::SchedulerState& s) const noexcept;
};
