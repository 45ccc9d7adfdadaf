/*
 * Drives the window controller through its modes against a fake Win32 layer and checks both the
 * calls it makes and the window state they leave. The fixture puts one app window into the fake,
 * gives its handle to the fake host service and builds the controller over both. A test calls init
 * first, usually clears the log, changes the mode, waits for the job and then reads the log or
 * win(). The app window appears in the logs as 256 and a dim window made after it as 257. Timers
 * run on a manual source, so the once-a-second work happens only when a test advances it.
 */
#include "platform/windows/window_controller.h"
#include "testing/manual_timer_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/job_wait.h"
#include "testing/fakes/fake_host_window_service.h"
#include "testing/fakes/fake_win32_api.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The calls that alter, create or destroy a window. Filtering the log by them keeps a test from
// depending on whatever else the controller calls.
const std::set<std::string> kChanges = {"SetWindowLongPtrW",     "SetWindowPos",    "ShowWindow",   "SetWindowRgn",
                                        "DwmSetWindowAttribute", "CreateWindowExW", "DestroyWindow"};

// Rectangles are left, top, right, bottom. The work area ends 40 pixels above the bottom of the
// monitor, which lets the tests tell placement in the work area from placement on the whole
// monitor. The second monitor starts at the right edge of the first, without overlap.
constexpr IntRect kPrimary{0, 0, 1920, 1080};
constexpr IntRect kPrimaryWork{0, 0, 1920, 1040};
constexpr IntRect kSecond{1920, 0, 3200, 1024};

class WindowControllerTest : public ::testing::Test {
 protected:
  // The class registration is shared by the whole process while each test has its own fake API, so
  // it is reset before and after each test. The controller member already exists when this body
  // runs; it takes up the window in init, which is why the handle can still be set here.
  WindowControllerTest() {
    DimWindows::resetClassRegistrationForTests();
    api.addMonitor(kPrimary, kPrimaryWork, true);
    app = api.addWindow(fakeWindow(u"PeluPeluHostWindow", u"Pelu Pelu", win32::kWsOverlappedWindow,
                                   win32::kWsExAppWindow, {300, 200, 780, 960}, true));
    host.handle = app;
  }
  ~WindowControllerTest() override { DimWindows::resetClassRegistrationForTests(); }

  // A failed assertion in here leaves this helper but not the test that called it. The same holds
  // for modeOk.
  void init(bool startHidden = false) {
    auto j = controller.init(startHidden);
    ASSERT_TRUE(waitForJob(j));
    ASSERT_TRUE(j.isOk()) << j.errorText();
  }
  // Waits for the change but leaves judging the result to the caller, for tests that expect a
  // failure. modeOk is the variant that insists on success.
  Job<void> mode(WindowMode m, bool activate = false) {
    auto j = controller.setMode(m, activate);
    EXPECT_TRUE(waitForJob(j));
    return j;
  }
  void modeOk(WindowMode m, bool activate = false) {
    auto j = mode(m, activate);
    ASSERT_TRUE(j.isOk()) << j.errorText();
  }
  const FakeWindow& win() const { return api.window(app); }

  // The controller is handed api, host and timers on construction, so they are declared before it
  // and outlive it.
  FakeWin32Api api;
  FakeHostWindowService host;
  ManualTimerSource timers;
  WindowsWindowController controller{api, host, timers};
  win32::Handle app = 0;
};

TEST_F(WindowControllerTest, InitConnectsOnceAndShowsTheAppWindow) {
  init();
  // The listener is set before the handle is asked for. The second init below adds nothing to
  // these five calls, and its request to start hidden is ignored: the mode stays app.
  EXPECT_THAT(host.calls, ElementsAre("ensureInitialized", "waitUntilReadyToShow", "setPreventClose(true)",
                                      "setListener", "nativeHandle"));
  EXPECT_EQ(controller.mode(), WindowMode::app);
  EXPECT_EQ(controller.windowHandle(), app);
  // No saved bounds yet: 480 × 760 centred in the work area; shown without activation.
  EXPECT_EQ(win().rect, (IntRect{720, 140, 1200, 900}));
  EXPECT_EQ(api.log({"ShowWindow"}).back(), "ShowWindow(256, 4)");
  auto again = controller.init(true);
  EXPECT_TRUE(again.isOk());
  EXPECT_EQ(host.calls.size(), 5u);
  EXPECT_EQ(controller.mode(), WindowMode::app);
}

TEST_F(WindowControllerTest, InitOfAnInvisibleWindowShowsItAfterTheFirstFrame) {
  // A window that is not visible yet must not be shown empty, so showing waits for the first
  // frame. It is then shown normally (1), not with the no-activate command (4) used for a window
  // already on screen.
  api.windows[app].visible = false;
  init();
  EXPECT_THAT(api.log({"ShowWindow"}), IsEmpty());
  EXPECT_FALSE(win().visible);
  host.firstFrame();
  EXPECT_THAT(api.log({"ShowWindow"}), ElementsAre("ShowWindow(256, 1)"));
}

TEST_F(WindowControllerTest, InitHiddenParksAMinimisedWindowInvisible) {
  api.windows[app].iconic = true;
  init(true);
  EXPECT_EQ(controller.mode(), WindowMode::hidden);
  EXPECT_FALSE(win().visible);
  EXPECT_FALSE(win().iconic);
  // Hiding comes first, so that bringing the window out of its minimised state afterwards is not
  // seen on the screen.
  EXPECT_EQ(api.log({"ShowWindow"}).front(), "ShowWindow(256, 0)");
}

TEST_F(WindowControllerTest, HandleFoundByRunnerWindowWhenTheServiceHasNone) {
  // With no handle from the service the controller finds the window through the API, where the
  // fixture registered it with its class name and title.
  host.failing.insert("nativeHandle");
  init();
  EXPECT_EQ(controller.windowHandle(), app);
}

TEST_F(WindowControllerTest, WithoutAWindowModeChangesAreRecordedButFail) {
  // Both ways to a window are closed here, the service's handle and the search. Init still
  // succeeds; it is the later mode changes that fail.
  host.handle = 0;
  api.windows.clear();
  init();
  EXPECT_EQ(controller.windowHandle(), 0);
  ErrorCapture capture;
  auto pill = mode(WindowMode::pill);
  auto app2 = mode(WindowMode::app);
  EXPECT_TRUE(pill.isFailed());
  EXPECT_EQ(pill.errorText(), "no window");
  EXPECT_TRUE(app2.isFailed());
  EXPECT_EQ(controller.mode(), WindowMode::app);
  EXPECT_THAT(api.log(kChanges), IsEmpty());
  EXPECT_EQ(capture.lines().size(), 1u);  // logged once, not per change
  EXPECT_THAT(capture.reports(), IsEmpty());
}

TEST_F(WindowControllerTest, AppToPillSequence) {
  init();
  api.clearLog();
  api.cursor = Win32Point{50, 50};
  modeOk(WindowMode::pill);
  // The style becomes a bare popup and the extended style a tool window that takes no activation;
  // square corners and no border colour follow. The window is placed topmost (-1) twice: 0x70 is
  // show, no-activate and frame-changed, which makes the new style take effect, and 0x50 repeats
  // the placement without frame-changed. The region comes last, when the window has its final
  // size.
  EXPECT_THAT(api.log(kChanges),
              ElementsAre("ShowWindow(256, 0)",  // taskbar bits change: hidden for a moment
                          "SetWindowLongPtrW(256, -16, 0x80000000)", "SetWindowLongPtrW(256, -20, 0x8000080)",
                          "DwmSetWindowAttribute(256, 33, 0x1)", "DwmSetWindowAttribute(256, 34, 0xfffffffe)",
                          "SetWindowPos(256, -1, 1576, 952, 320, 68, 0x70)",
                          "SetWindowPos(256, -1, 1576, 952, 320, 68, 0x50)", "SetWindowRgn(256, 36864, 1)"));
  EXPECT_EQ(controller.mode(), WindowMode::pill);
  EXPECT_TRUE(win().topmost);
  EXPECT_EQ(win().region.size(), 2u);
  EXPECT_EQ(controller.savedAppBounds(), (IntRect{720, 140, 1200, 900}));
  EXPECT_NE(api.foreground, app);  // the pill never takes the focus

  // Back to the app: saved bounds, no region, default corners, not topmost, activated.
  api.clearLog();
  modeOk(WindowMode::app, true);
  // The region is removed before the window grows, or the pill's shape would clip the app window.
  // Both placements are not-topmost (-2) and lack the show flag, so the window stays hidden until
  // the closing ShowWindow, which also activates it.
  EXPECT_THAT(
      api.log(kChanges),
      ElementsAre("ShowWindow(256, 0)", "SetWindowLongPtrW(256, -16, 0xcf0000)", "SetWindowLongPtrW(256, -20, 0x40000)",
                  "SetWindowRgn(256, 0, 1)", "DwmSetWindowAttribute(256, 33, 0x0)",
                  "DwmSetWindowAttribute(256, 34, 0xffffffff)", "SetWindowPos(256, -2, 720, 140, 480, 760, 0x30)",
                  "SetWindowPos(256, -2, 720, 140, 480, 760, 0x10)", "ShowWindow(256, 1)"));
  EXPECT_FALSE(win().topmost);
  EXPECT_TRUE(win().region.empty());
  EXPECT_EQ(api.foreground, app);
}

TEST_F(WindowControllerTest, BreakOverlayDimsOtherMonitorsAndReassertsEverySecond) {
  api.addMonitor(kSecond, kSecond);
  api.addMonitor(kPrimary, kPrimaryWork);  // a mirror of the target: not dimmed
  init();
  api.clearLog();
  modeOk(WindowMode::breakOverlay);
  EXPECT_EQ(win().rect, kPrimary);
  EXPECT_TRUE(win().region.empty());
  // Unlike the pill, the break may be activated, so that it can hold the keyboard. It shares the
  // tool window style, which keeps it off the taskbar.
  EXPECT_FALSE(win().exStyle & win32::kWsExNoActivate);
  EXPECT_TRUE(win().exStyle & win32::kWsExToolWindow);
  ASSERT_EQ(controller.dims().windows().size(), 1u);
  const auto dim = controller.dims().windows()[0];
  EXPECT_EQ(api.window(dim).rect, kSecond);
  EXPECT_TRUE(controller.topmostTimerRunning());

  // The break is shown activated (no SWP_NOACTIVATE in its last placement).
  EXPECT_THAT(api.log({"SetWindowPos"}), ::testing::Contains("SetWindowPos(256, -1, 0, 0, 1920, 1080, 0x40)"));

  // Every second: on top again; activated again only when another window took the foreground.
  api.foreground = app;
  api.clearLog();
  // The overlay gets 0x50, which includes no-activate, because it already is the foreground
  // window. The dim window gets 0x53: the extra bits mean no move and no size, so its zero
  // rectangle is ignored and just its place in the stack changes.
  timers.advance(1s);
  EXPECT_THAT(api.log({"SetWindowPos"}),
              ElementsAre("SetWindowPos(256, -1, 0, 0, 1920, 1080, 0x50)", "SetWindowPos(257, -1, 0, 0, 0, 0, 0x53)"));
  // A handle other than the app's stands for another program in front. The no-activate bit is then
  // missing from the overlay's flags (0x40), which brings the focus back; the dim window still
  // never asks for it.
  api.foreground = 0x999;
  api.clearLog();
  timers.advance(1s);
  EXPECT_THAT(api.log({"SetWindowPos"}),
              ElementsAre("SetWindowPos(256, -1, 0, 0, 1920, 1080, 0x40)", "SetWindowPos(257, -1, 0, 0, 0, 0, 0x53)"));

  // Break → pill: dims gone, re-assertion stopped.
  modeOk(WindowMode::pill);
  EXPECT_TRUE(controller.dims().windows().empty());
  EXPECT_FALSE(api.windows.contains(dim));
  EXPECT_FALSE(controller.topmostTimerRunning());
  api.clearLog();
  // Three periods pass without a call, so the timer has really stopped and not just lost its dim
  // windows.
  timers.advance(3s);
  EXPECT_THAT(api.log({"SetWindowPos"}), IsEmpty());
}

TEST_F(WindowControllerTest, ModeTransitionTable) {
  init();
  struct Step {
    WindowMode mode;
    bool visible;
    bool topmost;
    std::uint32_t exStyle;
    bool popup;
    IntRect rect;
  };
  const IntRect appRect{720, 140, 1200, 900};
  // The pill is 320 by 68 and sits 24 pixels from the right and 20 from the bottom of the work
  // area: 1920 - 24 - 320 = 1576 and 1040 - 20 - 68 = 952.
  const IntRect pillRect{1576, 952, 1896, 1020};
  // The steps form one chain from the app mode that init leaves, each starting where the previous
  // ended, so their order matters. Hidden means the app window with its own style and saved
  // bounds, just not visible. That is why those rows carry the app's rectangle even straight after
  // a break or a pill.
  const Step steps[] = {
      {WindowMode::hidden, false, false, win32::kWsExAppWindow, false, appRect},
      {WindowMode::pill, true, true, win32::kWsExToolWindow | win32::kWsExNoActivate, true, pillRect},
      {WindowMode::breakOverlay, true, true, win32::kWsExToolWindow, true, kPrimary},
      {WindowMode::hidden, false, false, win32::kWsExAppWindow, false, appRect},
      {WindowMode::app, true, false, win32::kWsExAppWindow, false, appRect},
      {WindowMode::breakOverlay, true, true, win32::kWsExToolWindow, true, kPrimary},
      {WindowMode::app, true, false, win32::kWsExAppWindow, false, appRect},
      {WindowMode::pill, true, true, win32::kWsExToolWindow | win32::kWsExNoActivate, true, pillRect},
      {WindowMode::hidden, false, false, win32::kWsExAppWindow, false, appRect},
  };
  for (const auto& s : steps) {
    modeOk(s.mode);
    const std::string at = enumText(s.mode);
    EXPECT_EQ(controller.mode(), s.mode) << at;
    EXPECT_EQ(win().visible, s.visible) << at;
    EXPECT_EQ(win().topmost, s.topmost) << at;
    EXPECT_EQ(win().exStyle, s.exStyle) << at;
    EXPECT_EQ((win().style & win32::kWsPopup) != 0, s.popup) << at;
    // The overlapped style is made of several bits, so the masked value is compared with the whole
    // of it; a window that has kept only part of its frame fails here.
    EXPECT_EQ((win().style & win32::kWsOverlappedWindow) == win32::kWsOverlappedWindow, !s.popup) << at;
    EXPECT_EQ(win().rect, s.rect) << at;
    EXPECT_EQ(controller.topmostTimerRunning(), s.mode == WindowMode::breakOverlay) << at;
  }
}

TEST_F(WindowControllerTest, LeavingAMaximisedOrMinimisedAppKeepsTheEarlierBounds) {
  init();
  // Stands for the user moving and resizing the window. Leaving the app mode picks up these
  // bounds.
  api.windows[app].rect = IntRect{10, 20, 610, 820};
  modeOk(WindowMode::pill);
  EXPECT_EQ(controller.savedAppBounds(), (IntRect{10, 20, 610, 820}));
  modeOk(WindowMode::app);

  // A maximised window's rectangle is the monitor's, not one the user chose. Saving it would bring
  // the app back as a normal window the size of the screen, so the earlier bounds are kept.
  api.windows[app].zoomed = true;
  api.windows[app].rect = kPrimary;
  modeOk(WindowMode::pill);
  EXPECT_EQ(controller.savedAppBounds(), (IntRect{10, 20, 610, 820}));
  modeOk(WindowMode::app);
  EXPECT_EQ(win().rect, (IntRect{10, 20, 610, 820}));
  EXPECT_FALSE(win().zoomed);

  // Minimised: the bounds stay, and returning without activation minimises it again.
  api.windows[app].iconic = true;
  modeOk(WindowMode::breakOverlay);
  EXPECT_EQ(controller.savedAppBounds(), (IntRect{10, 20, 610, 820}));
  api.clearLog();
  modeOk(WindowMode::app);
  // 7 shows the window minimised without activating it.
  EXPECT_EQ(api.log({"ShowWindow"}).back(), "ShowWindow(256, 7)");
  EXPECT_TRUE(win().iconic);
  // With activation it comes back normal.
  api.windows[app].iconic = true;
  modeOk(WindowMode::pill);
  modeOk(WindowMode::app, true);
  EXPECT_FALSE(win().iconic);
  EXPECT_EQ(api.log({"ShowWindow"}).back(), "ShowWindow(256, 1)");
}

TEST_F(WindowControllerTest, AppBoundsScaleAndFallback) {
  api.monitors.clear();
  api.addMonitor({0, 0, 2560, 1440}, {0, 0, 2560, 1400}, true, 120);
  init();
  // 120 dpi is a scale of 1.25, so 480 by 760 becomes 600 by 950. Centred in the 2560 by 1400 work
  // area that gives left 980 and top 225.
  EXPECT_EQ(win().rect, (IntRect{980, 225, 1580, 1175}));  // 600 × 950 centred
  FakeWin32Api bare;
  const auto w = bare.addWindow(fakeWindow(u"PeluPeluHostWindow", u"Pelu Pelu", 0, 0, {}, true));
  FakeHostWindowService h;
  h.handle = w;
  WindowsWindowController c(bare, h, timers);
  ASSERT_TRUE(waitForJob(c.init(false)));
  // Without a monitor there is nothing to centre in: the window goes to a fixed corner at 100, 100
  // with its unscaled size.
  EXPECT_EQ(bare.window(w).rect, (IntRect{100, 100, 580, 860}));

  // A pill or break without any monitor fails after recording the mode, before any change.
  bare.clearLog();
  auto j = c.setMode(WindowMode::pill);
  ASSERT_TRUE(waitForJob(j));
  EXPECT_TRUE(j.isFailed());
  EXPECT_EQ(j.errorText(), "no monitor");
  // The mode is set before the placement is tried, so after a failure it names what was asked for
  // and not how the window looks.
  EXPECT_EQ(c.mode(), WindowMode::pill);
  EXPECT_THAT(bare.log({"SetWindowLongPtrW", "SetWindowPos"}), IsEmpty());
  // The chain goes on after a failure.
  auto back = c.setMode(WindowMode::hidden);
  ASSERT_TRUE(waitForJob(back));
  EXPECT_TRUE(back.isOk());
}

TEST_F(WindowControllerTest, ChromeRepaintsOncePerTokenSetObject) {
  init();
  auto light = std::make_shared<ChromeColors>(ChromeColors{0xFFF7D163, 0xFF4E3F2E, 0xFF231A15});
  api.clearLog();
  controller.applyChrome(light);
  controller.applyChrome(light);
  // The same pointer is passed twice and painted once. The colours lose their alpha and have their
  // bytes turned round for Windows: 0xFFF7D163 becomes 0x63d1f7. The first colour is the caption
  // (35), the second its text (36) and the third the border (34); attribute 20 is the dark mode
  // switch.
  EXPECT_THAT(api.log({"DwmSetWindowAttribute"}),
              ElementsAre("DwmSetWindowAttribute(256, 20, 0x0)", "DwmSetWindowAttribute(256, 35, 0x63d1f7)",
                          "DwmSetWindowAttribute(256, 36, 0x2e3f4e)", "DwmSetWindowAttribute(256, 34, 0x151a23)"));
  // An equal but distinct set repaints; a dark background turns dark mode on.
  controller.applyChrome(std::make_shared<ChromeColors>(*light));
  // The log was not cleared, so eight is the four calls from before plus four new ones. Sets are
  // told apart by object, not by value.
  EXPECT_EQ(api.log({"DwmSetWindowAttribute"}).size(), 8u);
  api.clearLog();
  controller.applyChrome(std::make_shared<ChromeColors>(ChromeColors{0xFF221C18, 0xFFD8C597, 0xFF3B312A}));
  EXPECT_EQ(api.log({"DwmSetWindowAttribute"}).front(), "DwmSetWindowAttribute(256, 20, 0x1)");
  // The app style repaints it too.
  api.clearLog();
  modeOk(WindowMode::app);
  // Setting the mode the window is already in still applies the style. With a colour set present,
  // the border takes its colour instead of the default value used when none has been given.
  EXPECT_THAT(api.log({"DwmSetWindowAttribute"}),
              ElementsAre("DwmSetWindowAttribute(256, 33, 0x0)", "DwmSetWindowAttribute(256, 20, 0x1)",
                          "DwmSetWindowAttribute(256, 35, 0x181c22)", "DwmSetWindowAttribute(256, 36, 0x97c5d8)",
                          "DwmSetWindowAttribute(256, 34, 0x2a313b)"));
}

TEST_F(WindowControllerTest, WindowEventsGoThroughTheAppHandlers) {
  init();
  // Without handlers: close hides the window.
  host.fire(HostWindowEvent::close);
  processPostedEvents();
  ASSERT_TRUE(waitForJob(controller.setMode(WindowMode::hidden)));
  EXPECT_FALSE(win().visible);

  std::vector<std::string> seen;
  // The hide handler comes first, the show handler second. Once attached they receive the events:
  // close asks for hide, and a window shown while the mode is hidden asks for show. Focus calls
  // neither.
  controller.attachAppHandlers(
      [&] {
        seen.push_back("hide");
        return Job<void>::fromValue();
      },
      [&] {
        seen.push_back("show");
        return Job<void>::fromValue();
      });
  // Shown from outside while hidden: adopted as the app window through the handler.
  api.windows[app].visible = true;
  host.fire(HostWindowEvent::shown);
  host.fire(HostWindowEvent::close);
  host.fire(HostWindowEvent::focus);
  EXPECT_THAT(seen, ElementsAre("show", "hide"));
}

TEST_F(WindowControllerTest, WaitsForFrameIdleButNotForever) {
  init();
  // Three busy frames are below the limit of 20 tries, so the change waits them out and the
  // counter ends at zero.
  host.busyFrames = 3;
  modeOk(WindowMode::pill);
  EXPECT_EQ(host.busyFrames, 0);
  host.idle = false;  // never idle: gives up after 20 tries and goes on
  modeOk(WindowMode::app);
  EXPECT_EQ(controller.mode(), WindowMode::app);
}

TEST_F(WindowControllerTest, QuitStopsEverythingAndDestroysTheWindow) {
  api.addMonitor(kSecond, kSecond);
  init();
  modeOk(WindowMode::breakOverlay);
  // The tray's failure must not keep the program from quitting: the job still succeeds and the
  // window is destroyed.
  controller.setTrayIconDestroyer([] { return Job<void>::fromError("tray gone"); });
  auto q = controller.quit();
  ASSERT_TRUE(waitForJob(q));
  EXPECT_TRUE(q.isOk()) << q.errorText();
  EXPECT_FALSE(controller.topmostTimerRunning());
  EXPECT_TRUE(controller.dims().windows().empty());
  EXPECT_FALSE(host.preventClose);
  EXPECT_TRUE(host.destroyed);

  FakeHostWindowService failing;
  failing.failing.insert("destroy");
  WindowsWindowController other(api, failing, timers);
  // This controller was never initialised, and quit can still be called. A failure to destroy the
  // window, unlike one of the tray icon, is passed on to the caller.
  auto q2 = other.quit();
  ASSERT_TRUE(waitForJob(q2));
  EXPECT_TRUE(q2.isFailed());
}

}  // namespace
}  // namespace pelu
