/*
 * Tests the scheduling operations that do not depend on how a platform runs its timers.
 * PlainScheduler fills in the platform hooks with stubs, and Rig builds it over fake services, an
 * in-memory store and a scripted clock. Breaks are prepared at fixed local times, and the tests
 * then look at the request, the exercise built from it and the picker state saved alongside. The
 * remaining tests cover pause times and the turning of phone feedback into history events. Results
 * depend on local time, so the tests pin the zone with ZoneGuard before computing a time.
 */
#include "app/scheduler_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "testing/desktop_harness.h"
#include "core/exercises/catalog.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using namespace pelu::testing;
using namespace std::chrono_literals;

// The shared operations over a minimal platform kind.
class PlainScheduler : public SchedulerController {
 public:
  using SchedulerController::SchedulerController;
  Phase phase() const override { return Phase::counting; }
  Job<void> start() override { return Job<void>::fromValue(); }
  // Writes config_ directly, with no saving or rescheduling, so a test can change the
  // configuration under an already prepared break.
  Job<void> applyConfig(const ScheduleConfig& config) override {
    config_ = config;
    return Job<void>::fromValue();
  }
  Job<void> takeBreakNow(BreakKind) override { return Job<void>::fromValue(); }
  // Records the requested end and does nothing else. pauseFor and pauseUntilTomorrow both arrive
  // here, which makes the time they computed visible.
  Job<void> pauseUntil(WallTime until) override {
    pausedUntil = until;
    return Job<void>::fromValue();
  }
  Job<void> resume() override { return Job<void>::fromValue(); }
  Job<void> onAppResumed() override { return Job<void>::fromValue(); }
  std::optional<WallTime> pausedUntil;
};

// Owns what a controller needs and fixes its starting state. The controller is declared last, so
// it is destroyed before the clock and the store it was built on.
struct Rig {
  explicit Rig(PlatformKind kind, WallTime wall,
               ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows),
               PickerState picker = PickerState::fresh(7)) {
    // Set before the controller is constructed, so that even construction sees the scripted time
    // and not a default one.
    clock.wall = wall;
    PlatformServices services;
    services.kind = kind;
    services.history = std::make_shared<FakeHistoryStore>();
    services.presenter = std::make_shared<FakeBreakPresenter>();
    services.notifications = std::make_shared<FakeNotificationService>();
    controller = std::make_unique<PlainScheduler>(config, picker, PrefsStore(kv, kind), services, clock.source());
  }
  // Prepares a break as the scheduler would and returns the result. The request's friction and
  // source are fixed, so tests vary kind and length alone.
  ActiveBreak prepare(BreakKind kind, int seconds) {
    Job<ActiveBreak> job = controller->prepareBreak(kind, seconds, Friction::balanced, "scheduler");
    finish(job);
    EXPECT_TRUE(job.isOk()) << job.errorText();
    return job.value();
  }
  ScriptedClock clock;
  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  std::unique_ptr<PlainScheduler> controller;
};

ScheduleConfig eyeRoutineConfig() {
  ScheduleConfig c = ScheduleConfig::forPlatform(PlatformKind::windows);
  c.shortMode = ShortRestMode::eyeRoutine;  // the hourly rest is "short_break"
  return c;
}

TEST(SchedulerControllerTest, PrepareBreakDecidesTheBlinkSet) {
  ZoneGuard zone(0);
  // 10:05 falls just after the blink slot at 10:00. Slots are numbered in minutes of the local
  // day, so that slot is 10 × 60 = 600.
  const WallTime at1005 = pelu::testing::fromLocal(2024, 3, 5, 10, 5);
  // flag is whether the request asks for the blink set, keptSlot is the slot remembered with the
  // prepared break, and appended is whether the exercise grew longer because of the set.
  struct Case {
    std::string name;
    PlatformKind platform;
    BreakKind kind;
    int seconds;
    bool flag;
    std::optional<std::int64_t> keptSlot;
    bool appended;
  };
  // The rows show three separate outcomes. A desktop micro break sets the flag and lengthens the
  // exercise. The desktop hourly rest sets the flag from 170 s up, without growing; at 169 s it
  // gets neither flag nor slot. A phone micro break leaves the flag off but keeps slot 600, so the
  // set can be offered afterwards.
  const std::vector<Case> cases = {
      {"desktop micro at 10:05", PlatformKind::windows, BreakKind::micro, 40, true, 600, true},
      {"desktop long", PlatformKind::windows, BreakKind::long_, 600, false, std::nullopt, false},
      {"desktop hourly 170 s", PlatformKind::windows, BreakKind::short_, 170, true, 600, false},
      {"desktop hourly 169 s", PlatformKind::windows, BreakKind::short_, 169, false, std::nullopt, false},
      {"phone micro keeps the slot", PlatformKind::android, BreakKind::micro, 40, false, 600, false},
      {"phone hourly keeps none", PlatformKind::android, BreakKind::short_, 300, false, std::nullopt, false},
  };
  for (const Case& pc : cases) {
    Rig rig(pc.platform, at1005, eyeRoutineConfig());
    const ActiveBreak active = rig.prepare(pc.kind, pc.seconds);
    EXPECT_EQ(active.request.blinkSet, pc.flag) << pc.name;
    EXPECT_EQ(active.blinkSlot, pc.keptSlot) << pc.name;
    EXPECT_EQ(active.request.durationSec, pc.seconds) << pc.name;
    EXPECT_EQ(active.preparedAt, at1005) << pc.name;
    // The hourly rows use the eye routine configured above, so the exercise has a fixed id and is
    // not left to the picker.
    if (pc.kind == BreakKind::short_ && pc.platform == PlatformKind::windows) {
      EXPECT_EQ(active.request.exerciseId, "short_break") << pc.name;
    }
    // The same exercise with the blink flag cleared serves as the baseline. For a 40 s desktop
    // micro break the prepared total must exceed it; for the 170 s hourly rest the two totals must
    // not differ in that direction.
    const Exercise plain = rig.controller->exerciseFor(
        active.request.copyWith(active.request.exerciseId, std::nullopt, std::nullopt, false));
    EXPECT_EQ(active.exercise.total() > plain.total(), pc.appended) << pc.name;
    EXPECT_EQ(rig.controller->active()->request, active.request) << pc.name;
    // Preparing a break advances the picker, and the new state must be in the store by the time
    // the job is done. Otherwise a restart would pick from the old state.
    EXPECT_EQ(rig.kv->values()["pp.picker.v1"], rig.controller->picker().toJsonString()) << pc.name << ": saved";
  }
}

TEST(SchedulerControllerTest, BlinkOfferSlotOnlyOnPhonesForTheActiveRequest) {
  ZoneGuard zone(0);
  const WallTime at1005 = pelu::testing::fromLocal(2024, 3, 5, 10, 5);
  Rig phone(PlatformKind::ios, at1005);
  const ActiveBreak active = phone.prepare(BreakKind::micro, 40);
  EXPECT_EQ(phone.controller->blinkOfferSlotFor(active.request), std::optional<std::int64_t>(600));
  // The copy differs from the active request only in its length, 41 s against 40 s. That is enough
  // for it not to count as the active break, so no slot is offered.
  EXPECT_EQ(phone.controller->blinkOfferSlotFor(active.request.copyWith(active.request.exerciseId, std::nullopt, 41)),
            std::nullopt);

  Rig desktop(PlatformKind::windows, at1005);
  const ActiveBreak d = desktop.prepare(BreakKind::micro, 40);
  // The desktop break did have slot 600, but there the set is already part of the break, so
  // nothing is left to offer.
  EXPECT_EQ(desktop.controller->blinkOfferSlotFor(d.request), std::nullopt);
}

TEST(SchedulerControllerTest, ExerciseForAnswersThePreparedOneOrBuildsAfresh) {
  ZoneGuard zone(0);
  Rig rig(PlatformKind::windows, pelu::testing::fromLocal(2024, 3, 5, 12, 0));
  const ActiveBreak active = rig.prepare(BreakKind::micro, 40);
  // Compared as text because the whole sequence of steps has to match, not just the id or the
  // total length.
  const std::string steps = active.exercise.toString();
  // Changes an option that could affect a newly built exercise. The prepared one must be returned
  // as it was, or the steps could change while the break is on screen.
  finish(rig.controller->applyConfig(rig.controller->config().copyWith({.squeezeEnabled = false})));
  EXPECT_EQ(rig.controller->exerciseFor(active.request).toString(), steps) << "unchanged by a new configuration";

  const PickerState before = rig.controller->picker();
  // An empty exercise id asks for one to be chosen. This request is not the active one, so the
  // exercise is built on the spot and fitted to 30 s.
  BreakRequest empty{BreakKind::micro, 30, Friction::balanced, "", false, "gallery"};
  const Exercise built = rig.controller->exerciseFor(empty);
  EXPECT_EQ(built.exerciseId, "far_look_blinks");
  EXPECT_EQ(built.total(), 30s);
  BreakRequest rest{BreakKind::short_, 300, Friction::balanced, "", false, "preview"};
  EXPECT_FALSE(rig.controller->exerciseFor(rest).exerciseId.empty());
  // Building for a gallery or preview must leave the rotation alone, or browsing would alter which
  // exercises the real breaks get.
  EXPECT_EQ(rig.controller->picker(), before) << "the picker is neither advanced nor saved";
  // Unlike an empty id, an unknown id is an error and throws; nothing is substituted for it.
  EXPECT_THROW(rig.controller->exerciseFor(BreakRequest{BreakKind::micro, 30, Friction::balanced, "nope", false, ""}),
               std::invalid_argument);
}

TEST(SchedulerControllerTest, MarkBlinkSetDoneRecordsTheDueSlot) {
  ZoneGuard zone(0);
  struct Case {
    WallTime wall;
    std::set<std::int64_t> expected;
  };
  // A picker on which the 10:00 slot of the same day is already marked.
  PickerState done600 = PickerState::fresh(7).markBlinkSlotDone(600, pelu::testing::fromLocal(2024, 3, 5, 10, 0),
                                                                pelu::testing::localZone());
  // At 14:10 the due slot is 14:00, that is 14 × 60 = 840, and it joins 600. At 9:00 no slot is
  // due, so the call leaves the set as it was.
  const std::vector<Case> cases = {
      {pelu::testing::fromLocal(2024, 3, 5, 14, 10), {600, 840}},
      {pelu::testing::fromLocal(2024, 3, 5, 9, 0), {600}},
  };
  for (const Case& mc : cases) {
    Rig rig(PlatformKind::windows, mc.wall, ScheduleConfig::forPlatform(PlatformKind::windows), done600);
    finish(rig.controller->markBlinkSetDone());
    // The set is read for the local day of the given time, so the query uses the same zone as the
    // marking.
    EXPECT_EQ(rig.controller->picker().blinkDoneOn(mc.wall, pelu::testing::localZone()), mc.expected);
  }
}

TEST(SchedulerControllerTest, TomorrowMorningAndPauseShortcuts) {
  ZoneGuard zone(0);
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows);
  const WallTime newYearsEve = pelu::testing::fromLocal(2024, 12, 31, 23, 30);
  // The result is nightEnd, in minutes after midnight, on the next local calendar day. From 31
  // December 23:30 that crosses both the month and the year, and the platform default gives 6:00.
  EXPECT_EQ(tomorrowMorning(newYearsEve, pelu::testing::localZone(), config),
            pelu::testing::fromLocal(2025, 1, 1, 6, 0));
  config.nightEnd = 0;
  EXPECT_EQ(tomorrowMorning(newYearsEve, pelu::testing::localZone(), config),
            pelu::testing::fromLocal(2025, 1, 1, 0, 0));
  // 7 × 60 + 45 = 465 minutes, or 7:45. Starting on 28 February 2024 also checks the leap day: the
  // next day is 29 February.
  config.nightEnd = 7 * 60 + 45;
  EXPECT_EQ(tomorrowMorning(pelu::testing::fromLocal(2024, 2, 28, 8, 0), pelu::testing::localZone(), config),
            pelu::testing::fromLocal(2024, 2, 29, 7, 45));

  Rig rig(PlatformKind::windows, newYearsEve);
  finish(rig.controller->pauseUntilTomorrow());
  EXPECT_EQ(rig.controller->pausedUntil, pelu::testing::fromLocal(2025, 1, 1, 6, 0));
  finish(rig.controller->pauseFor(30min));
  // Counted from the scripted clock: 23:30 plus 30 minutes ends exactly at midnight, already in
  // the new year.
  EXPECT_EQ(rig.controller->pausedUntil, newYearsEve + 30min);
}

TEST(SchedulerControllerTest, PhoneBreakEventByFeedback) {
  ZoneGuard zone(0);
  // The source begins with "ios", and the expected event below carries PlatformKind::ios. The
  // platform is not passed separately, so it has to come from the request.
  const BreakRequest request{BreakKind::short_, 300, Friction::strict, "rest_scene_lawn", false, "ios:app"};
  const WallTime t = pelu::testing::fromLocal(2024, 3, 5, 12, 0);
  // Feedback for a skipped break has no duration of its own, so the first argument, 12 s, becomes
  // the actual length against 300 s planned.
  const HistoryEvent skipped = phoneBreakEvent(12, FeedbackSkipped{BreakKind::short_}, request, t);
  EXPECT_EQ(skipped, HistoryEvent::breakEvent(BreakKind::short_, BreakOutcome::skipped, 300, 12, 0, false, false,
                                              Friction::strict, PlatformKind::ios, t, "rest_scene_lawn"));
  // Completed feedback brings its own figures, so 290 s replaces the 12 passed in, and its
  // far-look time and two flags are carried over. The exercise id is blanked to show that an empty
  // id is recorded as no exercise at all.
  const HistoryEvent completed =
      phoneBreakEvent(12, FeedbackCompleted{BreakKind::short_, 290, 100, true, true}, request.copyWith(""), t);
  EXPECT_EQ(completed.outcome, BreakOutcome::completed);
  EXPECT_EQ(completed.actualSec, 290);
  EXPECT_EQ(completed.farLookSec, 100);
  EXPECT_TRUE(completed.blinkSet);
  EXPECT_TRUE(completed.auto_);
  EXPECT_FALSE(completed.exercise.has_value());
  EXPECT_EQ(phoneBreakEvent(0, FeedbackPresentFailed{BreakKind::short_, "x"}, request, t).outcome,
            BreakOutcome::failed);
  EXPECT_EQ(phoneBreakEvent(0, FeedbackSnoozed{BreakKind::short_, 300s}, request, t).outcome, BreakOutcome::snoozed);
  EXPECT_EQ(phoneBreakEvent(0, FeedbackEscaped{BreakKind::short_}, request, t).outcome, BreakOutcome::escaped);
}

}  // namespace
}  // namespace pelu
