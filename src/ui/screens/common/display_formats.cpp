/*
 * Turns durations and times of day into short fixed-format texts; both clock forms share one
 * zero-padding helper.
 */
#include "ui/screens/common/display_formats.h"

#include <cstdint>

#include "core/util/floor_mod.h"

namespace pelu::display {

namespace {

std::string twoDigits(std::int64_t n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

std::string hoursAndMinutes(std::int64_t hours, std::int64_t minutes) {
  return twoDigits(hours) + ":" + twoDigits(minutes);
}

}  // namespace

std::string formatDuration(Micros duration) {
  const std::int64_t micros = duration.count() < 0 ? 0 : duration.count();
  const std::int64_t seconds = micros / 1'000'000;
  if (seconds < 60) return std::to_string(seconds) + " s";
  // Rounds up to whole minutes before splitting off hours, so the carry works: 61 s gives "2 min",
  // 3541 s gives 60 minutes and so "1 h", and 3601 s gives "1 h 1 min".
  const std::int64_t minutes = (seconds + 59) / 60;
  if (minutes < 60) return std::to_string(minutes) + " min";
  const std::int64_t hours = minutes / 60;
  const std::int64_t rest = minutes % 60;
  if (rest == 0) return std::to_string(hours) + " h";
  return std::to_string(hours) + " h " + std::to_string(rest) + " min";
}

std::string formatClock(const LocalDateTime& time) { return hoursAndMinutes(time.hour, time.minute); }

// 545 gives "09:05". Hours do not wrap at midnight: 1440 gives "24:00".
std::string formatMinuteOfDay(int minutes) {
  // Division that truncates, and a minute that is never negative.
  return hoursAndMinutes(minutes / 60, floorMod(static_cast<std::int64_t>(minutes), std::int64_t{60}));
}

}  // namespace pelu::display
