// The pages a person opens from home, in the real program under Xvfb, in the light and in the
// dark theme: the statistics over seeded history; the settings (the micro interval reaches the
// preference file and the home headline; start-at-sign-in writes and removes the autostart
// entry); the rest-break card and the scene page; a rest preview that leaves the history alone;
// the sound cues (a cue plays through the recording player); the about page; the exercise
// gallery, playing one exercise to its end. Every page is saved in e2e-artifacts/.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include "app/desktop_scheduler_controller.h"
#include "core/history/history_event.h"
#include "base/now_source.h"
#include "data/app_support.h"
#include "data/prefs_store.h"
#include "platform/windows/ffi/standin/xdg_autostart.h"
#include "startup/desktop_startup.h"
#include "testing/job_wait.h"
#include "testing/recording_cue_sound_player.h"
#include "ui/break/break_screen.h"
#include "ui/break/rest/rest_preview.h"
#include "ui/exercise_player/exercise_clock.h"
#include "ui/kernel/pelu_control.h"
#include "ui/screens/settings/range_slider_tile.h"
#include "ui/screens/shell/gate.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/screens/shell/pelu_pelu_app.h"
#include "ui/screens/stats/stats_widgets.h"
#include "ui/widgets/pelu_label.h"
#include "e2e/helpers/app_window_test.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

class ScreensE2eTest : public e2e::AppWindowTest {
 protected:
  ScreensE2eTest() : AppWindowTest("screens") {}
};

TEST_P(ScreensE2eTest, EveryPageFromHome) {
  if (!e2e::claimProgramStart()) GTEST_SKIP() << e2e::kOneStartPerProcess;
  e2e::TempProfile profile;
  ASSERT_TRUE(profile.isValid());
  const QString& support = profile.support;
  const QString autostartFolder = profile.path("config/autostart");
  xdgautostart::enable(autostartFolder);
  const QString entry = QDir(autostartFolder).filePath("pelu-pelu.desktop");
  const PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::windows);
  {
    ScheduleConfig::Changes c;
    c.idleGrace = 3600s;
    ASSERT_TRUE(waitForJob(prefs.saveConfig(ScheduleConfig::forPlatform(PlatformKind::windows).copyWith(c))));
    ASSERT_TRUE(waitForJob(prefs.setTheme(GetParam())));
    ASSERT_TRUE(waitForJob(prefs.setOnboarded()));
    ASSERT_TRUE(waitForJob(prefs.setDisclaimerAcceptedAt(NowSource::systemWallClock())));
  }
  auto recorder = std::make_shared<testing::RecordingCueSoundPlayer>();

  window = std::make_unique<PeluPeluApp>();
  DesktopStartupOptions options;
  options.installSounds = false;
  options.exit = [] {};
  auto started = startDesktopProgram(*window, {"pelu-pelu"}, options);
  ASSERT_TRUE(waitForJob(started, 20000));
  ASSERT_TRUE(started.isOk()) << started.errorText();
  auto program = started.value();
  CueSoundPlayer::setInstance(recorder);
  auto* scheduler = dynamic_cast<DesktopSchedulerController*>(program->controllers->scheduler().get());
  ASSERT_NE(scheduler, nullptr);
  if (!window->isVisible()) window->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->gate() != nullptr && window->gate()->showsHome(); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler->isRunning(); }, 5000));

  // Seven days of history, today included.
  const WallTime now = NowSource::systemWallClock();
  auto history = program->controllers->services().history;
  for (int day = 0; day < 7; ++day) {
    const WallTime t = startOfDay(now - std::chrono::hours(24) * day, pelu::testing::localZone()) + 9h;
    for (int i = 0; i <= day % 4 + 1; ++i) {
      const BreakOutcome outcome = i % 3 == 2 ? BreakOutcome::skipped : BreakOutcome::completed;
      ASSERT_TRUE(waitForJob(history->append(
          HistoryEvent::breakEvent(BreakKind::micro, outcome, 40, 40, 20, i == 0, false, Friction::balanced,
                                   PlatformKind::windows, std::min(now, t + std::chrono::minutes(20 * i))))));
    }
  }
  const QString seeded = e2e::historyText(support);

  // Stats.
  click("home.stats");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        auto* c = find<WeekChartView>("stats.chart");
        return c && !c->isLoading();
      },
      10000));
  EXPECT_EQ(text("stats.blinkSets"), "1 of 3 today");
  screenshot("1_stats");
  e2e::reveal(shown("stats.legend"));
  screenshot("1b_stats_week");
  back();

  // Settings: one step right on the micro interval writes 21 minutes; home follows.
  click("home.settings");
  screenshot("2_settings");
  auto* every = find<RangeSliderTile>("settings.microEvery");
  ASSERT_NE(every, nullptr);
  every->slider()->setFocus();
  QTest::keyClick(every->slider(), Qt::Key_Right);
  ASSERT_TRUE(QTest::qWaitFor([&] { return program->controllers->settings()->config().microEvery == 21min; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // A store of its own reads the preference file afresh.
        auto stored = PrefsStore::forPlatform(PlatformKind::windows).loadConfig();
        return waitForJob(stored) && stored.isOk() && stored.value().microEvery == 21min;
      },
      5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find<RangeSliderTile>("settings.microEvery")->value() == 21; }, 5000));
  // Start with Windows, on and off again.
  const bool wasOn = QFile::exists(entry);
  click("settings.autostart");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(entry) != wasOn; }, 5000));
  click("settings.autostart");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(entry) == wasOn; }, 5000));
  e2e::reveal(shown("settings.rest"));
  screenshot("3_settings_rest");

  // The scene page, and a rest preview that leaves the history as it was.
  click("settings.rest.scene");
  ASSERT_NE(shown("scene.footer"), nullptr);
  screenshot("4_scene");
  back();
  click("settings.rest.preview");
  RestPreviewPage* preview = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        preview = qobject_cast<RestPreviewPage*>(window->findChild<PageNavigator*>()->top());
        return preview != nullptr && preview->screen()->scene().has_value();
      },
      5000));
  EXPECT_EQ(preview->screen()->scene()->id, "lawn");
  QTest::qWait(1200);
  screenshot("5_rest_preview");
  back();  // closed by the navigator while it runs
  ASSERT_NE(shown("settings.rest.preview"), nullptr);
  EXPECT_EQ(e2e::historyText(support), seeded);

  // Sound cues.
  click("settings.hearSounds");
  ASSERT_NE(shown("sounds.close"), nullptr);
  click("sounds.close.play");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder->played.empty(); }, 2000));
  EXPECT_EQ(recorder->played.front(), CueSound::close);
  screenshot("6_sound_cues");
  back();

  // About.
  click("settings.about");
  EXPECT_TRUE(text("about.footer").startsWith("Pelu Pelu 0.1.0"));
  screenshot("7_about");
  back();
  back();
  ASSERT_TRUE(QTest::qWaitFor([&] { return text("home.status") == "Next break in 21 min"; }, 5000))
      << text("home.status").toStdString();

  // The gallery.
  click("home.gallery");
  ASSERT_NE(shown("gallery.eye"), nullptr);
  screenshot("8_gallery");
  // One exercise to its end, its stopwatch running 40 times faster.
  const Micros origin = ExerciseClock::monoNow();
  const auto realStart = std::chrono::steady_clock::now();
  ExerciseClock::setMonoSource([origin, realStart] {
    return origin + std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now() - realStart) * 40;
  });
  click("gallery.far_look_blinks");
  BreakScreen* screen = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (screen = window->findChild<BreakScreen*>()) != nullptr; }, 5000));
  QTest::qWait(300);
  screenshot("9_gallery_preview");
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->finished(); }, 10000));
  click("break.done");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<BreakScreen*>() == nullptr; }, 5000));
  ExerciseClock::setMonoSource({});
  ASSERT_NE(shown("gallery.eye"), nullptr);
  back();
  EXPECT_EQ(e2e::historyText(support), seeded);
  EXPECT_EQ(text("home.status"), "Next break in 21 min");

  CueSoundPlayer::setInstance(nullptr);
  auto quit = scheduler->quit();
  ASSERT_TRUE(waitForJob(quit, 10000));
  xdgautostart::disable();
}

INSTANTIATE_TEST_SUITE_P(Themes, ScreensE2eTest, ::testing::Values(ThemePreference::light, ThemePreference::dark),
                         [](const auto& info) { return info.param == ThemePreference::dark ? "Dark" : "Light"; });

}  // namespace
}  // namespace pelu
