// The program as a new user meets it, on the real window under Xvfb, in the light and in the
// dark theme: a fresh profile starts in onboarding; the four pages lead to the home screen; a
// short stored configuration brings the heads-up pill, the break and "Done"; today's count and
// the month's history file follow; a pause and a resume. Every step is saved as a screenshot in
// e2e-artifacts/.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "testing/job_wait.h"
#include "app/desktop_scheduler_controller.h"
#include "core/time/now.h"
#include "data/app_support.h"
#include "data/prefs_store.h"
#include "platform/windows/ffi/standin/xdg_autostart.h"
#include "platform/windows/window_controller.h"
#include "ui/kernel/pelu_control.h"
#include "ui/screens/common/screen_parts.h"
#include "ui/screens/home/home_screen.h"
#include "startup/desktop_startup.h"
#include "ui/screens/shell/gate.h"
#include "ui/screens/shell/pelu_pelu_app.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"
#include "e2e/helpers/app_window_test.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

class FirstRunTest : public e2e::AppWindowTest {
 protected:
  FirstRunTest() : AppWindowTest("first_run") {}
};

TEST_P(FirstRunTest, OnboardingHomeABreakAndAPause) {
  if (!e2e::claimProgramStart()) GTEST_SKIP() << e2e::kOneStartPerProcess;
  e2e::TempProfile profile;
  ASSERT_TRUE(profile.isValid());
  const QString& support = profile.support;
  const QString autostartFolder = profile.path("config/autostart");
  xdgautostart::enable(autostartFolder);
  {
    // A fresh profile but for the theme and the idle grace (no input reaches the X server).
    const PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::windows);
    ScheduleConfig::Changes c;
    c.idleGrace = 3600s;
    ASSERT_TRUE(waitForJob(prefs.saveConfig(ScheduleConfig::forPlatform(PlatformKind::windows).copyWith(c))));
    ASSERT_TRUE(waitForJob(prefs.setTheme(GetParam())));
  }

  window = std::make_unique<PeluPeluApp>();
  DesktopStartupOptions options;
  options.installSounds = false;
  bool exited = false;
  options.exit = [&] { exited = true; };
  auto started = startDesktopProgram(*window, {"pelu-pelu"}, options);
  ASSERT_TRUE(waitForJob(started, 20000));
  ASSERT_TRUE(started.isOk()) << started.errorText();
  auto program = started.value();
  auto* scheduler = dynamic_cast<DesktopSchedulerController*>(program->controllers->scheduler().get());
  ASSERT_NE(scheduler, nullptr);
  EXPECT_FALSE(scheduler->isRunning());
  EXPECT_EQ(window->isDark(), GetParam() == ThemePreference::dark);

  // Onboarding, page by page.
  ASSERT_TRUE(waitText("onboarding.counter", "1 of 4"));
  EXPECT_EQ(text("onboarding.title.disclaimer"), "Before you start");
  screenshot("1_disclaimer");
  click("onboarding.accept");
  ASSERT_TRUE(waitText("onboarding.counter", "2 of 4"));
  EXPECT_TRUE(program->controllers->onboarding()->disclaimerAcceptedAt().has_value());
  screenshot("2_how_it_works");
  click("onboarding.next");
  ASSERT_TRUE(waitText("onboarding.counter", "3 of 4"));
  screenshot("3_squeeze");
  click("onboarding.next");
  ASSERT_TRUE(waitText("onboarding.counter", "4 of 4"));
  EXPECT_EQ(find<PeluPrimaryButton>("onboarding.next")->label(), "Start");
  click("onboarding.autostart");
  const QString entry = QDir(autostartFolder).filePath("pelu-pelu.desktop");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(entry); }, 5000)) << entry.toStdString();
  EXPECT_TRUE(switchRowValue(find("onboarding.autostart")));
  screenshot("4_autostart");
  click("onboarding.next");

  // Home: the scheduler runs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->gate()->showsHome(); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler->isRunning(); }, 5000));
  ASSERT_TRUE(waitText("home.status", "Next break in 20 min")) << text("home.status").toStdString();
  EXPECT_EQ(text("home.todayBreaks"), "No breaks yet today.");
  screenshot("5_home");

  // A short stored configuration reaches the scheduler: the heads-up, then the break.
  {
    ScheduleConfig::Changes c;
    c.microEvery = 8s;
    c.microDuration = 20s;
    c.headsUpLead = 3s;
    c.idleGrace = 3600s;
    c.clearShortEvery = true;
    c.clearLongEvery = true;
    // No blink set joins the break, whatever the time of day the test runs at.
    c.blinkSlots = std::vector<std::int64_t>{};
    const ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows).copyWith(c);
    ASSERT_TRUE(waitForJob(program->services->prefs.saveConfig(config)));
    ASSERT_TRUE(waitForJob(scheduler->applyConfig(config)));
  }
  auto& controller = WindowsWindowController::instance();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window->shownName() == "pill" && controller.mode() == WindowMode::pill; }, 20000))
      << window->shownName().toStdString();
  screenshot("6_heads_up");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window->shownName() == "break" && controller.mode() == WindowMode::breakOverlay; }, 20000));
  screenshot("7_break");
  // "Done" once the exercise has run its length.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return find<PeluControl>("break.done") && find<PeluControl>("break.done")->hasAction(); }, 40000));
  screenshot("7b_break_finished");
  click("break.done");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window->shownName() == "app" && controller.mode() == WindowMode::app; }, 30000));
  ASSERT_TRUE(waitText("home.todayBreaks", "1 of 1 eye breaks taken")) << text("home.todayBreaks").toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return e2e::historyText(support).contains("\"completed\""); }, 5000))
      << e2e::historyText(support).toStdString();
  screenshot("8_after_break");

  // Pause for 30 minutes: only "Resume"; then resume.
  click("home.pause30");
  ASSERT_TRUE(QTest::qWaitFor([&] { return text("home.status").startsWith("Paused until "); }, 5000));
  const LocalDateTime until = pelu::testing::toLocal(*scheduler->state().pausedUntil);
  EXPECT_EQ(text("home.status"), QStringLiteral("Paused until %1:%2")
                                     .arg(until.hour, 2, 10, QLatin1Char('0'))
                                     .arg(until.minute, 2, 10, QLatin1Char('0')));
  EXPECT_TRUE(find("home.resume")->isVisible());
  EXPECT_FALSE(find("home.pause30")->isVisible());
  EXPECT_FALSE(find("home.pause60")->isVisible());
  EXPECT_FALSE(find("home.pauseTomorrow")->isVisible());
  screenshot("9_paused");
  click("home.resume");
  ASSERT_TRUE(QTest::qWaitFor([&] { return text("home.status").startsWith("Next break in "); }, 5000));
  EXPECT_TRUE(find("home.pause30")->isVisible());
  screenshot("10_resumed");

  auto quit = scheduler->quit();
  ASSERT_TRUE(waitForJob(quit, 10000));
  EXPECT_TRUE(exited);
  xdgautostart::disable();
}

INSTANTIATE_TEST_SUITE_P(Themes, FirstRunTest, ::testing::Values(ThemePreference::light, ThemePreference::dark),
                         [](const auto& info) { return info.param == ThemePreference::dark ? "Dark" : "Light"; });

}  // namespace
}  // namespace pelu
