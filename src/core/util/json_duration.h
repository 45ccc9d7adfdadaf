#pragma once
// Durations and instants read from stored JSON. The whole-second or whole-millisecond value is
// bound-checked before it is scaled to microseconds, so no reader can overflow; a value out of
// range reads like an unusable one.

#include <chrono>
#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace pelu {

// Largest magnitude of a stored duration or monotonic stamp, in microseconds (about 31,700
// years). Sums and differences of two such values stay far inside the 64-bit range.
inline constexpr std::int64_t kMaxStoredMicros = 1'000'000'000'000'000'000LL;

// Largest magnitude of a stored wall time: 8,640,000,000,000,000 ms from the epoch.
inline constexpr std::int64_t kMaxWallMillis = 8'640'000'000'000'000LL;

// Whole seconds to microseconds, when within kMaxStoredMicros.
std::optional<std::chrono::microseconds> secondsToMicros(std::int64_t seconds);
// Whole milliseconds to microseconds, when within kMaxStoredMicros.
std::optional<std::chrono::microseconds> millisToMicros(std::int64_t millis);

// readJsonInt, then the scaling above.
std::optional<std::chrono::microseconds> readJsonSeconds(const nlohmann::json& value);
std::optional<std::chrono::microseconds> readJsonMillis(const nlohmann::json& value);

// Whole seconds / milliseconds of a duration, truncated toward zero.
inline std::int64_t wholeSeconds(std::chrono::microseconds d) {
  return std::chrono::duration_cast<std::chrono::seconds>(d).count();
}
inline std::int64_t wholeMillis(std::chrono::microseconds d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

}  // namespace pelu
