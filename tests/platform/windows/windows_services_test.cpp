/*
 * Checks that createWindowsServices builds the Windows services and connects them without starting
 * them, and that the bundle's quit takes them down in order. The fixture passes a fake Win32 API,
 * host window and tray, with timers driven by hand, through WindowsShellParts, and create() waits
 * for the resulting bundle. A test may call initWindowsShell on the controller first, which
 * decides whether the presenter begins visible; without that call, creation initialises the window
 * as shown. The dim window class registration and the launch-at-sign-in object outlive a test, so
 * the fixture resets both.
 */
#include "platform/windows/windows_services.h"
#include "testing/manual_timer_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/job_wait.h"
#include "data/memory_history_store.h"
#include "testing/fakes/fake_tray_service.h"
#include "testing/fakes/fake_host_window_service.h"
#include "testing/fakes/fake_win32_api.h"
#include "platform/windows/launch_at_sign_in.h"
#include "platform/windows/quiet_detectors.h"
#include "platform/windows/windows_autostart.h"

namespace pelu {
namespace {

class WindowsServicesTest : public ::testing::Test {
 protected:
  // The class registration is remembered beyond one test while the fake API is new each time, so
  // it is cleared first. host.handle must name a window that the fake API knows.
  WindowsServicesTest() {
    DimWindows::resetClassRegistrationForTests();
    api.addMonitor({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true);
    host.handle = api.addWindow(fakeWindow(u"PeluPeluHostWindow", u"Pelu Pelu", win32::kWsOverlappedWindow,
                                           win32::kWsExAppWindow, {300, 200, 780, 960}, true));
  }
  ~WindowsServicesTest() override {
    DimWindows::resetClassRegistrationForTests();
    setUpLaunchAtSignIn(nullptr);
  }
  // The parts hold raw pointers to fixture members and a lambda that captures the fixture, so a
  // bundle must not outlive the test. The frame waiter is already finished, so nothing waits for
  // real frames. Returns null when creation fails.
  std::shared_ptr<WindowsServiceBundle> create() {
    WindowsShellParts parts;
    parts.window = &controller;
    parts.api = &api;
    parts.timers = &timers;
    parts.makeTray = [this] { return tray; };
    parts.frameWaiter = [] { return Job<void>::fromValue(); };
    parts.exePath = u"C:\\Program Files\\Pelu\\pelu.exe";
    parts.foreground = [] { return std::optional<ForegroundInfo>(); };
    auto job = createWindowsServices(history, parts);
    EXPECT_TRUE(waitForJob(job));
    EXPECT_TRUE(job.isOk()) << job.errorText();
    return job.isOk() ? job.value() : nullptr;
  }

  FakeWin32Api api;
  FakeHostWindowService host;
  ManualTimerSource timers;
  // Declared after api, host and timers because it is built from them.
  WindowsWindowController controller{api, host, timers};
  std::shared_ptr<FakeTrayService> tray = std::make_shared<FakeTrayService>();
  std::shared_ptr<HistoryStore> history = std::make_shared<MemoryHistoryStore>();
};

TEST_F(WindowsServicesTest, BuildsAndWiresTheServicesWithoutStartingThem) {
  auto init = initWindowsShell(false, &controller);
  ASSERT_TRUE(waitForJob(init));
  auto bundle = create();
  ASSERT_TRUE(bundle);
  const PlatformServices& s = bundle->services;
  EXPECT_EQ(s.kind, PlatformKind::windows);
  EXPECT_EQ(s.history, history);
  EXPECT_EQ(s.presenter, bundle->presenter);
  EXPECT_EQ(s.activity, bundle->activity);
  EXPECT_EQ(s.tray, tray);
  EXPECT_TRUE(s.notifications && s.autostart && s.isComplete());
  EXPECT_FALSE(s.permissions || s.monitor || s.iosBridge);
  // The two detectors are joined in one, and their order in the list is checked too.
  auto* quiet = dynamic_cast<UnionQuietDetector*>(s.quiet.get());
  ASSERT_NE(quiet, nullptr);
  ASSERT_EQ(quiet->detectors().size(), 2u);
  EXPECT_NE(dynamic_cast<WindowsQuietDetector*>(quiet->detectors()[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<MeetingDetector*>(quiet->detectors()[1].get()), nullptr);
  EXPECT_TRUE(bundle->presenter->appVisible());
  // Nothing started: no sampling timer, no tray icon, nothing written to the registry.
  EXPECT_FALSE(bundle->activity->running());
  EXPECT_THAT(tray->script().calls(), ::testing::IsEmpty());
  EXPECT_THAT(api.log({"RegSetValueExW"}), ::testing::IsEmpty());
  ASSERT_TRUE(launchAtSignIn());
  // The path contains a space, so it has to be quoted in the command line.
  EXPECT_EQ(launchAtSignIn()->commandLine(), u"\"C:\\Program Files\\Pelu\\pelu.exe\" --hidden");
  // Show and hide requests of the window pass through the presenter.
  ASSERT_TRUE(waitForJob(controller.hideApp()));
  EXPECT_FALSE(bundle->presenter->appVisible());
  EXPECT_EQ(controller.mode(), WindowMode::hidden);
}

TEST_F(WindowsServicesTest, AHiddenStartGivesAHiddenIdleState) {
  ASSERT_TRUE(waitForJob(initWindowsShell(true, &controller)));
  auto bundle = create();
  ASSERT_TRUE(bundle);
  EXPECT_FALSE(bundle->presenter->appVisible());
}

TEST_F(WindowsServicesTest, WithoutInitTheWindowIsInitialisedShown) {
  auto bundle = create();
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(controller.initialised());
  EXPECT_TRUE(bundle->presenter->appVisible());
}

TEST_F(WindowsServicesTest, QuitStopsSamplingRemovesTheTrayAndDestroysTheWindow) {
  auto bundle = create();
  ASSERT_TRUE(bundle);
  bundle->activity->start();
  auto quit = bundle->quit();
  ASSERT_TRUE(waitForJob(quit));
  EXPECT_TRUE(quit.isOk()) << quit.errorText();
  EXPECT_FALSE(bundle->activity->running());
  // The whole list is compared: disposing is the one call the tray ever received, even with
  // sampling started.
  EXPECT_THAT(tray->script().calls(), ::testing::ElementsAre("dispose()"));
  EXPECT_TRUE(host.destroyed);

  // A failing step stops the quit there.
  auto again = create();
  // Both bundles share this host and tray, so the traces of the first quit are cleared before the
  // second.
  host.destroyed = false;
  tray->script().clearCalls();
  tray->script().failNext("dispose", "tray gone");
  auto failed = again->quit();
  ASSERT_TRUE(waitForJob(failed));
  EXPECT_TRUE(failed.isFailed());
  // The tray is disposed of before the window is destroyed, so a failure there leaves the window
  // alive.
  EXPECT_FALSE(host.destroyed);
}

}  // namespace
}  // namespace pelu
