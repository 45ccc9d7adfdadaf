// End to end on the real window under Xvfb: a stored configuration with short intervals makes
// a micro break fall due; the window becomes the heads-up pill counting down, then the
// full-screen break screen, which plays its exercise with cue sounds (recorded through a
// recording sound system under the program's own cue player) and announcements (recorded);
// "Done" leads through the completion view back to the app window, and the history line
// carries the seconds spent and the far-look seconds. A second run at a scripted time with a
// due blink-set slot plays the blink set, completes by itself and marks the slot done, so the
// next micro break is a plain one.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "testing/job_wait.h"
#include "app/desktop_scheduler_controller.h"
#include "data/app_support.h"
#include "data/prefs_store.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/windows_cue_sound_player.h"
#include "testing/fake_announcer.h"
#include "testing/recording_cue_sound_system.h"
#include "ui/break/break_screen.h"
#include "ui/break/cue_schedule.h"
#include "ui/break/completion_view.h"
#include "ui/break/pills.h"
#include "ui/exercise_player/exercise_clock.h"
#include "ui/exercise_player/exercise_player.h"
#include "startup/desktop_startup.h"
#include "ui/screens/shell/break_overlay_host.h"
#include "ui/screens/shell/pelu_pelu_app.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"
#include "e2e/helpers/app_window_test.h"
#include "e2e/helpers/program_window.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using e2e::click;
using e2e::screenshot;
using e2e::shownBreak;
using e2e::shownPill;

// Everything a run sets up: a temporary home, a stored configuration, the program's cue player
// over a recording sound system, the recording announcer and a faster exercise clock.
struct ProgramRig {
  e2e::TempProfile profile;
  QString support = profile.support;
  std::shared_ptr<RecordingCueSoundSystem> sounds = std::make_shared<RecordingCueSoundSystem>();
  std::shared_ptr<WindowsCueSoundPlayer> cuePlayer;
  FakeAnnouncer::Installed spoken;

  explicit ProgramRig(const ScheduleConfig::Changes& changes) {
    const PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::windows);
    ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows).copyWith(changes);
    EXPECT_TRUE(waitForJob(prefs.saveConfig(config)));
    EXPECT_TRUE(waitForJob(prefs.setOnboarded()));
    EXPECT_TRUE(waitForJob(prefs.setDisclaimerAcceptedAt(NowSource::systemWallClock())));
    cuePlayer = std::make_shared<WindowsCueSoundPlayer>(sounds);
    auto loaded = cuePlayer->load();
    EXPECT_TRUE(waitForJob(loaded, 10000));
    CueSoundPlayer::setInstance(cuePlayer);
  }
  ~ProgramRig() {
    ExerciseClock::setMonoSource({});
    CueSoundPlayer::setInstance(nullptr);
  }
  // The cue sounds played so far, in order.
  std::vector<CueSound> cues() const {
    std::vector<CueSound> out;
    for (const auto& call : sounds->calls)
      for (CueSound c : cueSoundValues())
        if (call.sound != nullptr && call.sound == static_cast<const void*>(cuePlayer->bufferOf(c))) out.push_back(c);
    return out;
  }
  // Exercise time runs `speed` times faster for every break clock made from now on (the pill's
  // countdown, made earlier, keeps real time).
  static void speedUp(double speed) {
    auto real = std::make_shared<QElapsedTimer>();
    real->start();
    ExerciseClock::setMonoSource([real, speed] {
      return Micros(static_cast<std::int64_t>(static_cast<double>(real->nsecsElapsed()) / 1000 * speed));
    });
  }
};

TEST(BreakFlowTest, ABreakFallsDueIsPlayedAndCompletedOnTheRealWindow) {
  if (!e2e::claimProgramStart()) GTEST_SKIP() << e2e::kOneStartPerProcess;
  ScheduleConfig::Changes c;
  c.microEvery = 6s;
  c.microDuration = 20s;
  c.headsUpLead = 3s;
  c.idleGrace = 3600s;  // the X server sees no input during the test
  c.clearShortEvery = true;
  c.clearLongEvery = true;
  c.blinkSlots = std::vector<std::int64_t>{};
  ProgramRig rig(c);

  // A scripted clock at 11:00 today, moving on in real time: a day-time micro break.
  const WallTime base = startOfDay(NowSource::systemWallClock(), pelu::testing::localZone()) + 11h;
  auto real = std::make_shared<QElapsedTimer>();
  real->start();
  PeluPeluApp window;
  DesktopStartupOptions options;
  options.installSounds = false;  // the rig's player is installed
  options.clock = NowSource([base, real] { return base + Micros(real->nsecsElapsed() / 1000); });
  bool exited = false;
  options.exit = [&] { exited = true; };
  auto started = startDesktopProgram(window, {"pelu-pelu"}, options);
  ASSERT_TRUE(waitForJob(started, 20000));
  ASSERT_TRUE(started.isOk()) << started.errorText();
  auto program = started.value();
  auto* scheduler = program->controllers->desktopScheduler().get();
  ASSERT_NE(scheduler, nullptr);
  auto& controller = WindowsWindowController::instance();
  EXPECT_EQ(controller.mode(), WindowMode::app);
  screenshot("1_app");

  // The heads-up pill in the bottom-right corner, counting down whole seconds.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window.shownName() == "pill" && controller.mode() == WindowMode::pill; }, 15000));
  auto* pill = qobject_cast<HeadsUpPill*>(shownPill(window));
  ASSERT_NE(pill, nullptr);
  const QString first = pill->text();
  EXPECT_TRUE(first.startsWith("Eye break in ")) << first.toStdString();
  // It sits in the bottom-right quarter of whatever screen the test runs on.
  const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
  const auto inBottomRight = [&] {
    const QRect at = window.frameGeometry();
    return at.width() < 600 && at.left() > screenRect.center().x() && at.top() > screenRect.center().y();
  };
  EXPECT_TRUE(QTest::qWaitFor(inBottomRight, 5000))
      << "pill at " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " on a " << screenRect.width()
      << "x" << screenRect.height() << " screen";
  screenshot("2_pill");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownPill(window) != pill || pill->text() != first; }, 3000));
  if (shownPill(window) == pill) {
    EXPECT_NE(pill->text(), first);
  }
  EXPECT_TRUE(inBottomRight());
  EXPECT_LT(window.height(), 100);
  // What the break speaks comes after what was said before its heads-up ended. (Once the break
  // shows, its first words may already be out on a slow run.)
  const qsizetype spokenBefore = rig.spoken->texts().size();

  // The break screen plays the exercise: cues, announcements, the end.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window.shownName() == "break" && controller.mode() == WindowMode::breakOverlay; }, 15000));
  BreakScreen* screen = shownBreak(window);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == screenRect; }, 5000));
  EXPECT_EQ(window.geometry(), screenRect);
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->shownSent() && screen->enterValue() >= 1.0; }, 5000));
  screenshot("3_break_step");
  const std::shared_ptr<const Exercise> exercise = screen->exercise();
  // The break runs at real speed: a slow first frame must not outlast its first step.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->finished(); }, 40000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.cues().empty() && rig.cues().back() == CueSound::done; }, 3000));
  const std::vector<CueSound> cues = rig.cues();
  ASSERT_FALSE(cues.empty());
  // The played cues follow the exercise's schedule in order, from its first cue to "done".
  const std::vector<ScheduledCue> schedule = CueSchedule::forExercise(*exercise);
  EXPECT_EQ(cues.front(), schedule.front().sound);
  EXPECT_EQ(cues.back(), CueSound::done);
  std::size_t at = 0;
  for (CueSound played : cues) {
    while (at < schedule.size() && schedule[at].sound != played) ++at;
    EXPECT_LT(at, schedule.size()) << "a cue outside the schedule's order: " << enumName(played);
    ++at;
  }
  // Of the steps' announcements, the first step's is heard first (the hidden home screen may
  // speak its headline meanwhile).
  QStringList stepTexts;
  for (const ExerciseStep& step : exercise->steps)
    stepTexts << ExercisePlayer::stepAnnouncement(step, screen->cueHint());
  const QStringList spoken = rig.spoken->texts().mid(spokenBefore);
  const auto firstStep =
      std::find_if(spoken.begin(), spoken.end(), [&](const QString& text) { return stepTexts.contains(text); });
  ASSERT_NE(firstStep, spoken.end()) << spoken.join(" | ").toStdString();
  EXPECT_EQ(*firstStep, stepTexts.front()) << spoken.join(" | ").toStdString();
  screenshot("4_break_finished");

  // Done: the completion view, then the app window.
  click(window.findChild<QWidget*>("break.done"), [&] { return screen->completed(); });
  ASSERT_TRUE(screen->completed());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return screen->completionView() && screen->completionView()->timeMs() > 500; }, 3000));
  screenshot("5_completion");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window.shownName() == "app" && controller.mode() == WindowMode::app; }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() != screenRect && window.height() >= 100; }, 5000));
  screenshot("6_app_again");
  ASSERT_TRUE(QTest::qWaitFor([&] { return e2e::lastCompleted(rig.support).has_value(); }, 10000));
  const nlohmann::json line = *e2e::lastCompleted(rig.support);
  EXPECT_EQ(line.value("kind", ""), "micro");
  EXPECT_GE(line.value("actualSec", -1), 20);
  EXPECT_EQ(line.value("farLookSec", -1), exercise->farLookSec());
  EXPECT_FALSE(line.value("blinkSet", false));

  auto quit = scheduler->quit();
  ASSERT_TRUE(waitForJob(quit, 10000));
  EXPECT_TRUE(quit.isOk()) << quit.errorText();
  EXPECT_TRUE(exited);
}

TEST(BreakFlowTest, ADueBlinkSetSlotIsPlayedAndMarkedDone) {
  if (!e2e::claimProgramStart()) GTEST_SKIP() << e2e::kOneStartPerProcess;
  ScheduleConfig::Changes c;
  c.microEvery = 6s;
  c.microDuration = 20s;
  c.headsUpLead = 2s;
  c.idleGrace = 3600s;
  c.clearShortEvery = true;
  c.clearLongEvery = true;
  c.blinkSlots = std::vector<std::int64_t>{600};
  c.autoCompleteGrace = 5s;
  c.postBreakGuard = 1s;
  ProgramRig rig(c);

  // A scripted clock: today at 10:05, moving on in real time; the 10:00 slot is due.
  const WallTime base = startOfDay(NowSource::systemWallClock(), pelu::testing::localZone()) + 10h + 5min;
  auto real = std::make_shared<QElapsedTimer>();
  real->start();
  PeluPeluApp window;
  DesktopStartupOptions options;
  options.installSounds = false;
  options.exit = [] {};
  options.clock = NowSource([base, real] { return base + Micros(real->nsecsElapsed() / 1000); });
  auto started = startDesktopProgram(window, {"pelu-pelu"}, options);
  ASSERT_TRUE(waitForJob(started, 20000));
  ASSERT_TRUE(started.isOk()) << started.errorText();
  auto program = started.value();
  auto* scheduler = program->controllers->desktopScheduler().get();
  ASSERT_NE(scheduler, nullptr);

  ASSERT_TRUE(QTest::qWaitFor([&] { return window.shownName() == "pill"; }, 15000));
  rig.speedUp(10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.shownName() == "break" && shownBreak(window) != nullptr; }, 15000));
  BreakScreen* screen = shownBreak(window);
  EXPECT_TRUE(screen->request().blinkSet);
  const std::shared_ptr<const Exercise> exercise = screen->exercise();
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(exercise->total()).count(), 110);
  // A step of the blink set with the eyes closed.
  bool closedShot = false;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const int i = exercise->stepIndexAt(screen->clock().elapsed());
        if (!closedShot && i < static_cast<int>(exercise->steps.size()) &&
            isClosedEyeKind(exercise->steps[static_cast<std::size_t>(i)].kind) &&
            exercise->stepStart(i) >= exercise->stepStart(0) + 20s) {
          closedShot = true;
          screenshot("7_blink_set_closed");
        }
        return screen->completed();
      },
      30000))
      << window.shownName().toStdString() << " finished " << screen->finished() << " elapsed "
      << screen->clock().elapsed().count() << " exiting " << screen->exiting() << " shown " << screen->shownSent()
      << " visible " << screen->isVisible() << " same " << (screen == shownBreak(window)) << " started "
      << screen->clock().isStarted() << " painted " << screen->firstFramePainted();
  EXPECT_TRUE(closedShot);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.shownName() != "break"; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return e2e::lastCompleted(rig.support).has_value(); }, 10000));
  const nlohmann::json line = *e2e::lastCompleted(rig.support);
  EXPECT_TRUE(line.value("blinkSet", false));
  EXPECT_EQ(line.value("actualSec", -1), 110) << "completed by itself: the planned length";
  EXPECT_TRUE(scheduler->picker().blinkDoneOn(scheduler->clock().wall, pelu::testing::localZone()).contains(600));

  // The next micro break is a plain one.
  ExerciseClock::setMonoSource({});
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.shownName() == "break" && shownBreak(window) != nullptr; }, 40000))
      << window.shownName().toStdString() << " " << enumName(scheduler->phase());
  EXPECT_FALSE(shownBreak(window)->request().blinkSet);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(shownBreak(window)->exercise()->total()).count(), 20);

  auto quit = scheduler->quit();
  ASSERT_TRUE(waitForJob(quit, 10000));
}

}  // namespace
}  // namespace pelu
