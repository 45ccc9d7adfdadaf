/*
 * Checks the shell's small decision functions: whether a snooze is allowed, which pill to plan,
 * whether the home page shows, the dark theme choice, the text scale limit and the label that
 * leads back to an app. Each function takes plain values and returns its answer, so no window or
 * event loop is needed. The snooze tests share a builder for desktop contexts, and the pill tests
 * feed the allowance in as a bool, so the two rules are checked apart from each other.
 */
#include "ui/screens/shell/shell_rules.h"

#include <gtest/gtest.h>

#include "platform/interfaces/overlay_surface.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

// Builds a context from a friction and an optional pair of break kind and snoozes already used.
// With nullopt, hasPending and the two fields that go with it keep the defaults of SnoozeContext.
// The phone flag is not touched here, so a phone test sets it afterwards.
SnoozeContext desktop(Friction friction, std::optional<std::pair<BreakKind, int>> pending) {
  SnoozeContext c;
  c.friction = friction;
  if (pending) {
    c.hasPending = true;
    c.pendingKind = pending->first;
    c.snoozeCount = pending->second;
  }
  return c;
}

TEST(SnoozeAllowanceTest, FollowsTheFrictionLimitOfThePendingBreak) {
  using K = BreakKind;
  // The count is the snoozes already taken, so a row asks about the next one. Gentle still allows
  // one after 40. Balanced allows counts 0 and 1 and refuses 2. Strict refuses micro from the
  // start but gives short_ and long_ a single snooze.
  const struct {
    Friction friction;
    K kind;
    int count;
    bool allowed;
  } cases[] = {
      {Friction::gentle, K::micro, 0, true},     {Friction::gentle, K::micro, 40, true},
      {Friction::gentle, K::long_, 9, true},     {Friction::balanced, K::micro, 0, true},
      {Friction::balanced, K::micro, 1, true},   {Friction::balanced, K::micro, 2, false},
      {Friction::balanced, K::short_, 2, false}, {Friction::strict, K::micro, 0, false},
      {Friction::strict, K::short_, 0, true},    {Friction::strict, K::short_, 1, false},
      {Friction::strict, K::long_, 0, true},     {Friction::strict, K::long_, 1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(snoozeAllowed(desktop(c.friction, std::pair{c.kind, c.count})), c.allowed)
        << enumName(c.friction) << " " << enumName(c.kind) << " " << c.count;
}

TEST(SnoozeAllowanceTest, DesktopWithoutAPendingBreakNeverPhonesAlways) {
  for (Friction f : {Friction::gentle, Friction::balanced, Friction::strict}) {
    EXPECT_FALSE(snoozeAllowed(desktop(f, std::nullopt)));
    // Five snoozes of a micro break are past the desktop limit under balanced and strict, so only
    // the phone flag can make the answer true.
    SnoozeContext phone = desktop(f, std::pair{BreakKind::micro, 5});
    phone.phone = true;
    EXPECT_TRUE(snoozeAllowed(phone));
    phone.hasPending = false;
    EXPECT_TRUE(snoozeAllowed(phone));
  }
}

TEST(PillPlanTest, HeadsUpFollowsTheAllowanceNoticesTheirSurface) {
  // For a heads-up, the flag in the expected plan follows the allowance passed in. The two calls
  // differ in nothing else.
  const PillSurface headsUp{BreakKind::micro, 10s, std::nullopt, std::nullopt};
  EXPECT_EQ(planPill(headsUp, true), (PillPlan{PillKind::headsUp, true, ""}));
  EXPECT_EQ(planPill(headsUp, false), (PillPlan{PillKind::headsUp, false, ""}));
  // The pre-break notice offers Postpone whatever the allowance; the exclusive-fullscreen
  // notice does not; the postponed confirmation (no notice kind) carries its key.
  const PillSurface toast{BreakKind::short_, 0s, "Rest break in 1 min", NoticeKind::preBreakToast};
  EXPECT_EQ(planPill(toast, false), (PillPlan{PillKind::notice, true, ""}));
  const PillSurface waiting{BreakKind::short_, 0s, "Waiting", NoticeKind::d3dDeferred};
  EXPECT_EQ(planPill(waiting, true), (PillPlan{PillKind::notice, false, ""}));
  const PillSurface postponed{BreakKind::micro, 0s, "Postponed 5 min", std::nullopt};
  EXPECT_EQ(planPill(postponed, true), (PillPlan{PillKind::notice, false, "headsUp.postponed"}));
}

TEST(GateTest, HomeNeedsOnboardingDoneAndAnAcceptanceTime) {
  // The time only has to be present; its value is not compared with a clock. Both conditions must
  // hold, hence the four combinations.
  const WallTime t = fromEpochMillis(1'700'000'000'000);
  EXPECT_TRUE(gateShowsHome(true, t));
  EXPECT_FALSE(gateShowsHome(true, std::nullopt));
  EXPECT_FALSE(gateShowsHome(false, t));
  EXPECT_FALSE(gateShowsHome(false, std::nullopt));
}

TEST(ThemeRulesTest, PreferenceOrPlatformBrightness) {
  EXPECT_TRUE(themeIsDark(ThemePreference::dark, false));
  EXPECT_FALSE(themeIsDark(ThemePreference::light, true));
  EXPECT_TRUE(themeIsDark(ThemePreference::system, true));
  EXPECT_FALSE(themeIsDark(ThemePreference::system, false));
}

TEST(ThemeRulesTest, TextScaleIsCappedAtTwoWithNoLowerBound) {
  EXPECT_EQ(clampTextScale(3.0), 2.0);
  EXPECT_EQ(clampTextScale(2.0), 2.0);
  EXPECT_EQ(clampTextScale(1.5), 1.5);
  EXPECT_EQ(clampTextScale(0.8), 0.8);
  // Zero and negative scales are not passed through like 0.8 but replaced by 1.0, so the missing
  // lower bound applies to positive values only.
  EXPECT_EQ(clampTextScale(0.0), 1.0);
  EXPECT_EQ(clampTextScale(-2.0), 1.0);
}

}  // namespace
}  // namespace pelu

namespace pelu {
namespace {

// The label depends on request.source alone; the other fields of the request keep their defaults.
// A source gets a label only with the "ios:" prefix and an id that has a link back, and nullopt
// stands for no label.
TEST(ReturnLabelTest, OnlyIosTrackedAppsWithALinkBackGetOne) {
  const struct {
    const char* source;
    std::optional<std::string> label;
  } cases[] = {
      {"ios:instagram", "Back to Instagram"},
      {"ios:youtube", "Back to YouTube"},
      {"ios:safari", std::nullopt},     // no URL scheme
      {"ios:other", std::nullopt},      // no URL scheme
      {"ios:unknown", std::nullopt},    // not in the table
      {"ios:Instagram", std::nullopt},  // ids are case-sensitive
      {"ios:", std::nullopt},
      {"instagram", std::nullopt},  // not from iOS
      {"scheduler", std::nullopt},
      {"takeNow", std::nullopt},
  };
  for (const auto& c : cases) {
    BreakRequest request;
    request.source = c.source;
    EXPECT_EQ(returnLabelFor(request), c.label) << c.source;
  }
}

}  // namespace
}  // namespace pelu
