/*
 * Scales whole seconds or milliseconds to microseconds; the JSON readers hand the integer from
 * readJsonInt to the scalers, so nullopt means either an unusable value or one out of range.
 */
#include "core/util/json_duration.h"

#include <nlohmann/json.hpp>

#include "core/util/json_int.h"

namespace pelu {

std::optional<std::chrono::microseconds> secondsToMicros(std::int64_t seconds) {
  constexpr std::int64_t kLimit = kMaxStoredMicros / 1'000'000;
  // Checked before multiplying, so the product cannot overflow: kLimit is 10^12 here, and
  // 1'000'000'000'001 seconds gives nullopt.
  if (seconds > kLimit || seconds < -kLimit) return std::nullopt;
  return std::chrono::microseconds(seconds * 1'000'000);
}

std::optional<std::chrono::microseconds> millisToMicros(std::int64_t millis) {
  constexpr std::int64_t kLimit = kMaxStoredMicros / 1'000;
  if (millis > kLimit || millis < -kLimit) return std::nullopt;
  return std::chrono::microseconds(millis * 1'000);
}

std::optional<std::chrono::microseconds> readJsonSeconds(const nlohmann::json& value) {
  const auto n = readJsonInt(value);
  if (!n) return std::nullopt;
  return secondsToMicros(*n);
}

std::optional<std::chrono::microseconds> readJsonMillis(const nlohmann::json& value) {
  const auto n = readJsonInt(value);
  if (!n) return std::nullopt;
  return millisToMicros(*n);
}

}  // namespace pelu
