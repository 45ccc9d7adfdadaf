// The scenario tool's sample day keeps the scheduler's promises.
#include "core/scheduler/scenario_script.h"
#include "testing/zone_guard.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono;
using namespace pelu;

namespace {

// Plays the whole sample day afresh for each test and keeps the outcome in `result`. The tests
// then read it three ways: printed lines by section, recorded history, and the final state.
class SampleDay : public ::testing::Test {
 protected:
  void SetUp() override {
    const WallTime start = pelu::testing::fromLocal(2024, 3, 5, 8, 0, 0, 0);
    ScenarioRunner runner(ScheduleConfig::forPlatform(PlatformKind::windows), start, pelu::testing::localZoneRef());
    result = runScript(runner, sampleDay(start));
  }
  // A member, so it is built before SetUp runs and the local 08:00 start is worked out with this
  // zone already set.
  pelu::testing::ZoneGuard zone{3600};

  // The lines printed between the heading that contains `label` and the next heading.
  std::vector<std::string> section(const std::string& label) const {
    std::vector<std::string> out;
    // Lines before the first heading belong to no section and are dropped. If several headings
    // contain the label, their lines are joined.
    bool in = false;
    for (const auto& line : result.lines) {
      // With position 0, rfind can match only at the start of the line, so "== " further in does
      // not count as a heading.
      if (line.rfind("== ", 0) == 0)
        in = line.find(label) != std::string::npos;
      else if (in)
        out.push_back(line);
    }
    return out;
  }

  int count(BreakKind kind, BreakOutcome outcome) const {
    return static_cast<int>(std::count_if(result.history.begin(), result.history.end(), [&](const HistoryEvent& e) {
      return e.type == HistoryEventType::breakEvent && e.kind == kind && e.outcome == outcome;
    }));
  }

  static bool contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(text) != std::string::npos; });
  }

  ScriptRun result;
};

}  // namespace

TEST_F(SampleDay, BreaksFallDueByActiveTimeAndGrow) {
  const auto morning = section("Morning work");
  // Must stop the test here, since morning[0] on an empty section would be out of range.
  ASSERT_FALSE(morning.empty());
  // Three spaces and eight clock characters make 11; 08:20:00 is 20 minutes after the start.
  EXPECT_EQ(morning[0].substr(0, 11), "   08:20:00");
  EXPECT_TRUE(contains(morning, "ShowHeadsUp(BreakKind.micro, 0:00:10.000000)"));
  // Held back through the call and the presentation, the waiting break grows.
  EXPECT_TRUE(contains(section("After the call"), "ShowBreak(BreakKind.short, 300s"));
  EXPECT_TRUE(contains(section("Back at the desk"), "ShowBreak(BreakKind.long, 600s"));
  EXPECT_TRUE(contains(section("Back at the desk"), "Notify(NoticeKind.preBreakToast, BreakKind.long)"));
}

TEST_F(SampleDay, QuietReasonsHoldBreaksBack) {
  for (const char* label : {"A video call", "A fullscreen presentation"}) {
    const auto lines = section(label);
    // Also catches a label that matches no heading: the section would be empty and the two
    // negative checks below would pass on nothing.
    EXPECT_TRUE(contains(lines, "-> Phase.deferred")) << label;
    EXPECT_FALSE(contains(lines, "ShowBreak(")) << label;
    EXPECT_FALSE(contains(lines, "ShowHeadsUp(")) << label;
  }
}

TEST_F(SampleDay, RestCountsAndEveryOutcomeIsRecorded) {
  EXPECT_TRUE(contains(section("Away for coffee"), "micro 0 min, hourly 0 min, longer 0 min"));
  EXPECT_GE(count(BreakKind::micro, BreakOutcome::completed), 5);
  EXPECT_EQ(count(BreakKind::micro, BreakOutcome::snoozed), 1);
  EXPECT_EQ(count(BreakKind::micro, BreakOutcome::natural), 1);
  EXPECT_GE(count(BreakKind::micro, BreakOutcome::skipped), 1);
  EXPECT_GE(count(BreakKind::long_, BreakOutcome::completed), 1);
  EXPECT_TRUE(std::any_of(result.history.begin(), result.history.end(),
                          [](const HistoryEvent& e) { return e.type == HistoryEventType::stretch; }));
  EXPECT_EQ(result.finalState.phase, Phase::paused);
}
