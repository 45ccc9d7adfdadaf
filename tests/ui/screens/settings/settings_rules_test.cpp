/*
 * Checks the plain functions that turn a configuration into the texts and numbers of the settings
 * page. They cover the captions, the rounding of durations, the slider divisions, the two rest
 * tiers and the scene that stands in for a stored one. No window or controller is needed: values
 * go in and results are compared, with changed configurations made by copyWith() from the Windows
 * defaults.
 */
#include "ui/screens/settings/settings_rules.h"

#include <gtest/gtest.h>

#include <chrono>

namespace pelu {
namespace {

using namespace std::chrono_literals;

TEST(SettingsRulesTest, NightSubtitle) {
  // Times are minutes of the day: 1260 / 60 is 21:00 and 360 / 60 is 06:00. The end may be smaller
  // than the start, as the window runs past midnight; 1439 is the last minute of a day.
  EXPECT_EQ(nightSubtitle(1260, 360), QString::fromUtf8("21:00\u201306:00 \u00b7 eyes-closed rests only"));
  EXPECT_EQ(nightSubtitle(450, 5), QString::fromUtf8("07:30\u201300:05 \u00b7 eyes-closed rests only"));
  EXPECT_EQ(nightSubtitle(0, 1439), QString::fromUtf8("00:00\u201323:59 \u00b7 eyes-closed rests only"));
}

TEST(SettingsRulesTest, FrictionCaptions) {
  EXPECT_EQ(frictionCaption(Friction::gentle, false), "Skip any time. Snooze 5 min as often as you like.");
  EXPECT_EQ(frictionCaption(Friction::balanced, false), "Skip after 5 s. Snooze 1 or 5 min, twice in a row at most.");
  EXPECT_EQ(frictionCaption(Friction::strict, false),
            "No skip until the timer ends. Hold \"I need to go\" for 3 s to leave.");
  // With the second argument true, the iOS text replaces the one for the given friction, so even
  // strict reads as gentle.
  EXPECT_EQ(frictionCaption(Friction::strict, true),
            "iOS uses Gentle for now. Skip any time. Snooze 5 min as often as you like.");
}

TEST(SettingsRulesTest, ValuesTheTilesShow) {
  struct Case {
    Micros d;
    int rounded;  // minutesOf
    int floored;  // wholeMinutesOf
  };
  // minutesOf rounds to the nearest minute with halves going up: 89 s gives 1, 90 s gives 2 and
  // 150 s gives 3. wholeMinutesOf drops the rest, so 150 s gives 2.
  const Case cases[] = {{150s, 3, 2}, {89s, 1, 1}, {90s, 2, 1}, {25min + 30s, 26, 25}, {20min, 20, 20}, {0s, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(minutesOf(c.d), c.rounded) << c.d.count();
    EXPECT_EQ(wholeMinutesOf(c.d), c.floored) << c.d.count();
  }
  EXPECT_EQ(wholeSecondsOf(40s + 999ms), 40);

  // Divisions on the page: micro interval and length, hourly interval and length, longer ones.
  EXPECT_EQ(sliderDivisions(settings_ranges::kMicroEveryMin, 1), 50);
  // The count is the span of the range divided by the step: 8 divisions of 5 s cover 40 s.
  EXPECT_EQ(sliderDivisions(settings_ranges::kMicroDurationSec, 5), 8);
  EXPECT_EQ(sliderDivisions(hourlyTier().every, hourlyTier().everyStep), 18);
  EXPECT_EQ(sliderDivisions(hourlyTier().length, 1), 7);
  EXPECT_EQ(sliderDivisions(longerTier().every, longerTier().everyStep), 15);
  EXPECT_EQ(sliderDivisions(longerTier().length, 1), 5);
}

TEST(SettingsRulesTest, RestTiers) {
  const ScheduleConfig on = ScheduleConfig::forPlatform(PlatformKind::windows);
  // Switching a tier off takes a flag of its own, because a field left unset in copyWith() keeps
  // its old value.
  const ScheduleConfig off = on.copyWith({.clearShortEvery = true, .clearLongEvery = true});
  EXPECT_EQ(hourlyTier().keyPrefix, std::string("settings.rest.short"));
  EXPECT_EQ(longerTier().title, "Longer rest");
  // The spare 40 s are dropped, not rounded up to 76.
  EXPECT_EQ(tierEveryValue(on.copyWith({.shortEvery = 75min + 40s}), hourlyTier()), 75);
  // A tier that is off has no interval, so its default stands in and the slider still has a value
  // to show.
  EXPECT_EQ(tierEveryValue(off, hourlyTier()), 60);
  EXPECT_EQ(tierEveryValue(off, longerTier()), 120);

  struct Case {
    const char* name;
    ScheduleConfig config;
    bool scene;
  };
  // A scene is in use when at least one tier is both on and in scene mode; the mode of a tier that
  // is off doesn't count.
  const Case cases[] = {
      {"defaults", on, true},
      {"both off", off, false},
      {"neither in scene mode",
       on.copyWith({.shortMode = ShortRestMode::eyeRoutine, .longMode = LongRestMode::timerOnly}), false},
      {"hourly off, longer in scene mode", on.copyWith({.clearShortEvery = true}), true},
      {"hourly in scene mode but off", off.copyWith({.longMode = LongRestMode::timerOnly}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(sceneInUse(c.config), c.scene) << c.name;

  // Only the shown choice changes: music appears as nature, while off stays off.
  EXPECT_EQ(shownRestSound(RestSound::music), RestSound::nature);
  EXPECT_EQ(shownRestSound(RestSound::off), RestSound::off);
}

TEST(SettingsRulesTest, SceneHelpers) {
  EXPECT_EQ(effectiveScenePref(RestScenePref::shuffle), RestScenePref::shuffle);
  EXPECT_EQ(effectiveScenePref(RestScenePref::lawn), RestScenePref::lawn);
  // The tree can be stored but not played yet, so it acts as shuffle, and its label below follows.
  EXPECT_EQ(effectiveScenePref(RestScenePref::tree), RestScenePref::shuffle);
  EXPECT_EQ(restScenePrefLabel(RestScenePref::shuffle), "Shuffle");
  EXPECT_EQ(restScenePrefLabel(RestScenePref::lawn), "Lawn nap");
  EXPECT_EQ(restScenePrefLabel(RestScenePref::tree), "Shuffle");
  // A preview needs one definite scene, and for all three preferences that is the lawn.
  for (RestScenePref p : {RestScenePref::shuffle, RestScenePref::lawn, RestScenePref::tree})
    EXPECT_EQ(previewSceneId(p), "lawn");
}

}  // namespace
}  // namespace pelu
