// The window modes and the dim windows against the real Win32 calls (run under wine in CI: the
// leg gives wine two screens, so a break dims the second one).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/windows/dim_windows.h"
#include "platform/windows/ffi/native/native_win32_api.h"
#include "platform/windows/ffi/user32_ext.h"
#include "testing/manual_timer_source.h"
#include "platform/windows/window_shapes.h"
#include "support/under_wine.h"

namespace pelu {
namespace {

using namespace win32;
using namespace std::chrono_literals;

// Handles travel through the project's API as plain integers, so each direct Win32 call below has
// to turn them back into an HWND.
HWND hwnd(Handle h) { return reinterpret_cast<HWND>(h); }

// The call returns a pointer-sized value. Styles use the low 32 bits, so the cast drops whatever
// fills the upper half and leaves a number that compares cleanly with the kWs constants.
std::uint32_t styleOf(Handle h) { return static_cast<std::uint32_t>(GetWindowLongPtrW(hwnd(h), GWL_STYLE)); }
std::uint32_t exStyleOf(Handle h) { return static_cast<std::uint32_t>(GetWindowLongPtrW(hwnd(h), GWL_EXSTYLE)); }

// Screen coordinates of the whole window, frame included. A failed call leaves the zeroed RECT, so
// a window that is gone compares as {0, 0, 0, 0}.
IntRect rectOf(Handle h) {
  RECT r{};
  GetWindowRect(hwnd(h), &r);
  return {r.left, r.top, r.right, r.bottom};
}

// GetWindowRgn copies into a region that must already exist, hence the empty probe. ERROR is its
// answer for a window without a region, and also for a failed call. The probe belongs to this
// function and has to be deleted here.
bool hasRegion(Handle h) {
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  const bool has = GetWindowRgn(hwnd(h), probe) != ERROR;
  DeleteObject(probe);
  return has;
}

// Returns -1 when the window is not layered or has no alpha set, because 0 is a real value: a dim
// window starts its fade fully transparent.
int alphaOf(Handle h) {
  BYTE alpha = 0;
  DWORD flags = 0;
  if (!GetLayeredWindowAttributes(hwnd(h), nullptr, &alpha, &flags) || (flags & LWA_ALPHA) == 0) return -1;
  return alpha;
}

// Gives each test a real window of the runner's class on the primary monitor. Windows and regions
// are real, but timers are driven by hand, so fades and the topmost timer move only when a test
// advances them.
class WindowModesUnderWine : public ::testing::Test {
 protected:
  // DefWindowProcW handles every message, so the window has no behaviour of its own and each
  // change the tests see comes from the code under test or from the test itself.
  static void SetUpTestSuite() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = reinterpret_cast<const wchar_t*>(user32::kRunnerWindowClass);
    RegisterClassW(&wc);  // may be there already from another test
  }

  // Puts the cursor and the window on the primary monitor, whose rectangles the tests compare
  // against. That monitor begins at (0, 0), so a window created at (200, 150) lands on it.
  void SetUp() override {
    monitors = user32::enumMonitors(api);
    ASSERT_FALSE(monitors.empty());
    const auto primary = monitorAt(monitors);
    ASSERT_TRUE(primary.has_value());
    home = *primary;
    SetCursorPos(home.rect.left + 50, home.rect.top + 60);
    window = reinterpret_cast<Handle>(
        CreateWindowExW(WS_EX_APPWINDOW, reinterpret_cast<const wchar_t*>(user32::kRunnerWindowClass), L"Pelu Pelu",
                        WS_OVERLAPPEDWINDOW, 200, 150, 480, 760, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_NE(window, 0);
    ShowWindow(hwnd(window), SW_SHOWNORMAL);
    // Finding the window by the production lookup proves that class and process match what the
    // program searches for.
    ASSERT_EQ(user32::findOwnRunnerWindow(api), window);
  }
  // GoogleTest calls this even after a failed assertion in SetUp, when there may be no window yet.
  void TearDown() override {
    if (window != 0) DestroyWindow(hwnd(window));
  }

  // kWsOverlappedWindow is several bits together, so all of them must be set while the popup bit
  // is clear. Bits outside the masks, such as visibility, are ignored, which lets the check serve
  // for a hidden window too.
  void expectAppShape(const IntRect& bounds) {
    EXPECT_EQ(styleOf(window) & (kWsOverlappedWindow | kWsPopup), kWsOverlappedWindow);
    EXPECT_EQ(exStyleOf(window) & (kWsExAppWindow | kWsExToolWindow | kWsExNoActivate | kWsExTopmost), kWsExAppWindow);
    EXPECT_FALSE(hasRegion(window));
    EXPECT_EQ(rectOf(window), bounds);
  }

  NativeWin32Api api;
  ManualTimerSource timers;
  std::vector<MonitorInfo> monitors;
  MonitorInfo home;
  Handle window = 0;
};

// One window passes through the modes in turn, so each step also proves that the mode before it
// left nothing behind: no region, extended style, timer or dim window.
TEST_F(WindowModesUnderWine, AppPillBreakAndBackToApp) {
  WindowShapes shapes(api, timers);
  shapes.attach(window);
  ASSERT_TRUE(shapes.startApp());
  expectAppShape(centeredBounds(home.work, home.scale));
  EXPECT_TRUE(IsWindowVisible(hwnd(window)));
  // The user moves the window; leaving app mode keeps where it was.
  const IntRect moved{300, 200, 780, 960};
  // SWP_NOZORDER makes Windows ignore the null insert-after handle, so only position and size
  // change.
  ASSERT_TRUE(SetWindowPos(hwnd(window), nullptr, moved.left, moved.top, moved.width(), moved.height(),
                           SWP_NOZORDER | SWP_NOACTIVATE));

  shapes.apply(WindowMode::pill, false);
  EXPECT_EQ(shapes.savedAppBounds(), moved);
  EXPECT_EQ(styleOf(window) & (kWsPopup | kWsCaption | kWsMinimize | kWsMaximize), kWsPopup);
  EXPECT_EQ(exStyleOf(window) & (kWsExAppWindow | kWsExToolWindow | kWsExNoActivate | kWsExTopmost),
            kWsExToolWindow | kWsExNoActivate | kWsExTopmost);
  const IntRect pill = pillBounds(home.work, home.scale);
  EXPECT_EQ(rectOf(window), pill);
  EXPECT_TRUE(IsWindowVisible(hwnd(window)));
  // The copied region uses window coordinates: (0, 0) is the corner cut away by the rounding, and
  // the second point lies in the middle, two pixels above the bottom edge.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(hwnd(window), region), ERROR);  // the pill with its shadow strip
  EXPECT_FALSE(PtInRegion(region, 0, 0));                // a rounded corner
  EXPECT_TRUE(PtInRegion(region, pill.width() / 2, pill.height() - 2));
  DeleteObject(region);
  EXPECT_FALSE(shapes.topmostTimerRunning());

  shapes.apply(WindowMode::breakOverlay, false);
  // A break covers the full monitor rectangle, taskbar included, where the app and the pill are
  // placed from the work area. The no-activate bit of the pill must be gone as well, so that the
  // break window can take the focus.
  EXPECT_EQ(rectOf(window), home.rect);
  EXPECT_EQ(exStyleOf(window) & (kWsExAppWindow | kWsExToolWindow | kWsExNoActivate | kWsExTopmost),
            kWsExToolWindow | kWsExTopmost);
  EXPECT_FALSE(hasRegion(window));
  EXPECT_TRUE(shapes.topmostTimerRunning());
  // Every other monitor is dimmed, fading in.
  std::vector<IntRect> others;
  // The order matters: dim window i is compared with rectangle i below.
  for (const auto& m : otherMonitors(monitors, home)) others.push_back(m.rect);
  // Elsewhere the number of screens depends on the machine, and with a single one the loops below
  // would check nothing.
  if (testing::runningUnderWine()) {
    ASSERT_EQ(others.size(), 1u) << "the Windows leg gives wine a second screen";
  }
  ASSERT_EQ(shapes.dims().windows().size(), others.size());
  // A copy, because the handles are needed after the dims have been dismissed and the list is
  // empty.
  const std::vector<Handle> dims = shapes.dims().windows();
  for (std::size_t i = 0; i < dims.size(); ++i) {
    EXPECT_TRUE(IsWindow(hwnd(dims[i])));
    EXPECT_TRUE(IsWindowVisible(hwnd(dims[i])));
    EXPECT_EQ(rectOf(dims[i]), others[i]);
    EXPECT_EQ(exStyleOf(dims[i]) & DimWindows::kExStyle, DimWindows::kExStyle);
    EXPECT_EQ(alphaOf(dims[i]), 0);
  }
  timers.advance(200ms);  // the last 16 ms frame so far was at 192 ms
  // The values fit a linear fade to 200 over 400 ms: 200 * 192 / 400 = 96. Frame 25 falls at
  // exactly 400 ms, so the next advance ends the fade.
  for (Handle d : dims) EXPECT_EQ(alphaOf(d), 96);
  timers.advance(200ms);
  for (Handle d : dims) EXPECT_EQ(alphaOf(d), 200);
  EXPECT_FALSE(shapes.dims().fading());

  // Something pushes the break window and the dim windows out of the top band: the next
  // second puts them back.
  SetWindowPos(hwnd(window), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (Handle d : dims) SetWindowPos(hwnd(d), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Without this check the test could pass although the window had never left the topmost band.
  ASSERT_EQ(exStyleOf(window) & kWsExTopmost, 0u);
  timers.advance(1s);
  EXPECT_EQ(exStyleOf(window) & kWsExTopmost, kWsExTopmost);
  for (Handle d : dims) EXPECT_EQ(exStyleOf(d) & kWsExTopmost, kWsExTopmost);
  EXPECT_EQ(rectOf(window), home.rect);

  shapes.apply(WindowMode::app, true);
  expectAppShape(moved);
  EXPECT_TRUE(IsWindowVisible(hwnd(window)));
  EXPECT_FALSE(shapes.topmostTimerRunning());
  EXPECT_TRUE(shapes.dims().windows().empty());
  for (Handle d : dims) EXPECT_FALSE(IsWindow(hwnd(d)));
}

// The minimised state has to survive a trip through the pill, unless the caller asks for
// activation on the way back.
TEST_F(WindowModesUnderWine, AMinimisedAppWindowReturnsMinimised) {
  WindowShapes shapes(api, timers);
  shapes.attach(window);
  shapes.startApp();
  ShowWindow(hwnd(window), SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(IsIconic(hwnd(window)));

  shapes.apply(WindowMode::pill, false);
  EXPECT_FALSE(IsIconic(hwnd(window)));
  EXPECT_TRUE(IsWindowVisible(hwnd(window)));
  EXPECT_EQ(rectOf(window), pillBounds(home.work, home.scale));
  // Windows parks a minimised window far off screen, so its rectangle would be useless as a place
  // to return to.
  EXPECT_FALSE(shapes.savedAppBounds().has_value());  // a minimised rectangle is not kept

  shapes.apply(WindowMode::app, false);
  EXPECT_TRUE(IsIconic(hwnd(window)));
  // The popup style must be taken off even though the window comes back as an icon.
  EXPECT_EQ(styleOf(window) & kWsPopup, 0u);
  // Asked to activate, it comes back normal instead.
  shapes.apply(WindowMode::pill, false);
  shapes.apply(WindowMode::app, true);
  EXPECT_FALSE(IsIconic(hwnd(window)));
  EXPECT_TRUE(IsWindowVisible(hwnd(window)));
}

TEST_F(WindowModesUnderWine, HiddenKeepsTheAppShapeOutOfSightEvenWhenMaximised) {
  WindowShapes shapes(api, timers);
  shapes.attach(window);
  shapes.startApp();
  ShowWindow(hwnd(window), SW_SHOWMAXIMIZED);
  ASSERT_TRUE(IsZoomed(hwnd(window)));

  // Hiding must also undo the maximised state, otherwise the window would keep the maximised size
  // instead of the app bounds checked next.
  shapes.apply(WindowMode::hidden, false);
  EXPECT_FALSE(IsWindowVisible(hwnd(window)));
  EXPECT_FALSE(IsZoomed(hwnd(window)));
  expectAppShape(centeredBounds(home.work, home.scale));  // a maximised rectangle is not kept

  // Starting hidden parks the same way.
  WindowShapes again(api, timers);
  again.attach(window);
  // The window is still hidden from the first part. It is shown again so that startHidden has
  // something to hide.
  ShowWindow(hwnd(window), SW_SHOWNORMAL);
  again.startHidden();
  EXPECT_EQ(again.mode(), WindowMode::hidden);
  EXPECT_FALSE(IsWindowVisible(hwnd(window)));
}

// Both rectangles are given by hand, so two dim windows exist even on a machine with one monitor.
TEST_F(WindowModesUnderWine, DimWindowsNeverTakeTheFocusAndASecondShowReplacesTheFirst) {
  ASSERT_TRUE(SetForegroundWindow(hwnd(window)));
  DimWindows dims(api, timers);
  dims.show({home.rect, IntRect{0, 0, 320, 240}});
  const std::vector<Handle> first = dims.windows();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(GetForegroundWindow(), hwnd(window));
  for (Handle d : first) EXPECT_EQ(exStyleOf(d) & kWsExAppWindow, 0u);  // no taskbar button

  dims.show({home.rect});
  ASSERT_EQ(dims.windows().size(), 1u);
  for (Handle d : first) EXPECT_FALSE(IsWindow(hwnd(d)));
  EXPECT_EQ(GetForegroundWindow(), hwnd(window));
  // One second is well past the fade, so the replacement window must have reached its full alpha
  // of 200.
  timers.advance(1s);
  EXPECT_EQ(alphaOf(dims.windows().front()), 200);
  dims.reassertTopmost();
  EXPECT_EQ(exStyleOf(dims.windows().front()) & kWsExTopmost, kWsExTopmost);
  // dismiss() empties the list, so the handle is taken out beforehand to check that the window is
  // really destroyed.
  const Handle last = dims.windows().front();
  dims.dismiss();
  EXPECT_FALSE(IsWindow(hwnd(last)));
  EXPECT_TRUE(dims.windows().empty());
}

}  // namespace
}  // namespace pelu
