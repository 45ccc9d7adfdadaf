#pragma once
// One history record: a break with its kind and outcome, or a long stretch of work.
// Written as one JSON line per record (the history files and the Android outbox).

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/scheduler/enums.h"
#include "core/time/local_time.h"
#include "core/util/enum_names.h"

namespace pelu {

enum class HistoryEventType { breakEvent, stretch };

template <>
struct EnumInfo<HistoryEventType> {
  static constexpr std::string_view typeName = "HistoryEventType";
  static constexpr auto values = std::to_array<std::pair<HistoryEventType, std::string_view>>(
      {{HistoryEventType::breakEvent, "breakEvent"}, {HistoryEventType::stretch, "stretch"}});
};

// The value of "type" in a history line: "break" or "stretch".
std::string_view historyEventTypeWire(HistoryEventType type);
// The type whose wire string equals `value` (trying breakEvent, then stretch); none otherwise.
std::optional<HistoryEventType> historyEventTypeFromWire(std::string_view value);
std::optional<HistoryEventType> historyEventTypeFromWire(const nlohmann::json& value);
inline std::optional<HistoryEventType> historyEventTypeFromWire(const char* value) {
  return historyEventTypeFromWire(std::string_view(value));
}

// Thrown by HistoryEvent::fromJson when "t" is missing or unreadable.
class HistoryFormatError : public std::runtime_error {
 public:
  HistoryFormatError(const std::string& message, std::string source)
      : std::runtime_error(message), source_(std::move(source)) {}
  // The offending value, as JSON text.
  const std::string& source() const { return source_; }

 private:
  std::string source_;
};

struct HistoryEvent {
  std::int64_t v = 1;
  WallTime time{};
  HistoryEventType type = HistoryEventType::breakEvent;
  PlatformKind platform = PlatformKind::other;
  std::optional<BreakKind> kind;
  std::optional<BreakOutcome> outcome;
  std::optional<std::string> exercise;
  std::optional<std::int64_t> plannedSec;
  std::optional<std::int64_t> actualSec;
  std::optional<std::int64_t> farLookSec;
  bool blinkSet = false;
  bool auto_ = false;  // "auto": completed by itself after the exercise ended
  std::optional<Friction> friction;
  std::optional<std::int64_t> sec;

  // A break record (v 1, type breakEvent, sec none).
  static HistoryEvent breakEvent(BreakKind kind, BreakOutcome outcome, std::int64_t plannedSec,
                                 std::optional<std::int64_t> actualSec, std::optional<std::int64_t> farLookSec,
                                 bool blinkSet, bool auto_, Friction friction, PlatformKind platform, WallTime time,
                                 std::optional<std::string> exercise = std::nullopt);
  // A stretch record (v 1, type stretch, flags false, every optional field but sec none).
  static HistoryEvent stretch(PlatformKind platform, std::int64_t sec, WallTime time);

  // The same record with `exercise` replaced.
  HistoryEvent copyWith(std::optional<std::string> exercise) const;

  // Keys in the fixed order v, t, type, kind, outcome, exercise, plannedSec, actualSec,
  // farLookSec, blinkSet, auto, sec, platform, friction; absent optionals are left out. "t" is
  // the local time in `zone` with its offset.
  nlohmann::ordered_json toJson(const LocalZone& zone) const;
  // The JSON text of toJson on one line, without spaces. Never throws.
  std::string toJsonLine(const LocalZone& zone) const;

  // Reads a decoded JSON object key by key. Throws HistoryFormatError when "t" is missing or
  // not a readable date-time; every other key falls back as documented. A "t" without an
  // offset is a local time of `zone`.
  static HistoryEvent fromJson(const nlohmann::json& object, const LocalZone& zone);
  // A record, or none for a value that is not an object or has no readable "t". Never throws.
  static std::optional<HistoryEvent> tryFromJson(const nlohmann::json& value, const LocalZone& zone) noexcept;
  // A record from one history line, or none for a blank, non-JSON or unreadable line.
  // Never throws.
  static std::optional<HistoryEvent> tryParseLine(std::string_view line, const LocalZone& zone) noexcept;

  // "HistoryEvent(" + the JSON line in UTC + ")".
  std::string toString() const;

  friend bool operator==(const HistoryEvent&, const HistoryEvent&) = default;
};

}  // namespace pelu

template <>
struct std::hash<pelu::HistoryEvent> {
  std::size_t operator()(const pelu::HistoryEvent& e) const noexcept;
};
