// Break requests, feedback, samples, events and effects: the mapping and the value rules
// other code relies on.
#include <gtest/gtest.h>

#include <unordered_set>

#include "core/scheduler/activity_sample.h"
#include "core/scheduler/break_feedback.h"
#include "core/scheduler/break_request.h"
#include "core/scheduler/effect.h"
#include "core/scheduler/friction_rules.h"
#include "core/scheduler/scheduler_event.h"

using namespace std::chrono;
using namespace pelu;

TEST(FromFeedback, MapsEveryMemberToItsEvent) {
  struct Case {
    BreakFeedback feedback;
    SchedulerEvent event;
  };
  // The durations 38 and 21 differ, so swapping them in the mapping would show. The event for a
  // failed presentation has no room for the message: both texts, the empty one included, map to
  // the same event.
  const Case cases[] = {
      {FeedbackShown{BreakKind::short_}, BreakShown{BreakKind::short_}},
      {FeedbackCompleted{BreakKind::micro, 38, 21, true, true}, BreakCompleted{BreakKind::micro, 38, 21, true, true}},
      {FeedbackCompleted{BreakKind::long_, 0, 0, false, false}, BreakCompleted{BreakKind::long_, 0, 0, false, false}},
      {FeedbackSkipped{BreakKind::long_}, BreakSkipped{BreakKind::long_}},
      {FeedbackEscaped{BreakKind::micro}, BreakEscaped{BreakKind::micro}},
      {FeedbackSnoozed{BreakKind::micro, seconds(60)}, BreakSnoozed{BreakKind::micro, seconds(60)}},
      {FeedbackPresentFailed{BreakKind::short_, "overlay: no screen"}, BreakPresentFailed{BreakKind::short_}},
      {FeedbackPresentFailed{BreakKind::short_, ""}, BreakPresentFailed{BreakKind::short_}},
  };
  for (const auto& c : cases) EXPECT_EQ(fromFeedback(c.feedback), c.event) << toString(c.feedback);
}

TEST(ValueFamilies, EqualityDistinguishesMembersAndFields) {
  // Both hold the same kind, so only the member type tells them apart; a comparison of fields
  // alone would call them equal.
  EXPECT_NE(BreakFeedback(FeedbackSkipped{BreakKind::micro}), BreakFeedback(FeedbackEscaped{BreakKind::micro}));
  // A time of zero and no time at all are different values and must not compare equal.
  EXPECT_NE(Effect(UpdateTray{Phase::counting, Micros(0), std::nullopt}),
            Effect(UpdateTray{Phase::counting, std::nullopt, std::nullopt}));
  EXPECT_EQ(Effect(PersistSnapshot{}), Effect(PersistSnapshot{}));
  EXPECT_NE(Effect(DismissBreak{}), Effect(HideHeadsUp{}));
  EXPECT_EQ(SchedulerEvent(ConfigChanged{ScheduleConfig{}}), SchedulerEvent(ConfigChanged{ScheduleConfig{}}));
  EXPECT_NE(SchedulerEvent(ConfigChanged{ScheduleConfig{}}),
            SchedulerEvent(ConfigChanged{ScheduleConfig{}.copyWith({.soundCues = false})}));

  // Four entries leave three, because the second PersistSnapshot is a duplicate. This needs the
  // hash and equality of Effect to agree, also for members without fields.
  std::unordered_set<Effect> effects{UpdateTray{Phase::counting, Micros(0), std::nullopt},
                                     UpdateTray{Phase::counting, std::nullopt, std::nullopt}, PersistSnapshot{},
                                     PersistSnapshot{}};
  EXPECT_EQ(effects.size(), 3u);
}

TEST(ActivitySample, QuietSetIgnoresOrderAndMissingIdleWritesNull) {
  ActivitySample a;
  a.inputIdle = milliseconds(1500);
  a.quiet = {QuietReason::call, QuietReason::fullscreen};
  // The same two reasons in the opposite order: equality, hash and JSON must not depend on how the
  // set was filled.
  ActivitySample b = a.copyWith({QuietReason::fullscreen, QuietReason::call});
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<ActivitySample>{}(a), std::hash<ActivitySample>{}(b));
  EXPECT_EQ(a.toJson().dump(), R"({"inputIdleMs":1500,"screenOn":true,"locked":false,"displayRequired":false,)"
                               R"("quiet":["fullscreen","call"]})");
  // Missing idle time is written as null, since 0 would claim that input had arrived just now.
  EXPECT_TRUE(ActivitySample{}.toJson()["inputIdleMs"].is_null());
  // The argument replaces the quiet set, so empty braces clear it. SchedulerState::copyWith
  // differs here: empty braces there change nothing.
  EXPECT_NE(a, a.copyWith({}));
}

TEST(BreakRequest, CopyWithKeepsFrictionAndSourceAndJsonKeepsKeyOrder) {
  const BreakRequest r{BreakKind::micro, 40, Friction::strict, "", false, "snooze"};
  // The arguments are exercise, kind, duration and blink set, in that order. Friction and source
  // have no parameter, so a copy always carries them over from the original.
  const BreakRequest c = r.copyWith("far-look", BreakKind::short_, 300, true);
  EXPECT_EQ(c, (BreakRequest{BreakKind::short_, 300, Friction::strict, "far-look", true, "snooze"}));
  EXPECT_EQ(r.copyWith("blink"), (BreakRequest{BreakKind::micro, 40, Friction::strict, "blink", false, "snooze"}));
  EXPECT_EQ(c.toJson().dump(),
            R"({"kind":"short","durationSec":300,"friction":"strict","exerciseId":"far-look","blinkSet":true,)"
            R"("source":"snooze"})");
}

TEST(FrictionRules, SnoozeOptionsAndPostponeLimits) {
  // Micro breaks offer one and five minutes, short ones just five; the longest snooze is the
  // largest option in the list, here 300 s.
  EXPECT_EQ(FrictionPolicy::snoozeOptionsFor(Friction::balanced, BreakKind::micro),
            (std::vector<Micros>{seconds(60), seconds(300)}));
  EXPECT_EQ(FrictionPolicy::snoozeOptionsFor(Friction::balanced, BreakKind::short_), std::vector<Micros>{seconds(300)});
  EXPECT_EQ(FrictionPolicy::longestSnoozeFor(Friction::balanced, BreakKind::micro), seconds(300));
  struct Case {
    Friction friction;
    BreakKind kind;
    // No value means unlimited, which is not the same as 0, where postponing is refused from the
    // start.
    std::optional<int> limit;
  };
  const Case cases[] = {
      {Friction::gentle, BreakKind::micro, std::nullopt},
      {Friction::gentle, BreakKind::long_, std::nullopt},
      {Friction::balanced, BreakKind::micro, 2},
      {Friction::balanced, BreakKind::long_, 2},
      {Friction::strict, BreakKind::micro, 0},
      {Friction::strict, BreakKind::short_, 1},
      {Friction::strict, BreakKind::long_, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(postponeLimit(c.friction, c.kind), c.limit);
    // With one postpone already used, a limit of 2 still allows another (2 > 1), while limits of 1
    // and 0 refuse.
    EXPECT_EQ(canPostpone(c.friction, c.kind, 1), !c.limit || *c.limit > 1);
  }
  EXPECT_TRUE(canPostpone(Friction::gentle, BreakKind::micro, 1'000'000));
}

TEST(TextForms, SpelledOutForms) {
  EXPECT_EQ(toString(SchedulerEvent(ResumeRequested{})), "ResumeRequested()");
  EXPECT_EQ(toString(Effect(PersistSnapshot{})), "PersistSnapshot()");
  EXPECT_EQ(toString(Effect(DismissBreak{})), "DismissBreak()");
  EXPECT_EQ(toString(Effect(HideHeadsUp{})), "HideHeadsUp()");
  // The trailing underscore that keeps long_ clear of the C++ keyword does not appear in the text.
  EXPECT_EQ(toString(SchedulerEvent(TakeBreakNow{BreakKind::long_})), "TakeBreakNow(BreakKind.long)");
  EXPECT_EQ(toString(SchedulerEvent(BreakCompleted{BreakKind::micro, 40, 20, false, true})),
            "BreakCompleted(BreakKind.micro, actual: 40, far: 20, blinkSet: false, auto: true)");
  EXPECT_EQ(toString(Effect(ShowBreak{BreakKind::micro, 40, Friction::balanced, "scheduler"})),
            "ShowBreak(BreakKind.micro, 40s, Friction.balanced, scheduler)");
  EXPECT_EQ(toString(Effect(Notify{NoticeKind::phonePrompt, BreakKind::short_})),
            "Notify(NoticeKind.phonePrompt, BreakKind.short)");
  // The message dropped by fromFeedback is kept in the text form, so a log of the feedback can
  // still show why presenting failed.
  EXPECT_EQ(FeedbackPresentFailed({BreakKind::micro, "pill: gone"}).toString(),
            "FeedbackPresentFailed(BreakKind.micro, pill: gone)");
}
