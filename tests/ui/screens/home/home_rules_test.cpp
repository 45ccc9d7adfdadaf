/*
 * Checks the pure rules behind the home page: headline, detail and rest line, the cat and the
 * buttons, the time to the next break or rest, the card for today and the exercise catalog. Tests
 * fill plain structs such as HomeFacts, SchedulerState or DayStats by hand and compare the results
 * with tables, so no window or running scheduler is needed. Expected texts are written out in
 * full, and a change of wording has to be made here too.
 */
#include "ui/screens/home/home_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pelu {
namespace {

using namespace std::chrono_literals;

// Keeps paused in step with the phase, since HomeFacts holds both and a test could otherwise build
// facts that contradict each other.
HomeFacts running(Phase phase) {
  HomeFacts f;
  f.running = true;
  f.phase = phase;
  f.paused = phase == Phase::paused;
  return f;
}

LocalDateTime at(int hour, int minute) {
  LocalDateTime t;
  t.hour = hour;
  t.minute = minute;
  return t;
}

TEST(HomeRulesTest, HeadlineDetailAndRestLineByPhase) {
  struct Case {
    const char* name;
    HomeFacts facts;
    const char* headline;
    std::optional<std::string> detail;
    std::optional<std::string> rest;
  };
  // Both times are set although reminders are off, to show that neither reaches the page in that
  // state.
  HomeFacts off;
  off.next = 5min;
  off.restIn = 10min;
  HomeFacts counting = running(Phase::counting);
  // Started minutes count as whole ones, so 12 min 30 s must read 13 min; the snoozed case below
  // turns 4 min 1 s into 5 min the same way.
  counting.next = 12min + 30s;
  counting.restIn = 40min;
  HomeFacts noNext = running(Phase::counting);
  HomeFacts headsUp = running(Phase::headsUp);
  headsUp.next = 9s;
  headsUp.restIn = 0s;
  HomeFacts snoozed = running(Phase::snoozed);
  snoozed.next = 4min + 1s;
  snoozed.restIn = 3h;
  // Like the in-break, paused and Android facts below, this one has a rest time yet expects no
  // rest line. The line shows up while counting, in the heads-up and while snoozed.
  HomeFacts deferred = running(Phase::deferred);
  deferred.quiet = {QuietReason::call, QuietReason::fullscreen};  // iteration order, not insertion
  deferred.restIn = 1min;
  HomeFacts deferredNoReason = running(Phase::deferred);
  HomeFacts inBreak = running(Phase::inBreak);
  inBreak.restIn = 1min;
  HomeFacts paused = running(Phase::paused);
  paused.pauseEnd = at(18, 5);
  paused.restIn = 1min;
  HomeFacts pausedNoEnd = running(Phase::paused);
  HomeFacts android = running(Phase::counting);
  android.platform = PlatformKind::android;
  android.restIn = 1min;
  HomeFacts ios = running(Phase::counting);
  ios.platform = PlatformKind::ios;
  const Case cases[] = {
      {"off", off, "Reminders are off", "They start once setup is finished.", std::nullopt},
      {"counting", counting, "Next break in 13 min", "Counts active time at the computer.", "Rest break in 40 min"},
      {"no next", noNext, "Counting", "Counts active time at the computer.", std::nullopt},
      {"heads-up", headsUp, "Next break in 9 s", "Counts active time at the computer.", "Rest break in 0 s"},
      {"snoozed", snoozed, "Next break in 5 min", "Counts active time at the computer.", "Rest break in 3 h"},
      {"deferred", deferred, "Break waiting", "Waiting for a fullscreen app to finish.", std::nullopt},
      {"deferred, no reason", deferredNoReason, "Break waiting", "Counts active time at the computer.", std::nullopt},
      {"in break", inBreak, "Break in progress", "Counts active time at the computer.", std::nullopt},
      {"paused", paused, "Paused until 18:05", std::nullopt, std::nullopt},
      {"paused, no end", pausedNoEnd, "Paused", std::nullopt, std::nullopt},
      {"android", android, "Counting", "Counts screen-on time.", std::nullopt},
      {"ios", ios, "Counting", "Counts time in the apps you track.", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(homeHeadline(c.facts), c.headline) << c.name;
    EXPECT_EQ(homeDetail(c.facts), c.detail) << c.name;
    EXPECT_EQ(homeRestLine(c.facts), c.rest) << c.name;
  }
}

TEST(HomeRulesTest, EveryQuietReasonHasItsPhrase) {
  const std::pair<QuietReason, const char*> phrases[] = {
      {QuietReason::fullscreen, "a fullscreen app"},
      {QuietReason::presentation, "presentation mode"},
      {QuietReason::d3dExclusive, "a fullscreen game or video"},
      {QuietReason::micCam, "your call or camera"},
      {QuietReason::call, "your call"},
      {QuietReason::landscape, "landscape mode"},
      {QuietReason::deferApp, "the app you are using"},
  };
  // One reason at a time, so the phrase can't come from another reason in the set.
  for (const auto& [reason, phrase] : phrases) {
    HomeFacts f = running(Phase::deferred);
    f.quiet = {reason};
    EXPECT_EQ(homeDetail(f), "Waiting for " + std::string(phrase) + " to finish.");
  }
}

TEST(HomeRulesTest, CatButtonsAndTakeBreak) {
  // The running flag outranks the phase: the first row has the counting phase, yet the cat sleeps
  // and there are no buttons. While paused the cat sleeps too, but a break can still be taken;
  // during a break it can't.
  const struct {
    bool isRunning;
    Phase phase;
    bool sleeps, takeBreak;
    HomeButtons buttons;
  } cases[] = {
      {false, Phase::counting, true, false, HomeButtons::none},
      {true, Phase::counting, false, true, HomeButtons::pauses},
      {true, Phase::headsUp, false, true, HomeButtons::pauses},
      {true, Phase::deferred, false, true, HomeButtons::pauses},
      {true, Phase::inBreak, false, false, HomeButtons::pauses},  // the pauses stay in a break
      {true, Phase::paused, true, true, HomeButtons::resume},
  };
  for (const auto& c : cases) {
    HomeFacts f = running(c.phase);
    // Has to come after running(), which sets the flag to true.
    f.running = c.isRunning;
    EXPECT_EQ(homeCatSleeps(f), c.sleeps) << enumName(c.phase);
    EXPECT_EQ(homeTakeBreakEnabled(f), c.takeBreak) << enumName(c.phase);
    EXPECT_EQ(homeButtons(f), c.buttons) << enumName(c.phase);
  }
}

// iOS counts toward the next break only while a tracked app is open: the interval less what
// the usage record holds, never below zero.
TEST(HomeRulesTest, IosNextBreakIsTheIntervalLessTheTrackedTime) {
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::ios);
  // Pins the interval to 1200 s so the table doesn't hang on the platform's default: 300 s of
  // tracked time leaves 900 s.
  config.microEvery = std::chrono::minutes(20);
  const struct {
    std::int64_t microSec;
    std::int64_t leftSec;
  } cases[] = {{0, 1200}, {300, 900}, {1199, 1}, {1200, 0}, {5000, 0}};
  for (const auto& c : cases) {
    IosAccum accum;
    accum.microSec = c.microSec;
    EXPECT_EQ(iosNextIn(config, accum), Micros(std::chrono::seconds(c.leftSec))) << c.microSec;
  }
}

TEST(HomeRulesTest, RestLineTakesTheNearerOfTheRestsThatAreOn) {
  ScheduleConfig both;  // hourly every 60 min, longer every 120 min
  ScheduleConfig::Changes offShort;
  offShort.clearShortEvery = true;
  ScheduleConfig::Changes offBoth = offShort;
  offBoth.clearLongEvery = true;
  // What is left is the interval less the active time, and the smaller result wins. With 10 and
  // 115 minutes active, 50 and 5 are left, so 5. With 70 and 50, the hourly rest is 10 minutes
  // overdue and gives 0. With the hourly rest off, its 59 minutes are ignored and 120 - 100 = 20
  // remains.
  const struct {
    ScheduleConfig config;
    Micros shortActive, longActive;
    std::optional<Micros> due;
  } cases[] = {
      {both, 50min, 50min, 10min},
      {both, 10min, 115min, 5min},                      // the longer rest comes first
      {both, 70min, 50min, 0min},                       // floored at zero
      {both.copyWith(offShort), 59min, 100min, 20min},  // hourly off: the longer rest
      {both.copyWith(offBoth), 59min, 100min, std::nullopt},
  };
  for (const auto& c : cases) {
    SchedulerState s;
    s.config = c.config;
    s.shortActive = c.shortActive;
    s.longActive = c.longActive;
    EXPECT_EQ(restDueIn(s), c.due);
  }
}

DayStats day(std::vector<std::pair<BreakKind, KindStats>> kinds, std::int64_t blinkSets = 0) {
  DayStats d;
  d.byKind = std::move(kinds);
  d.blinkSets = blinkSets;
  return d;
}

TEST(HomeRulesTest, TodayCardLines) {
  ScheduleConfig restsOff;
  ScheduleConfig::Changes c;
  c.clearShortEvery = true;
  c.clearLongEvery = true;
  restsOff = restsOff.copyWith(c);
  const ScheduleConfig restsOn;
  // Skipped and escaped breaks count toward the total, snoozes don't: 3 completed and 1 skipped
  // read "3 of 4", and 1 completed and 1 escaped read "1 of 2".
  KindStats microDone{.completed = 3, .skipped = 1, .snoozed = 2};
  KindStats hourly{.completed = 1, .escaped = 1};
  KindStats onlySnoozed{.snoozed = 1};
  struct Case {
    const char* name;
    DayStats today;
    ScheduleConfig config;
    TodayLines lines;
  };
  // The rest line appears when rests are on or a rest was recorded, but not on a day with no
  // finished, skipped or escaped break. A snooze alone therefore still reads as no breaks yet,
  // though its own line is shown. Blink sets stop at 3, so 5 read "3 of 3".
  const Case cases[] = {
      {"nothing", day({}), restsOn, {"No breaks yet today.", std::nullopt, std::nullopt, 0, "0 of 3 full blink sets"}},
      {"one snooze only",
       day({{BreakKind::micro, onlySnoozed}}),
       restsOn,
       {"No breaks yet today.", std::nullopt, "1 snoozed · 0 skipped", 0, "0 of 3 full blink sets"}},
      {"micro, rests on",
       day({{BreakKind::micro, microDone}}, 1),
       restsOn,
       {"3 of 4 eye breaks taken", "0 of 0 rest breaks taken", "2 snoozed · 1 skipped", 1, "1 of 3 full blink sets"}},
      {"micro, rests off",
       day({{BreakKind::micro, microDone}}, 5),
       restsOff,
       {"3 of 4 eye breaks taken", std::nullopt, "2 snoozed · 1 skipped", 3, "3 of 3 full blink sets"}},
      {"only an hourly rest, rests off",
       day({{BreakKind::short_, hourly}}),
       restsOff,
       {"0 of 0 eye breaks taken", "1 of 2 rest breaks taken", std::nullopt, 0, "0 of 3 full blink sets"}},
  };
  for (const Case& k : cases) {
    const TodayLines got = todayLines(k.today, k.config);
    EXPECT_EQ(got.breaks, k.lines.breaks) << k.name;
    EXPECT_EQ(got.rest, k.lines.rest) << k.name;
    EXPECT_EQ(got.snoozes, k.lines.snoozes) << k.name;
    EXPECT_EQ(got.blinkSetsShown, k.lines.blinkSetsShown) << k.name;
    EXPECT_EQ(got.blinkSets, k.lines.blinkSets) << k.name;
  }
}

TEST(HomeRulesTest, GalleryCatalogHasTenOnTheDesktopAndNineOnPhones) {
  const ScheduleConfig config;
  // A fixed instant, so the catalog doesn't depend on when the test runs.
  const WallTime noon = fromEpochMillis(1'700'000'000'000);
  auto ids = [&](bool phone) {
    std::vector<std::string> out;
    for (const Exercise& e : homeGalleryCatalog(config, noon, phone)) out.push_back(e.exerciseId);
    return out;
  };
  const std::vector<std::string> desktop = ids(false);
  EXPECT_EQ(desktop,
            (std::vector<std::string>{"far_look_blinks", "kim_far", "eyes_closed_rest", "kim_closed", "eye_movement",
                                      "blink_set", "focus_shift", "short_break", "long_break", "phone_short"}));
  const std::vector<std::string> phone = ids(true);
  // For phones the count and the absence of eye_movement are checked, not the order.
  EXPECT_EQ(phone.size(), 9u);
  EXPECT_EQ(std::count(phone.begin(), phone.end(), "eye_movement"), 0);
  const std::vector<Exercise> built = homeGalleryCatalog(config, noon, false);
  // The positions follow the desktop list above: 0 is far_look_blinks, 5 blink_set, 6 focus_shift
  // and 8 long_break. An exercise added before one of them shifts these numbers. The first and
  // last totals must follow the config's durations.
  EXPECT_EQ(built[0].total(), config.microDuration);
  EXPECT_EQ(built[5].total(), 90s);
  EXPECT_EQ(built[6].total(), 100s);
  EXPECT_EQ(built[8].total(), config.longDuration);
}

}  // namespace
}  // namespace pelu
