/*
 * Checks the text forms of durations, clock times and minutes of the day with tables of input and
 * expected string, placing most inputs at the edges where rounding or the unit changes.
 */
#include "ui/screens/common/display_formats.h"

#include <gtest/gtest.h>

#include <chrono>

namespace pelu::display {
namespace {

using namespace std::chrono_literals;

// Fractions of a second are dropped first, then a started minute counts as a whole one. So 61 s
// reads 2 min, and 60 min 1 s becomes 61 minutes, which reads 1 h 1 min. Negative input reads 0 s.
TEST(DisplayFormatsTest, DurationsCountSecondsThenWholeMinutesUpThenHours) {
  const struct {
    Micros d;
    const char* text;
  } cases[] = {
      {0s, "0 s"},
      {-5s, "0 s"},
      {59'900ms, "59 s"},
      {60s, "1 min"},
      {61s, "2 min"},
      {60s + 999'999us, "1 min"},  // whole seconds first: 60 s and a fraction is 60 s
      {59min, "59 min"},
      {59min + 1s, "1 h"},  // the minute count reaches 60 first
      {60min, "1 h"},
      {60min + 1s, "1 h 1 min"},
      {2h, "2 h"},
      {25h, "25 h"},
      {49h + 30min, "49 h 30 min"},  // never days
  };
  for (const auto& c : cases) EXPECT_EQ(formatDuration(c.d), c.text) << c.d.count();
}

TEST(DisplayFormatsTest, ClockTimesAreTwentyFourHourWithLeadingZeros) {
  const struct {
    int hour, minute;
    const char* text;
  } cases[] = {{7, 5, "07:05"}, {0, 0, "00:00"}, {23, 59, "23:59"}, {12, 0, "12:00"}};
  for (const auto& c : cases) {
    LocalDateTime t;
    t.hour = c.hour;
    t.minute = c.minute;
    t.second = 59;  // seconds never round the minute up
    EXPECT_EQ(formatClock(t), c.text);
  }
}

TEST(DisplayFormatsTest, MinutesOfTheDay) {
  const struct {
    int minutes;
    const char* text;
  } cases[] = {{0, "00:00"}, {5, "00:05"}, {360, "06:00"}, {1260, "21:00"}, {1439, "23:59"}};
  // The largest input is the last minute of a day, 23 × 60 + 59 = 1439.
  for (const auto& c : cases) EXPECT_EQ(formatMinuteOfDay(c.minutes), c.text) << c.minutes;
}

}  // namespace
}  // namespace pelu::display
