/*
 * Compares the intervals, lengths and night times of a schedule with fixed limits, after cutting
 * durations to whole units, and goes on past a failed check so that one call gathers all the
 * messages.
 */
#include "app/config_checks.h"

#include <chrono>
#include <cstdint>

namespace pelu {

namespace {

// Whole minutes and whole seconds of a duration, fractions dropped.
std::int64_t wholeMinutes(std::chrono::microseconds d) {
  return std::chrono::duration_cast<std::chrono::minutes>(d).count();
}
std::int64_t wholeSeconds(std::chrono::microseconds d) {
  return std::chrono::duration_cast<std::chrono::seconds>(d).count();
}
bool outside(std::int64_t value, std::int64_t min, std::int64_t max) { return value < min || value > max; }

}  // namespace

std::vector<std::string> validateConfig(const ScheduleConfig& config) {
  std::vector<std::string> messages;
  if (outside(wholeMinutes(config.microEvery), 10, 60))
    messages.emplace_back("Micro break interval must be 10–60 min.");
  // The cut to minutes above lets 60 min 30 s pass as 60; here its 3630 s leave a remainder of 30
  // and are refused.
  if (wholeSeconds(config.microEvery) % 60 != 0) messages.emplace_back("Micro break interval must be whole minutes.");
  if (outside(wholeSeconds(config.microDuration), 20, 60)) messages.emplace_back("Micro break length must be 20–60 s.");
  // An interval without a value is switched off and passes; the length is still checked.
  if (config.shortEvery && outside(wholeMinutes(*config.shortEvery), 30, 120))
    messages.emplace_back("Hourly rest interval must be 30–120 min.");
  if (outside(wholeSeconds(config.shortDuration), 180, 600))
    messages.emplace_back("Hourly rest length must be 3–10 min.");
  if (config.longEvery && outside(wholeMinutes(*config.longEvery), 90, 240))
    messages.emplace_back("Longer rest interval must be 90–240 min.");
  if (outside(wholeSeconds(config.longDuration), 600, 900))
    messages.emplace_back("Longer rest length must be 10–15 min.");
  // Minutes of the day: 1439 is 23:59, 1440 is refused. The start may lie after the end.
  if (outside(config.nightStart, 0, 1439) || outside(config.nightEnd, 0, 1439))
    messages.emplace_back("Night window times must be within the day.");
  return messages;
}

}  // namespace pelu
