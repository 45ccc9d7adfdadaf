// The effect runner on its own, over the window-side fakes: every service call is held and let
// go one at a time, so the trace shows the order in which a list's effects reach the services
// and that each waits for the one before.
#include "app/effect_runner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error_reporter.h"
#include "testing/desktop_harness.h"

namespace pelu {
namespace {

using namespace pelu::testing;
using namespace std::chrono_literals;

// A runner over the fakes whose hooks write to the trace: "prepare" for a break being prepared,
// "snapshot" for the snapshot text being taken.
struct RunnerRig : DesktopFakes {
  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  std::vector<std::string> trace;
  std::vector<BreakKind> notShown;
  std::vector<bool> listsDone;  // breakOver of each finished list
  bool failPrepare = false;
  std::optional<Job<BreakRequest>> heldPrepare;  // set: the preparation answers this job
  std::unique_ptr<EffectRunner> runner;

  RunnerRig() {
    EffectHooks hooks;
    hooks.prepareBreak = [this](const ShowBreak& show) -> Job<BreakRequest> {
      trace.push_back("prepare");
      if (failPrepare) return Job<BreakRequest>::fromError("no exercise");
      if (heldPrepare) return *heldPrepare;
      return Job<BreakRequest>::fromValue(
          BreakRequest{show.kind, show.seconds, show.friction, "far_look_blinks", false, show.reason});
    };
    hooks.activeExerciseId = [] { return std::string(); };
    hooks.breakLength = [](BreakKind) { return Micros(300s); };
    hooks.trayStatus = [] { return TrayStatus{Phase::counting, std::nullopt, std::nullopt}; };
    hooks.snapshotText = [this] {
      trace.push_back("snapshot");
      return std::string("{}");
    };
    hooks.breakNotShown = [this](BreakKind kind) { notShown.push_back(kind); };
    hooks.listDone = [this](bool breakOver) { listsDone.push_back(breakOver); };
    runner = std::make_unique<EffectRunner>(services(), PrefsStore(kv, PlatformKind::windows), std::move(hooks),
                                            "EffectRunnerTest");
  }

  // Every service method an effect calls, with the script that holds it.
  std::vector<std::pair<FakeScript*, std::string>> methods() {
    return {{&presenter->script(), "showHeadsUp"}, {&presenter->script(), "hideHeadsUp"},
            {&presenter->script(), "showBreak"},   {&presenter->script(), "dismissBreak"},
            {&notifications->script(), "show"},    {&tray->script(), "setStatus"},
            {&history->script(), "append"}};
  }

  // Runs the list holding every service call; each held call is traced and let go (the first
  // call named `failing` with an error) before the next may start. Answers the list's job.
  Job<void> runStepped(const std::vector<Effect>& effects, const std::string& failing = {}) {
    for (auto& [script, method] : methods()) script->holdNext(method);
    Job<void> job = runner->runList(effects, Now{0s, WallTime{}});
    bool failed = false;
    for (int step = 0; !job.isDone() && step < 50; ++step) {
      int held = 0;
      std::pair<FakeScript*, std::string> next;
      for (auto& [script, method] : methods()) {
        if (script->heldCount(method) == 0) continue;
        held += script->heldCount(method);
        next = {script, method};
      }
      EXPECT_EQ(held, 1) << "one service call at a time";
      if (held != 1) break;
      trace.push_back(next.second);
      next.first->holdNext(next.second);
      if (next.second == failing && !failed) {
        failed = true;
        next.first->releaseWithError(next.second, "service down");
      } else {
        next.first->release(next.second);
      }
    }
    return job;
  }
};

bool reported(const ErrorCapture& capture, const std::string& text) {
  for (const ReportedError& r : capture.reports())
    if (r.context == "EffectRunnerTest" && r.error.find(text) != std::string::npos) return true;
  return false;
}

HistoryEvent breakRecord(BreakOutcome outcome) {
  return HistoryEvent::breakEvent(BreakKind::micro, outcome, 40, 40, 30, false, false, Friction::balanced,
                                  PlatformKind::windows, WallTime{});
}

struct ListCase {
  std::string name;
  std::vector<Effect> effects;
  std::vector<std::string> trace;
  std::string failing{};  // the service call that fails ("prepare": the preparation)
  bool breakOver = false;
  std::vector<BreakKind> notShown{};
};

TEST(EffectRunnerTest, ListsRunInOrderOneEffectAtATimeAndGoOnPastAFailure) {
  ZoneGuard zone(0);
  const ShowBreak micro{BreakKind::micro, 40, Friction::balanced, "scheduler"};
  const ShowBreak shortBreak{BreakKind::short_, 300, Friction::balanced, "takeNow"};
  const Notify notice{NoticeKind::preBreakToast, BreakKind::short_};
  const std::vector<ListCase> cases = {
      {"every kind, in list order",
       {UpdateTray{}, PersistSnapshot{}, ShowHeadsUp{BreakKind::micro, 10s}, notice,
        LogHistory{HistoryEvent::stretch(PlatformKind::windows, 3600, WallTime{})}, DismissBreak{}},
       {"setStatus", "snapshot", "showHeadsUp", "show", "append", "dismissBreak"},
       "",
       true},
      {"a hide before a later show is skipped, one after it runs",
       {HideHeadsUp{}, ShowHeadsUp{BreakKind::micro, 10s}, HideHeadsUp{}, micro, HideHeadsUp{}},
       {"showHeadsUp", "prepare", "showBreak", "hideHeadsUp"}},
      {"a finished break logged ends it",
       {LogHistory{breakRecord(BreakOutcome::completed)}, UpdateTray{}},
       {"append", "setStatus"},
       "",
       true},
      {"a snoozed break logged does not", {LogHistory{breakRecord(BreakOutcome::snoozed)}}, {"append"}},
      {"a failed append still counts as logged",
       {LogHistory{breakRecord(BreakOutcome::skipped)}, HideHeadsUp{}},
       {"append", "hideHeadsUp"},
       "append",
       true},
      {"a failed show is handed back and the rest runs",
       {micro, HideHeadsUp{}},
       {"prepare", "showBreak", "hideHeadsUp"},
       "showBreak",
       false,
       {BreakKind::micro}},
      {"a failed preparation likewise",
       {shortBreak, notice},
       {"prepare", "show"},
       "prepare",
       false,
       {BreakKind::short_}},
      {"a failed dismiss does not end the break",
       {DismissBreak{}, UpdateTray{}},
       {"dismissBreak", "setStatus"},
       "dismissBreak"},
      {"a failed notice", {notice, ShowHeadsUp{BreakKind::short_, 60s}}, {"show", "showHeadsUp"}, "show"},
  };
  for (const ListCase& lc : cases) {
    RunnerRig rig;
    rig.failPrepare = lc.failing == "prepare";
    ErrorCapture capture;
    Job<void> ran = rig.runStepped(lc.effects, lc.failing);
    ASSERT_TRUE(ran.isDone()) << lc.name;
    EXPECT_TRUE(ran.isOk()) << lc.name << ": a list's job does not fail with its effects";
    EXPECT_EQ(rig.trace, lc.trace) << lc.name;
    EXPECT_EQ(rig.listsDone, std::vector<bool>{lc.breakOver}) << lc.name;
    EXPECT_EQ(rig.notShown, lc.notShown) << lc.name;
    const std::string error = rig.failPrepare ? "no exercise" : "service down";
    EXPECT_EQ(reported(capture, error), !lc.failing.empty()) << lc.name;
  }
}

struct DestroyCase {
  std::string name;
  std::vector<Effect> effects;
  std::string held;  // the service call the list waits on ("prepare": the preparation)
};

// A runner destroyed while its list waits: the list's job fails, nothing after it runs and the
// owner hears of no finished list, whether the wait ends later or never.
TEST(EffectRunnerTest, ARunnerDestroyedMidListStopsThere) {
  ZoneGuard zone(0);
  const ShowBreak micro{BreakKind::micro, 40, Friction::balanced, "scheduler"};
  const std::vector<DestroyCase> cases = {
      {"waiting on a service", {ShowHeadsUp{BreakKind::micro, 10s}, DismissBreak{}, UpdateTray{}}, "showHeadsUp"},
      {"waiting on a preparation", {micro, HideHeadsUp{}}, "prepare"},
      {"waiting on a history append", {LogHistory{breakRecord(BreakOutcome::completed)}, UpdateTray{}}, "append"},
  };
  for (const DestroyCase& dc : cases) {
    RunnerRig rig;
    Job<BreakRequest> preparation;
    if (dc.held == "prepare") rig.heldPrepare = preparation;
    rig.presenter->script().holdNext(dc.held);
    rig.history->script().holdNext(dc.held);
    Job<void> ran = rig.runner->runList(dc.effects, Now{0s, WallTime{}});
    ASSERT_FALSE(ran.isDone()) << dc.name;
    rig.runner.reset();
    preparation.complete(BreakRequest{});
    rig.presenter->script().releaseAll();
    rig.history->script().releaseAll();
    processPostedEvents();
    EXPECT_TRUE(ran.isFailed()) << dc.name;
    EXPECT_EQ(rig.presenter->script().calls().size() + rig.history->script().calls().size(),
              dc.held == "prepare" ? 0u : 1u)
        << dc.name << ": nothing after the wait";
    EXPECT_TRUE(rig.tray->statuses().empty()) << dc.name;
    EXPECT_TRUE(rig.listsDone.empty()) << dc.name;
  }
}

}  // namespace
}  // namespace pelu
