// The direct Win32 binding against the real system libraries (run under wine in CI).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/windows/ffi/native/native_win32_api.h"
#include "platform/windows/ffi/user32_ext.h"

namespace pelu {
namespace {

using namespace win32;

// Drives the Win32 binding and the user32 helpers on top of it against real windows, regions,
// monitors and registry keys, and compares what the system reports with what was asked for. The
// fixture registers two window classes once for the suite; each test then has its own api object
// and its own list of windows, destroyed when it ends. Some states are set or read with raw Win32
// calls, so that the binding is not checked only against itself. The pointer position and the
// registry belong to the session, so changes to them outlast a test unless it undoes them.
constexpr char16_t kTestClass[] = u"PeluPeluNativeTestWindow";

class NativeApi : public ::testing::Test {
 protected:
  // A class registration lasts for the process, so it is done once and not per test.
  // DefWindowProcW serves as the window procedure directly, which spares the tests one of their
  // own. The results are not checked here: a failed registration shows up later as create()
  // returning 0.
  static void SetUpTestSuite() {
    NativeWin32Api api;
    Win32WindowClass wc;
    wc.windowProc = api.getProcAddress(api.getModuleHandle(std::u16string(u"user32.dll")), "DefWindowProcW");
    wc.instance = api.getModuleHandle(std::nullopt);
    wc.background = api.getStockObject(kBlackBrush);
    wc.className = kTestClass;
    api.registerClass(wc);
    // The same settings under the runner's class name let findOwnRunnerWindow be tested without
    // the real application window.
    wc.className = user32::kRunnerWindowClass;
    api.registerClass(wc);
  }

  // Turns a rectangle of edges into a position and a size: {100, 100, 580, 860} becomes x 100, y
  // 100, width 480, height 760. On failure it returns 0 and records nothing, so callers assert on
  // the handle before using it.
  Handle create(const std::u16string& cls, const std::u16string& title, std::uint32_t style, std::uint32_t exStyle,
                IntRect r) {
    Win32CreateWindow args;
    args.className = cls;
    args.title = title;
    args.style = style;
    args.exStyle = exStyle;
    args.x = r.left;
    args.y = r.top;
    args.width = r.width();
    args.height = r.height();
    args.instance = api.getModuleHandle(std::nullopt);
    const Handle h = api.createWindowEx(args);
    if (h != 0) created.push_back(h);
    return h;
  }
  // Runs after a failed ASSERT as well. A runner window left behind would break the test that
  // expects to find none at its start.
  void TearDown() override {
    for (Handle h : created) api.destroyWindow(h);
  }

  NativeWin32Api api;
  std::vector<Handle> created;
};

TEST_F(NativeApi, StylesPlacementAndVisibility) {
  const Handle w = create(kTestClass, u"Native", kWsOverlappedWindow, kWsExAppWindow, {100, 100, 580, 860});
  ASSERT_NE(w, 0);
  // Compared through a mask because the system may add style bits of its own, such as
  // WS_CLIPSIBLINGS.
  EXPECT_EQ(user32::windowStyle(api, w) & kWsOverlappedWindow, kWsOverlappedWindow);

  // A popup style word has its top bit set: read back as the unsigned number.
  user32::setWindowStyle(api, w, kWsPopup);
  // The whole word is replaced, not merged: the masks below include kWsCaption and kWsExAppWindow
  // to prove that the bits from creation are gone.
  user32::setWindowExStyle(api, w, kWsExToolWindow | kWsExNoActivate);
  EXPECT_EQ(user32::windowStyle(api, w) & (kWsPopup | kWsCaption), kWsPopup);
  EXPECT_EQ(user32::windowExStyle(api, w) & (kWsExToolWindow | kWsExNoActivate | kWsExAppWindow),
            kWsExToolWindow | kWsExNoActivate);

  const IntRect pill{1576, 952, 1896, 1020};
  // The window was created without a visible style, so kSwpShowWindow is what makes it visible
  // here. kSwpFrameChanged makes the system apply the style words just written.
  EXPECT_TRUE(user32::setWindowBounds(api, w, kHwndTopmost, pill, kSwpShowWindow | kSwpFrameChanged | kSwpNoActivate));
  EXPECT_EQ(user32::windowRect(api, w), pill);
  EXPECT_TRUE(api.isWindowVisible(w));
  // Never written by setWindowExStyle above: the system sets this bit itself when the window is
  // placed behind kHwndTopmost.
  EXPECT_TRUE(user32::windowExStyle(api, w) & kWsExTopmost);

  api.showWindow(w, kSwHide);
  EXPECT_FALSE(api.isWindowVisible(w));
  // Handle 0 gives an empty optional or an empty string, so callers need no check of their own.
  EXPECT_FALSE(user32::windowRect(api, 0).has_value());
  EXPECT_EQ(user32::windowClassName(api, w), kTestClass);
  EXPECT_EQ(user32::windowClassName(api, 0), u"");
  EXPECT_EQ(user32::windowProcessId(api, w), api.getCurrentProcessId());
}

TEST_F(NativeApi, Regions) {
  const Handle w = create(kTestClass, u"Region", kWsPopup, kWsExToolWindow, {0, 0, 320, 68});
  ASSERT_NE(w, 0);
  user32::setStickerPillRegion(api, w, 320, 68, 4);
  // GetWindowRgn copies into a region that must already exist, hence the empty one. It stays the
  // test's to delete, and it serves all three queries; a result of ERROR means that the window has
  // no region.
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(reinterpret_cast<HWND>(w), probe), ERROR);
  RECT box{};
  GetRgnBox(probe, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 320);
  EXPECT_EQ(box.bottom, 68);  // the pill plus the 4-pixel shadow strip
  // A corner is cut off, the middle of the bottom strip kept.
  EXPECT_FALSE(PtInRegion(probe, 0, 0));
  // The pill is 64 high (68 - 4), so row 66 lies below it and can only belong to the shadow strip.
  EXPECT_TRUE(PtInRegion(probe, 160, 66));

  user32::setStickerPillRegion(api, w, 320, 4, 4);  // no pill left: the region is removed
  EXPECT_EQ(GetWindowRgn(reinterpret_cast<HWND>(w), probe), ERROR);
  // Starts from a window whose region was just removed, so a region found now must come from this
  // call.
  user32::setStadiumRegion(api, w, 320, 64);
  EXPECT_NE(GetWindowRgn(reinterpret_cast<HWND>(w), probe), ERROR);
  DeleteObject(probe);
}

TEST_F(NativeApi, MonitorsAndPointer) {
  const auto monitors = user32::enumMonitors(api);
  ASSERT_FALSE(monitors.empty());
  for (const auto& m : monitors) {
    EXPECT_FALSE(m.rect.isEmpty()) << m.toString();
    EXPECT_GT(m.scale, 0.0);
  }
  EXPECT_TRUE(monitorAt(monitors).has_value());
  EXPECT_FALSE(user32::monitorInfo(api, 0).has_value());

  // Moved with the raw call, so the reading is checked against a position the binding did not set.
  SetCursorPos(50, 60);
  const auto pos = user32::cursorPos(api);
  ASSERT_TRUE(pos.has_value());
  EXPECT_EQ(*pos, (Win32Point{50, 60}));
  const auto under = user32::cursorMonitor(api);
  ASSERT_TRUE(under.has_value());
  // The left edge belongs to a monitor and the right edge does not, hence LE and then GT.
  EXPECT_LE(under->rect.left, 50);
  EXPECT_GT(under->rect.right, 50);

  const Handle w = create(kTestClass, u"Monitor", kWsPopup, 0, {10, 10, 110, 110});
  ASSERT_TRUE(user32::windowMonitor(api, w).has_value());
  EXPECT_FALSE(user32::windowMonitor(api, 0).has_value());
}

TEST_F(NativeApi, OwnRunnerWindowAndForeground) {
  // Must come before create(): the class is registered by now, but no window of it exists yet.
  EXPECT_EQ(user32::findOwnRunnerWindow(api), 0);
  const Handle main =
      create(user32::kRunnerWindowClass, u"Pelu Pelu", kWsOverlappedWindow, kWsExAppWindow, {100, 100, 580, 860});
  ASSERT_NE(main, 0);
  EXPECT_EQ(user32::findOwnRunnerWindow(api), main);

  api.showWindow(main, kSwShowNormal);
  // Asserted, since the readings below describe whichever window is in front.
  ASSERT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(main)));
  ASSERT_EQ(api.getForegroundWindow(), main);
  const auto info = user32::foregroundInfo(api);
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->ownProcess);
  EXPECT_TRUE(info->captioned);
  EXPECT_TRUE(info->visible);
  EXPECT_EQ(info->windowRect, (IntRect{100, 100, 580, 860}));
  EXPECT_FALSE(isForegroundFullscreen(info));  // our own window never counts

  // A borderless window covering its monitor, in front.
  const auto monitor = user32::cursorMonitor(api);
  ASSERT_TRUE(monitor.has_value());
  // No caption and exactly the monitor's rectangle, so apart from its owner this window meets the
  // full-screen test.
  const Handle cover = create(kTestClass, u"Cover", kWsPopup, 0, monitor->rect);
  api.showWindow(cover, kSwShowNormal);
  ASSERT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(cover)));
  const auto front = user32::foregroundInfo(api);
  ASSERT_TRUE(front.has_value());
  EXPECT_FALSE(front->captioned);
  EXPECT_EQ(front->windowRect, monitor->rect);
  EXPECT_EQ(front->monitorRect, monitor->rect);
  EXPECT_FALSE(isForegroundFullscreen(front));  // still this process's
  // A copy of the real reading with only the owner changed stands for another program's window. It
  // shows that ownership alone kept the answer false above.
  ForegroundInfo elsewhere = *front;
  elsewhere.ownProcess = false;
  EXPECT_TRUE(isForegroundFullscreen(elsewhere));

  // Minimised and maximised, as the system reports them.
  api.showWindow(main, kSwShowMinNoActive);
  EXPECT_TRUE(api.isIconic(main));
  EXPECT_FALSE(api.isZoomed(main));
  // Goes from minimised straight to maximised; the two states exclude each other, so both flags
  // must flip.
  api.showWindow(main, kSwShowMaximized);
  EXPECT_FALSE(api.isIconic(main));
  EXPECT_TRUE(api.isZoomed(main));
}

TEST_F(NativeApi, DimWindowClassAndLayeredWindow) {
  const Handle user32Module = api.getModuleHandle(std::u16string(u"user32.dll"));
  ASSERT_NE(user32Module, 0);
  const std::intptr_t proc = api.getProcAddress(user32Module, "DefWindowProcW");
  ASSERT_NE(proc, 0);
  Win32WindowClass wc;
  wc.windowProc = proc;
  wc.instance = api.getModuleHandle(std::nullopt);
  wc.background = api.getStockObject(kBlackBrush);
  wc.className = u"PeluPeluNativeTestLayered";  // a class of this test alone
  // The first answer depends on a name nobody else registers: with one from SetUpTestSuite it
  // would already be alreadyExists. The repeat must be told apart from a failure.
  EXPECT_EQ(api.registerClass(wc), ClassRegistration::registered);
  EXPECT_EQ(api.registerClass(wc), ClassRegistration::alreadyExists);

  const Handle dim = create(wc.className, u"Pelu Pelu dim", kWsPopup, 0x08080088u, {0, 0, 640, 480});
  ASSERT_NE(dim, 0);
  // Works only on a layered window, which the extended style passed to create() provides. Alpha 0
  // is set before the window is first shown, so it appears fully transparent and is raised to 200
  // of 255 only afterwards.
  EXPECT_TRUE(api.setLayeredWindowAttributes(dim, 0, 0, kLwaAlpha));
  api.showWindow(dim, kSwShowNoActivate);
  EXPECT_TRUE(api.setWindowPos(dim, kHwndTopmost, 0, 0, 640, 480, kSwpShowWindow | kSwpNoActivate));
  EXPECT_TRUE(api.setLayeredWindowAttributes(dim, 0, 200, kLwaAlpha));
  EXPECT_EQ(api.findWindow(wc.className, std::u16string(u"Pelu Pelu dim")), dim);
  // DWM attributes: whatever the system answers, the writes never fail the caller.
  user32::setCornerPreference(api, dim, kDwmCornerDoNotRound);
  user32::setTitleBarColors(api, dim, 0xFF231A15, 0xFFF7D163, false, 0xFF4E3F2E);
  EXPECT_FALSE(user32::isCloaked(api, dim));
}

TEST_F(NativeApi, Registry) {
  const std::u16string path = u"Software\\PeluPeluNativeTest";
  HKEY created = nullptr;
  // Made with the raw call because regOpenKey does not create: a missing path gives an error
  // status, as checked near the end. An existing key is simply opened, so leftovers of an aborted
  // run do no harm.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t*>(path.c_str()), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &created, nullptr),
            ERROR_SUCCESS);
  HKEY child = nullptr;
  RegCreateKeyExW(created, L"NonPackaged", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr);
  RegCloseKey(child);
  RegCloseKey(created);

  const auto key = api.regOpenKey(kHkeyCurrentUser, path, kKeyRead | kKeyWrite);
  ASSERT_EQ(key.status, kErrorSuccess);
  const std::u16string text = u"\"C:\\Pelu Pelu\\pelu.exe\" --hidden";
  Win32RegistryValue sz{kRegSz, {}};
  // A REG_SZ value holds UTF-16 bytes, low byte first, with the terminator: the opening quote,
  // 0x0022, becomes 0x22, 0x00. The binding passes raw bytes, so the test has to encode them.
  for (char16_t c : text + u'\0') {
    sz.data.push_back(static_cast<std::uint8_t>(c & 0xFF));
    sz.data.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  EXPECT_EQ(api.regSetValue(key.key, u"Pelu Pelu", sz), kErrorSuccess);
  EXPECT_EQ(api.regQueryValue(key.key, u"Pelu Pelu"), sz);
  const Win32RegistryValue approved{kRegBinary, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(api.regSetValue(key.key, u"Approved", approved), kErrorSuccess);
  EXPECT_EQ(api.regQueryValue(key.key, u"Approved"), approved);
  // Eight different bytes, so a swapped or shortened copy would show.
  const Win32RegistryValue qword{kRegQword, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(api.regSetValue(key.key, u"LastUsedTimeStop", qword), kErrorSuccess);
  EXPECT_EQ(api.regQueryValue(key.key, u"LastUsedTimeStop"), qword);
  // Three values exist in the key by now, yet only the subkey is listed.
  EXPECT_EQ(api.regEnumKeyNames(key.key), (std::vector<std::u16string>{u"NonPackaged"}));
  EXPECT_EQ(api.regDeleteValue(key.key, u"Pelu Pelu"), kErrorSuccess);
  EXPECT_FALSE(api.regQueryValue(key.key, u"Pelu Pelu").has_value());
  // Deleting a missing value is reported as an error, not taken for success.
  EXPECT_NE(api.regDeleteValue(key.key, u"Pelu Pelu"), kErrorSuccess);
  EXPECT_EQ(api.regCloseKey(key.key), kErrorSuccess);

  EXPECT_NE(api.regOpenKey(kHkeyCurrentUser, u"Software\\PeluPeluNativeTest\\Missing", kKeyRead).status, kErrorSuccess);
  RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t*>(path.c_str()));
}

TEST_F(NativeApi, ActivityShellAndPower) {
  const std::uint32_t a = api.getTickCount();
  Sleep(20);
  const std::uint32_t b = api.getTickCount();
  // The tick count advances in steps of roughly 10 to 16 ms, so a sleep of 20 ms is only required
  // to show as 10.
  EXPECT_GE(idleFromTicks(b, a).count(), 10);
  const auto last = api.lastInputTick();
  ASSERT_TRUE(last.has_value());
  // The limit, about 24.8 days in milliseconds, tells a plausible idle time from an unsigned
  // difference that has wrapped around.
  EXPECT_LT(idleFromTicks(b, *last).count(), 0x7FFFFFFF);
  // Functions looked up at run time: asked twice (looked up once), answered both times.
  for (int i = 0; i < 2; ++i) {
    const auto quns = api.queryUserNotificationState();
    ASSERT_TRUE(quns.has_value());
    EXPECT_GE(*quns, 1);  // QUNS_NOT_PRESENT … QUNS_APP
    EXPECT_LE(*quns, 7);
    const auto execution = api.querySystemExecutionState();
    ASSERT_TRUE(execution.has_value());
    // Only execution-state bits (system, display, user present, away mode, continuous).
    EXPECT_EQ(*execution & ~0x80000047u, 0u) << *execution;
  }
}

}  // namespace
}  // namespace pelu
