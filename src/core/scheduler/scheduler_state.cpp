/*
 * Builds, copies, stores and restores the scheduler state. toJson writes a snapshot; tryParse
 * checks the text and hands the object to fromJson, which reads it field by field and then repairs
 * combinations of phase and pending break that do not fit. A restored state still carries the old
 * process's monotonic stamps, so rebase must follow before they are compared with the current
 * clock. The methods return new values and leave the source state unchanged.
 */
#include "core/scheduler/scheduler_state.h"

#include <algorithm>
#include <climits>

#include "core/util/hash.h"
#include "core/util/json_duration.h"
#include "core/util/json_fields.h"
#include "core/util/json_text.h"

namespace pelu {
namespace {

using Micros = std::chrono::microseconds;
using nlohmann::json;
using nlohmann::ordered_json;

ordered_json millis(Micros d) { return wholeMillis(d); }
// None is written as an explicit null, so the key is present in the snapshot either way.
ordered_json optionalMillis(const std::optional<Micros>& d) { return d ? millis(*d) : ordered_json(nullptr); }
ordered_json optionalWall(const std::optional<WallTime>& t) {
  return t ? ordered_json(epochMillis(*t)) : ordered_json(nullptr);
}

// Milliseconds as a duration or monotonic stamp; none when missing, unreadable or out of range.
std::optional<Micros> readMillis(const json& obj, const char* key) {
  // Missing and unreadable values both end as none; callers that need a number add value_or, while
  // optional stamps keep the none.
  const json* v = jsonField(obj, key);
  return v ? readJsonMillis(*v) : std::nullopt;
}

// Separates "no usable value" from "a number too large to be a date", because fromJson tolerates
// the first and rejects the whole snapshot for the second.
struct WallRead {
  std::optional<WallTime> value;
  bool outOfRange = false;
};

// Epoch milliseconds; out of the date-time range is an error, not a missing value.
WallRead readWall(const json& obj, const char* key) {
  const json* v = jsonField(obj, key);
  if (!v) return {};
  const auto n = readJsonInt(*v);
  if (!n) return {};
  // The limits themselves are accepted; only values beyond them fail. The check comes before
  // fromEpochMillis so that an oversized number is never converted.
  if (*n > kMaxWallMillis || *n < -kMaxWallMillis) return {std::nullopt, true};
  return {fromEpochMillis(*n), false};
}

std::string rangeMessage(const char* key) {
  return std::string("RangeError: \"") + key + "\" lies outside the range of a date-time";
}

// Avoids std::isspace, which depends on the locale and is undefined for negative char values such
// as UTF-8 bytes on platforms with signed char.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void hashOpt(std::size_t& h, const std::optional<Micros>& d) {
  // Adding the presence first keeps none apart from a stored zero: none adds only false, zero adds
  // true and then 0.
  hashAdd(h, d.has_value());
  if (d) hashAdd(h, d->count());
}

}  // namespace

// --- PendingBreak ----------------------------------------------------------------------------

PendingBreak PendingBreak::copyWith(const Changes& x) const {
  PendingBreak p = *this;
  if (x.kind) p.kind = *x.kind;
  if (x.since) p.since = *x.since;
  if (x.snoozeCount) p.snoozeCount = *x.snoozeCount;
  if (x.typingExt) p.typingExt = *x.typingExt;
  if (x.prompt) p.prompt = *x.prompt;
  if (x.shownMono) p.shownMono = *x.shownMono;
  // Runs after the assignment above, which is what makes the clear flag win when both are given.
  if (x.clearShownMono) p.shownMono = std::nullopt;
  if (x.d3dNotified) p.d3dNotified = *x.d3dNotified;
  return p;
}

ordered_json PendingBreak::toJson() const {
  ordered_json j = ordered_json::object();
  j["kind"] = std::string(enumName(kind));
  j["sinceMs"] = millis(since);
  j["snoozeCount"] = snoozeCount;
  j["typingExtMs"] = millis(typingExt);
  j["prompt"] = prompt;
  j["shownMonoMs"] = optionalMillis(shownMono);
  j["d3dNotified"] = d3dNotified;
  return j;
}

PendingBreak PendingBreak::fromJson(const json& obj) {
  PendingBreak p;
  // A non-object yields the member defaults: a micro break since 0 that was never postponed.
  if (!obj.is_object()) return p;
  if (const json* v = jsonField(obj, "kind")) p.kind = enumByName<BreakKind>(*v, BreakKind::micro);
  p.since = readMillis(obj, "sinceMs").value_or(Micros(0));
  if (const json* v = jsonField(obj, "snoozeCount")) {
    // Clamps before narrowing to int, so with a 32-bit int a stored 3000000000 becomes 2147483647
    // instead of wrapping to a negative count.
    if (const auto n = readJsonInt(*v))
      p.snoozeCount = static_cast<int>(std::clamp<std::int64_t>(*n, INT_MIN, INT_MAX));
  }
  p.typingExt = readMillis(obj, "typingExtMs").value_or(Micros(0));
  p.prompt = readTrueField(obj, "prompt");
  p.shownMono = readMillis(obj, "shownMonoMs");
  p.d3dNotified = readTrueField(obj, "d3dNotified");
  return p;
}

std::string PendingBreak::toString() const { return "PendingBreak(" + toJson().dump() + ")"; }

// --- SchedulerState --------------------------------------------------------------------------

SchedulerState SchedulerState::initial(SharedConfig config, const Now& now) {
  SchedulerState s;
  // The day is taken in the local zone, so at 23:30 UTC in a zone two hours ahead the key is
  // already the next date.
  s.dayKey = dayKeyOf(now.wall, now.localZone());
  s.lastTickMono = now.mono;
  s.lastTickWall = now.wall;
  s.config = std::move(config);
  return s;
}

ordered_json SchedulerState::toJson() const {
  ordered_json j = ordered_json::object();
  // fromJson does not read this number back.
  j["v"] = 1;
  j["phase"] = std::string(enumName(phase));
  j["microActiveMs"] = millis(microActive);
  j["shortActiveMs"] = millis(shortActive);
  j["longActiveMs"] = millis(longActive);
  j["stretchActiveMs"] = millis(stretchActive);
  j["restStartMonoMs"] = optionalMillis(restStartMono);
  j["restRolledBack"] = restRolledBack;
  j["pending"] = pending ? pending->toJson() : ordered_json(nullptr);
  j["headsUpEndsMonoMs"] = optionalMillis(headsUpEndsMono);
  j["snoozeUntilMonoMs"] = optionalMillis(snoozeUntilMono);
  j["quietClearedMonoMs"] = optionalMillis(quietClearedMono);
  j["lastQuiet"] = lastQuiet.toJson();
  j["pausedUntil"] = optionalWall(pausedUntil);
  j["lastBreakEndedMonoMs"] = optionalMillis(lastBreakEndedMono);
  j["dayKey"] = dayKey;
  j["longestStretchTodayMs"] = millis(longestStretchToday);
  j["lastTickMonoMs"] = millis(lastTickMono);
  j["lastTickWall"] = epochMillis(lastTickWall);
  j["preToastSent"] = preToastSent;
  j["config"] = config->toJson();
  return j;
}

std::string SchedulerState::toJsonString() const {
  // The replace handler swaps invalid UTF-8 for the replacement character. The default handler
  // would throw, and dayKey can be any string taken from a snapshot.
  return toJson().dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::optional<SchedulerState> SchedulerState::fromJson(const json& obj, const SharedConfig& config,
                                                       std::string* error) {
  // Returns none without touching error; only the two wall-time checks below write a message.
  if (!obj.is_object()) return std::nullopt;
  SchedulerState s;
  s.config = config;
  if (const json* v = jsonField(obj, "config"); v && v->is_object()) {
    // The passed configuration supplies the defaults, so a key absent from the stored one takes
    // the caller's value, not the platform's.
    ScheduleConfig read = ScheduleConfig::fromJson(*v, *config);
    // When nothing differs the caller's pointer stays in use, which saves an allocation and lets
    // later comparisons stop at the pointer check.
    if (!(read == *config)) s.config = SharedConfig(std::move(read));
  }
  if (const json* v = jsonField(obj, "phase")) s.phase = enumByName<Phase>(*v, Phase::counting);
  s.microActive = readMillis(obj, "microActiveMs").value_or(Micros(0));
  s.shortActive = readMillis(obj, "shortActiveMs").value_or(Micros(0));
  s.longActive = readMillis(obj, "longActiveMs").value_or(Micros(0));
  s.stretchActive = readMillis(obj, "stretchActiveMs").value_or(Micros(0));
  s.restStartMono = readMillis(obj, "restStartMonoMs");
  s.restRolledBack = readTrueField(obj, "restRolledBack");
  // Anything but an object, including the null that toJson writes for none, leaves pending empty.
  if (const json* v = jsonField(obj, "pending"); v && v->is_object()) s.pending = PendingBreak::fromJson(*v);
  s.headsUpEndsMono = readMillis(obj, "headsUpEndsMonoMs");
  s.snoozeUntilMono = readMillis(obj, "snoozeUntilMonoMs");
  s.quietClearedMono = readMillis(obj, "quietClearedMonoMs");
  if (const json* v = jsonField(obj, "lastQuiet"); v && v->is_array()) {
    // Unknown names are skipped one by one, so a single unfamiliar reason does not lose the rest.
    for (const auto& e : *v)
      if (const auto r = enumByNameOrNull<QuietReason>(e)) s.lastQuiet.insert(*r);
  }
  const WallRead paused = readWall(obj, "pausedUntil");
  if (paused.outOfRange) {
    if (error) *error = rangeMessage("pausedUntil");
    return std::nullopt;
  }
  s.pausedUntil = paused.value;
  s.lastBreakEndedMono = readMillis(obj, "lastBreakEndedMonoMs");
  if (const json* v = jsonField(obj, "dayKey"); v && v->is_string()) s.dayKey = v->get<std::string>();
  s.longestStretchToday = readMillis(obj, "longestStretchTodayMs").value_or(Micros(0));
  s.lastTickMono = readMillis(obj, "lastTickMonoMs").value_or(Micros(0));
  const WallRead lastWall = readWall(obj, "lastTickWall");
  if (lastWall.outOfRange) {
    if (error) *error = rangeMessage("lastTickWall");
    return std::nullopt;
  }
  // A missing or unreadable time falls back to the epoch; only one out of range fails the read.
  s.lastTickWall = lastWall.value.value_or(WallTime{});
  s.preToastSent = readTrueField(obj, "preToastSent");

  // A phase that waits on or shows a break needs one; a stored state without it would leave
  // the scheduler stuck, so it starts counting again. Counting and paused hold no break.
  switch (s.phase) {
    case Phase::deferred:
    case Phase::headsUp:
    case Phase::inBreak:
    case Phase::snoozed:
      // With a pending break the phase and its deadlines stay as read.
      if (!s.pending) {
        s.phase = Phase::counting;
        s.headsUpEndsMono = std::nullopt;
        s.snoozeUntilMono = std::nullopt;
      }
      break;
    case Phase::counting:
    case Phase::paused:
      // The deadlines go together with the break, since they would otherwise outlive the heads-up
      // or snooze they belong to.
      s.pending = std::nullopt;
      s.headsUpEndsMono = std::nullopt;
      s.snoozeUntilMono = std::nullopt;
      break;
  }
  return s;
}

std::optional<SchedulerState> SchedulerState::tryParse(std::string_view text, const SharedConfig& config,
                                                       std::string* error) {
  // all_of is true for an empty range, so empty text counts as blank too. Blank text means nothing
  // was stored and leaves error untouched.
  if (std::all_of(text.begin(), text.end(), isSpace)) return std::nullopt;
  // Turns exceptions from parsing or reading into none plus a message, which keeps the promise
  // that tryParse never throws.
  try {
    const json decoded = parseStoredJson(text);
    if (decoded.is_discarded() || !decoded.is_object()) return std::nullopt;
    return fromJson(decoded, config, error);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

SchedulerState SchedulerState::rebase(const Now& now) const {
  SchedulerState s = *this;
  // The distance between the two clocks, negative when the new one reads lower. With a last tick
  // at 500 s, a snooze ending at 560 s and now at 5 s, the shift is -495 s and the snooze ends at
  // 65 s, still 60 s ahead. Time spent between the processes is therefore not counted.
  const Micros shift = now.mono - lastTickMono;
  auto move = [&](std::optional<Micros>& stamp) {
    if (stamp) *stamp += shift;
  };
  move(s.headsUpEndsMono);
  move(s.snoozeUntilMono);
  move(s.quietClearedMono);
  move(s.lastBreakEndedMono);
  if (s.pending) {
    // since is not optional and so cannot go through move, but it is a monotonic stamp as well and
    // needs the same shift.
    s.pending->since += shift;
    move(s.pending->shownMono);
  }
  // Cleared instead of shifted: the old stamp says nothing about activity while no process was
  // running, so a rest has to be detected anew.
  s.restStartMono = std::nullopt;
  s.restRolledBack = false;
  // Neither a heads-up nor a break on screen survives the old process. Becoming a snooze keeps the
  // pending break without claiming that it is visible; snoozeCount stays as it was, so a restart
  // does not count as a postponement.
  if ((s.phase == Phase::headsUp || s.phase == Phase::inBreak) && s.pending) {
    s.phase = Phase::snoozed;
    // Overwrites any shifted deadline, so the snooze has already run out at now.
    s.snoozeUntilMono = now.mono;
    s.headsUpEndsMono = std::nullopt;
    s.pending->prompt = false;
    s.pending->typingExt = Micros(0);
  }
  // Must come after the shift is computed from the old value. The active-time counters are lengths
  // and the wall-clock fields do not depend on the process, so they stay unchanged.
  s.lastTickMono = now.mono;
  return s;
}

SchedulerState SchedulerState::copyWith(const Changes& x) const {
  SchedulerState s = *this;
  // Serves the fields without a clear flag. Those with one are written out below as assign, then
  // clear, and that order lets the flag win.
  auto set = [](auto& field, const auto& value) {
    if (value) field = *value;
  };
  set(s.phase, x.phase);
  set(s.microActive, x.microActive);
  set(s.shortActive, x.shortActive);
  set(s.longActive, x.longActive);
  set(s.stretchActive, x.stretchActive);
  if (x.restStartMono) s.restStartMono = *x.restStartMono;
  if (x.clearRestStartMono) s.restStartMono = std::nullopt;
  set(s.restRolledBack, x.restRolledBack);
  // Replaces the pending break as a whole; to change one of its fields, pass the result of
  // PendingBreak::copyWith.
  if (x.pending) s.pending = *x.pending;
  if (x.clearPending) s.pending = std::nullopt;
  if (x.headsUpEndsMono) s.headsUpEndsMono = *x.headsUpEndsMono;
  if (x.clearHeadsUpEndsMono) s.headsUpEndsMono = std::nullopt;
  if (x.snoozeUntilMono) s.snoozeUntilMono = *x.snoozeUntilMono;
  if (x.clearSnoozeUntilMono) s.snoozeUntilMono = std::nullopt;
  if (x.quietClearedMono) s.quietClearedMono = *x.quietClearedMono;
  if (x.clearQuietClearedMono) s.quietClearedMono = std::nullopt;
  set(s.lastQuiet, x.lastQuiet);
  if (x.pausedUntil) s.pausedUntil = *x.pausedUntil;
  if (x.clearPausedUntil) s.pausedUntil = std::nullopt;
  if (x.lastBreakEndedMono) s.lastBreakEndedMono = *x.lastBreakEndedMono;
  if (x.clearLastBreakEndedMono) s.lastBreakEndedMono = std::nullopt;
  set(s.dayKey, x.dayKey);
  set(s.longestStretchToday, x.longestStretchToday);
  set(s.lastTickMono, x.lastTickMono);
  set(s.lastTickWall, x.lastTickWall);
  set(s.preToastSent, x.preToastSent);
  set(s.config, x.config);
  return s;
}

std::string SchedulerState::toString() const {
  ordered_json j = toJson();
  // Leaves the long settings object out of the text; only the local copy of the JSON loses it, so
  // snapshots are unaffected.
  j.erase("config");
  return "SchedulerState(" + j.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + ")";
}

}  // namespace pelu

// Covers the same seven fields as the defaulted equality. A field added to PendingBreak belongs
// here as well, or values that differ only in it will always collide.
std::size_t std::hash<pelu::PendingBreak>::operator()(const pelu::PendingBreak& p) const noexcept {
  std::size_t h = 0;
  pelu::hashAdd(h, static_cast<int>(p.kind));
  pelu::hashAdd(h, p.since.count());
  pelu::hashAdd(h, p.snoozeCount);
  pelu::hashAdd(h, p.typingExt.count());
  pelu::hashAdd(h, p.prompt);
  pelu::hashOpt(h, p.shownMono);
  pelu::hashAdd(h, p.d3dNotified);
  return h;
}

std::size_t std::hash<pelu::SchedulerState>::operator()(const pelu::SchedulerState& s) const noexcept {
  std::size_t h = 0;
  pelu::hashAdd(h, static_cast<int>(s.phase));
  pelu::hashAdd(h, s.microActive.count());
  pelu::hashAdd(h, s.shortActive.count());
  pelu::hashAdd(h, s.longActive.count());
  pelu::hashAdd(h, s.stretchActive.count());
  pelu::hashOpt(h, s.restStartMono);
  pelu::hashAdd(h, s.restRolledBack);
  // Presence first, then the value, the same scheme as hashOpt, which takes only durations.
  pelu::hashAdd(h, s.pending.has_value());
  if (s.pending) pelu::hashAdd(h, *s.pending);
  pelu::hashOpt(h, s.headsUpEndsMono);
  pelu::hashOpt(h, s.snoozeUntilMono);
  pelu::hashOpt(h, s.quietClearedMono);
  pelu::hashAdd(h, s.lastQuiet);
  pelu::hashAdd(h, s.pausedUntil.has_value());
  if (s.pausedUntil) pelu::hashAdd(h, s.pausedUntil->time_since_epoch().count());
  pelu::hashOpt(h, s.lastBreakEndedMono);
  pelu::hashAdd(h, s.dayKey);
  pelu::hashAdd(h, s.longestStretchToday.count());
  pelu::hashAdd(h, s.lastTickMono.count());
  pelu::hashAdd(h, s.lastTickWall.time_since_epoch().count());
  pelu::hashAdd(h, s.preToastSent);
  // Hashes the settings behind the shared pointer, because states with separate but equal
  // configurations compare equal.
  pelu::hashAdd(h, pelu::hashValue(*s.config));
  return h;
}
