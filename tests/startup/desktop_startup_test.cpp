// The start-up of the program in this process, up to the first mode of its window: a start
// from the sign-in entry (--hidden) stays hidden only once onboarding is done and the desktop
// has a tray to come back from.
#include "startup/desktop_startup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "data/app_support.h"
#include "data/prefs_store.h"
#include "platform/windows/ffi/win32_api.h"
#include "platform/windows/qt_host_window_service.h"
#include "platform/windows/window_controller.h"
#include "testing/job_wait.h"
#include "ui/screens/shell/pelu_pelu_app.h"

namespace pelu {
namespace {

TEST(DesktopStartupArguments, OnlyTheExactArgumentStartsHidden) {
  EXPECT_TRUE(wantsHiddenStart({"pelu-pelu", "--hidden"}));
  EXPECT_TRUE(wantsHiddenStart({"pelu-pelu", "--other", "--hidden"}));
  EXPECT_FALSE(wantsHiddenStart({"pelu-pelu"}));
  EXPECT_FALSE(wantsHiddenStart({"pelu-pelu", "--hidden=1"}));
  EXPECT_FALSE(wantsHiddenStart({"pelu-pelu", "--hiddenx"}));
  EXPECT_FALSE(wantsHiddenStart({"--hidden"}));  // the program's own name is not an argument
}

// One start: the stored state, the command line and the desktop, with the result expected from
// them.
struct HiddenStartCase {
  const char* name;
  bool onboarded;
  QStringList arguments;
  bool tray;
  bool startsHidden;
};

class DesktopStartupTest : public ::testing::TestWithParam<HiddenStartCase> {};

TEST_P(DesktopStartupTest, TheHiddenFlagHoldsOnlyWhenTheProgramStaysReachable) {
  const HiddenStartCase& c = GetParam();
  QTemporaryDir support;
  // Sends the program's stored data to a temporary folder, so the test neither reads nor changes
  // the user's own.
  AppSupport::setOverride(support.path());
  // An onboarded user has two things stored, the onboarding mark and the time the disclaimer was
  // accepted.
  if (c.onboarded) {
    const PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::windows);
    ASSERT_TRUE(waitForJob(prefs.setOnboarded()));
    ASSERT_TRUE(waitForJob(prefs.setDisclaimerAcceptedAt(NowSource::systemWallClock())));
  }
  // Opened before the start so that a line logged during start-up is caught.
  ErrorCapture capture;
  {
    // The inner scope ends the window and its controller before the log is examined and the folder
    // override is taken away.
    PeluPeluApp window;
    WindowsWindowController controller(win32Api(), QtHostWindowService::shared(), qtTimerSource());
    DesktopStartupOptions options;
    options.installSounds = false;
    // Replaces the real exit, so that quitting does not end the test process.
    options.exit = [] {};
    options.trayAvailable = [&c] { return c.tray; };
    options.window = &controller;
    auto started = startDesktopProgram(window, c.arguments, options);
    ASSERT_TRUE(waitForJob(started, 20000));
    ASSERT_TRUE(started.isOk()) << started.errorText();
    const auto program = started.value();
    EXPECT_EQ(program->startedHidden, c.startsHidden);
    EXPECT_EQ(controller.mode(), c.startsHidden ? WindowMode::hidden : WindowMode::app);
    // The window may appear a little after the start job has finished, so it gets up to five
    // seconds.
    if (!c.startsHidden) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000));
    }
    EXPECT_EQ(window.isVisible(), !c.startsHidden);
    if (auto* desktop = program->controllers->desktopScheduler().get()) {
      // The scheduler depends on onboarding alone: it runs for a hidden start as well as for a
      // visible one. It is stopped here before the window goes.
      EXPECT_EQ(desktop->isRunning(), c.onboarded);
      if (desktop->isRunning()) desktop->stopForExit();
    }
    waitForJob(controller.quit());
  }
  const bool logged =
      std::find(capture.lines().begin(), capture.lines().end(),
                "Hidden start: the desktop has no system tray, so the window is shown") != capture.lines().end();
  // The line is expected just where the missing tray decides the outcome. The third case gives
  // true && true && true; the first run also shows its window, but because of onboarding, so
  // nothing is logged.
  EXPECT_EQ(logged, c.onboarded && !c.tray && c.arguments.contains("--hidden"));
  AppSupport::setOverride(QString());
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Starts, DesktopStartupTest,
    ::testing::Values(HiddenStartCase{"FirstRunFromSignIn", false, {"pelu-pelu", "--hidden"}, true, false},
                      HiddenStartCase{"OnboardedFromSignIn", true, {"pelu-pelu", "--hidden"}, true, true},
                      HiddenStartCase{"OnboardedFromSignInWithoutTray", true, {"pelu-pelu", "--hidden"}, false, false},
                      HiddenStartCase{"OnboardedPlain", true, {"pelu-pelu"}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelu
