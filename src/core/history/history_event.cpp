/*
 * Converts history events between memory and single JSON lines. The two factory functions fill
 * only the fields their type uses, and toJson leaves empty ones out. Reading goes from
 * tryParseLine through tryFromJson to fromJson: the innermost insists on a valid time, tolerates
 * other missing fields and throws, while the outer two turn a failure into an empty result, so one
 * bad line need not stop a reader. The zone matters in both directions, as the time is written and
 * parsed with the one the caller passes.
 */
#include "core/history/history_event.h"

#include "core/history/iso8601.h"
#include "core/util/hash.h"
#include "core/util/json_fields.h"
#include "core/util/json_text.h"

namespace pelu {
namespace {

// An absent key gives no value; callers choose whether to keep that, as for kind, or to substitute
// a default, as for platform.
template <typename E>
std::optional<E> readEnum(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return enumByNameOrNull<E>(*it);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

template <typename T>
std::size_t hashOpt(const std::optional<T>& v) {
  // The + 1 separates a present value that hashes to 0 from an absent one.
  return v ? std::hash<T>{}(*v) + 1 : 0;
}

}  // namespace

// The enumerator can't be called break, a C++ keyword, so the stored word is mapped here. Anything
// but stretch is written as "break", so a new type needs its own branch.
std::string_view historyEventTypeWire(HistoryEventType type) {
  return type == HistoryEventType::stretch ? "stretch" : "break";
}

std::optional<HistoryEventType> historyEventTypeFromWire(std::string_view value) {
  // Searching through the forward mapping keeps both directions in agreement.
  for (HistoryEventType t : enumValues<HistoryEventType>())
    if (historyEventTypeWire(t) == value) return t;
  return std::nullopt;
}

std::optional<HistoryEventType> historyEventTypeFromWire(const nlohmann::json& value) {
  // get_ref throws for a value that isn't a string, hence the test first.
  if (!value.is_string()) return std::nullopt;
  return historyEventTypeFromWire(std::string_view(value.get_ref<const std::string&>()));
}

HistoryEvent HistoryEvent::breakEvent(BreakKind kind, BreakOutcome outcome, std::int64_t plannedSec,
                                      std::optional<std::int64_t> actualSec, std::optional<std::int64_t> farLookSec,
                                      bool blinkSet, bool auto_, Friction friction, PlatformKind platform,
                                      WallTime time, std::optional<std::string> exercise) {
  HistoryEvent e;
  e.v = 1;
  e.time = time;
  e.type = HistoryEventType::breakEvent;
  e.platform = platform;
  e.kind = kind;
  e.outcome = outcome;
  e.exercise = std::move(exercise);
  e.plannedSec = plannedSec;
  e.actualSec = actualSec;
  e.farLookSec = farLookSec;
  e.blinkSet = blinkSet;
  e.auto_ = auto_;
  e.friction = friction;
  return e;
}

HistoryEvent HistoryEvent::stretch(PlatformKind platform, std::int64_t sec, WallTime time) {
  HistoryEvent e;
  e.v = 1;
  e.time = time;
  e.type = HistoryEventType::stretch;
  e.platform = platform;
  e.sec = sec;
  return e;
}

// Replaces the exercise even when the argument is empty, which clears it; empty doesn't mean keep
// the old one.
HistoryEvent HistoryEvent::copyWith(std::optional<std::string> newExercise) const {
  HistoryEvent e = *this;
  e.exercise = std::move(newExercise);
  return e;
}

nlohmann::ordered_json HistoryEvent::toJson(const LocalZone& zone) const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["v"] = v;
  j["t"] = formatLocalIso8601(time, zone);
  j["type"] = historyEventTypeWire(type);
  if (kind) j["kind"] = enumName(*kind);
  if (outcome) j["outcome"] = enumName(*outcome);
  if (exercise) j["exercise"] = *exercise;
  if (plannedSec) j["plannedSec"] = *plannedSec;
  if (actualSec) j["actualSec"] = *actualSec;
  if (farLookSec) j["farLookSec"] = *farLookSec;
  // Plain bools have no absent state, so the type decides whether they are written; a stretch from
  // the factory holds just v, t, type, sec and platform.
  if (type == HistoryEventType::breakEvent) {
    j["blinkSet"] = blinkSet;
    j["auto"] = auto_;
  }
  if (sec) j["sec"] = *sec;
  j["platform"] = enumName(platform);
  if (friction) j["friction"] = enumName(*friction);
  return j;
}

// An indent of -1 keeps the object on one line, and JSON escapes line breaks inside strings, so
// the result can be stored as one line.
std::string HistoryEvent::toJsonLine(const LocalZone& zone) const {
  // An exercise id is program-made, but replace rather than throw on invalid UTF-8.
  return toJson(zone).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

HistoryEvent HistoryEvent::fromJson(const nlohmann::json& object, const LocalZone& zone) {
  if (!object.is_object())
    throw HistoryFormatError("HistoryEvent: missing or invalid \"t\"",
                             object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  const auto t = object.find("t");
  std::optional<WallTime> time;
  if (t != object.end() && t->is_string()) time = parseIso8601(t->get_ref<const std::string&>(), zone);
  // Time is the one field without a fallback: an absent, non-string or unparsable value ends here.
  if (!time) {
    const std::string source =
        t == object.end() ? "null" : t->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    throw HistoryFormatError("HistoryEvent: missing or invalid \"t\"", source);
  }
  HistoryEvent e;
  e.time = *time;
  e.v = readIntField(object, "v").value_or(1);
  const auto type = object.find("type");
  // An absent or unknown type reads as a break, so such an event is written back as "break".
  e.type = type == object.end() ? HistoryEventType::breakEvent
                                : historyEventTypeFromWire(*type).value_or(HistoryEventType::breakEvent);
  e.platform = readEnum<PlatformKind>(object, "platform").value_or(PlatformKind::other);
  e.kind = readEnum<BreakKind>(object, "kind");
  e.outcome = readEnum<BreakOutcome>(object, "outcome");
  e.friction = readEnum<Friction>(object, "friction");
  e.exercise = readStringField(object, "exercise");
  e.plannedSec = readIntField(object, "plannedSec");
  e.actualSec = readIntField(object, "actualSec");
  e.farLookSec = readIntField(object, "farLookSec");
  e.sec = readIntField(object, "sec");
  e.blinkSet = readTrueField(object, "blinkSet");
  e.auto_ = readTrueField(object, "auto");
  return e;
}

std::optional<HistoryEvent> HistoryEvent::tryFromJson(const nlohmann::json& value, const LocalZone& zone) noexcept {
  if (!value.is_object()) return std::nullopt;
  try {
    return fromJson(value, zone);
  } catch (...) {
    return std::nullopt;
  }
}

// Trimming lets a line keep its CRLF ending and makes a line of blanks count as empty.
std::optional<HistoryEvent> HistoryEvent::tryParseLine(std::string_view line, const LocalZone& zone) noexcept {
  while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
  while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
  if (line.empty()) return std::nullopt;
  try {
    const nlohmann::json j = parseStoredJson(line);
    if (j.is_discarded()) return std::nullopt;
    return tryFromJson(j, zone);
  } catch (...) {
    return std::nullopt;
  }
}

// UTC makes the text independent of the machine's zone.
std::string HistoryEvent::toString() const { return "HistoryEvent(" + toJsonLine(*utcZone()) + ")"; }

}  // namespace pelu

std::size_t std::hash<pelu::HistoryEvent>::operator()(const pelu::HistoryEvent& e) const noexcept {
  using namespace pelu;
  std::size_t h = std::hash<std::int64_t>{}(e.v);
  // Times are hashed in whole milliseconds; any that differ by less would only collide, which a
  // hash may do.
  hashCombine(h, std::hash<std::int64_t>{}(epochMillis(e.time)));
  hashCombine(h, static_cast<std::size_t>(e.type));
  hashCombine(h, static_cast<std::size_t>(e.platform));
  hashCombine(h, e.kind ? static_cast<std::size_t>(*e.kind) + 1 : 0);
  hashCombine(h, e.outcome ? static_cast<std::size_t>(*e.outcome) + 1 : 0);
  hashCombine(h, hashOpt(e.exercise));
  hashCombine(h, hashOpt(e.plannedSec));
  hashCombine(h, hashOpt(e.actualSec));
  hashCombine(h, hashOpt(e.farLookSec));
  hashCombine(h, e.blinkSet ? 1 : 0);
  hashCombine(h, e.auto_ ? 1 : 0);
  hashCombine(h, e.friction ? static_cast<std::size_t>(*e.friction) + 1 : 0);
  hashCombine(h, hashOpt(e.sec));
  return h;
}
