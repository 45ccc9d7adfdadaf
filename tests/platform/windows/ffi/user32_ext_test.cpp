/*
 * Runs the user32 helper functions against a fake Win32 layer that writes native calls to a log as
 * text, so a test can check a helper's answer and the order of the calls behind it. The fixture
 * supplies one window of 320 by 68; tests change its fields, add windows and monitors, or make a
 * named call fail or throw. Region tests compare a filtered log and then count the regions still
 * alive, which ties the call order to ownership. Handles in the expected texts come from the
 * fake's own numbering, so an extra window or region made earlier in a test would shift them.
 */
#include "platform/windows/ffi/user32_ext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/fakes/fake_win32_api.h"

namespace pelu {
namespace {

using ::testing::ElementsAre;

// Log filter for region tests: creating, joining, deleting and handing over stay in, so the
// compared lists don't depend on other calls a helper may make.
const std::set<std::string> kRegionCalls = {"CreateRoundRectRgn", "CombineRgn", "DeleteObject", "SetWindowRgn"};

class User32ExtTest : public ::testing::Test {
 protected:
  FakeWin32Api api;
  // Built with api, so it must stay declared after it. Its handle is the 256 in the expected log
  // texts.
  win32::Handle w = api.addWindow(fakeWindow(u"Cls", u"T", 0, 0, {0, 0, 320, 68}));
};

TEST_F(User32ExtTest, StyleWordsAreUnsigned32Bit) {
  api.windows[w].style = 0x96CF0000u;  // popup bit set: the raw read is sign-extended
  // Bit 31 of 0x96CF0000 is set, so the pointer-sized read is negative. The helper has to cut it
  // back to 32 bits to give the same number again.
  EXPECT_LT(api.getWindowLongPtr(w, win32::kGwlStyle), 0);
  EXPECT_EQ(user32::windowStyle(api, w), 0x96CF0000u);
  // The setter answers the style it replaced, also as an unsigned word.
  EXPECT_EQ(user32::setWindowStyle(api, w, 0x80000000u), 0x96CF0000u);
  // Written as the unsigned number, not sign-extended.
  EXPECT_EQ(api.log().back(), "SetWindowLongPtrW(256, -16, 0x80000000)");
  user32::setWindowExStyle(api, w, 0x08000080u);
  EXPECT_EQ(user32::windowExStyle(api, w), 0x08000080u);
}

TEST_F(User32ExtTest, StickerPillRegionJoinsPillAndShadow) {
  // The pill is 68 - 4 = 64 high. Its right and bottom are passed as 321 and 65, one more than its
  // size, and corner ellipses of 64 make both ends half circles. The shadow is the same shape
  // moved down by 4, from 4 to 69. CombineRgn mode 2 is a union, written back into the first
  // region, so the second can be deleted before the window gets the first.
  user32::setStickerPillRegion(api, w, 320, 68, 4);
  EXPECT_THAT(api.log(kRegionCalls),
              ElementsAre("CreateRoundRectRgn(0, 0, 321, 65, 64, 64)", "CreateRoundRectRgn(0, 4, 321, 69, 64, 64)",
                          "CombineRgn(36864, 36864, 36865, 2)", "DeleteObject(36865)", "SetWindowRgn(256, 36864, 1)"));
  // The fake keeps a joined region as its parts, here pill and shadow.
  EXPECT_EQ(api.window(w).region.size(), 2u);
  EXPECT_EQ(api.liveRegions(), 0);  // the window owns the joined region, the other is deleted
}

TEST_F(User32ExtTest, StickerPillRegionEdgeCases) {
  // No shadow: the stadium of the full height.
  user32::setStickerPillRegion(api, w, 320, 64, 0);
  // Without a shadow the pill takes the full height of 64, so one region is enough and nothing is
  // joined or deleted.
  EXPECT_THAT(api.log(kRegionCalls),
              ElementsAre("CreateRoundRectRgn(0, 0, 321, 65, 64, 64)", "SetWindowRgn(256, 36864, 1)"));
  // Height not above the shadow, or no width: the region is removed.
  for (auto [width, height] : {std::pair{320, 4}, std::pair{320, 2}, std::pair{0, 68}}) {
    // Cleared for each size, so that the single expected call stands alone. At 320x4 the pill
    // height would be 4 - 4 = 0, which already counts as no pill.
    api.clearLog();
    user32::setStickerPillRegion(api, w, width, height, 4);
    // Region 0 takes the window's shape away, so an earlier pill can't go on clipping it.
    EXPECT_THAT(api.log(kRegionCalls), ElementsAre("SetWindowRgn(256, 0, 1)")) << width << "x" << height;
  }
  // Window 0: nothing at all.
  api.clearLog();
  user32::setStickerPillRegion(api, 0, 320, 68, 4);
  user32::setStadiumRegion(api, 0, 320, 64);
  // The unfiltered log is checked here: neither function may make a call of any kind for window 0.
  EXPECT_TRUE(api.log().empty());
}

TEST_F(User32ExtTest, StickerPillRegionFallsBackToStadium) {
  // The second region cannot be made: the first is deleted, the stadium of the pill's height set.
  api.fail("CreateRoundRectRgn", 1, 1);
  // One creation succeeds and the next fails, so just 36864 has to be deleted. The stadium gets
  // 36865, as the failed creation used up no number.
  user32::setStickerPillRegion(api, w, 320, 68, 4);
  EXPECT_THAT(
      api.log(kRegionCalls),
      ElementsAre("CreateRoundRectRgn(0, 0, 321, 65, 64, 64)", "CreateRoundRectRgn(0, 4, 321, 69, 64, 64)",
                  "DeleteObject(36864)", "CreateRoundRectRgn(0, 0, 321, 65, 64, 64)", "SetWindowRgn(256, 36865, 1)"));
  EXPECT_EQ(api.liveRegions(), 0);

  // The join fails: both are deleted, then the stadium.
  FakeWin32Api failing;
  // A new fake starts with an empty log and its own numbering, so window 256 and region 36864
  // appear again.
  const auto fw = failing.addWindow(FakeWindow{});
  failing.fail("CombineRgn");
  user32::setStickerPillRegion(failing, fw, 320, 68, 4);
  // Both regions exist when the join fails, so both are deleted before the stadium is made as the
  // third region, 36866.
  EXPECT_THAT(failing.log(kRegionCalls),
              ElementsAre("CreateRoundRectRgn(0, 0, 321, 65, 64, 64)", "CreateRoundRectRgn(0, 4, 321, 69, 64, 64)",
                          "CombineRgn(36864, 36864, 36865, 2)", "DeleteObject(36865)", "DeleteObject(36864)",
                          "CreateRoundRectRgn(0, 0, 321, 65, 64, 64)", "SetWindowRgn(256, 36866, 1)"));
  EXPECT_EQ(failing.liveRegions(), 0);

  FakeWin32Api secondFails;
  const auto sw = secondFails.addWindow(FakeWindow{});
  secondFails.fail("SetWindowRgn", 1);
  // Windows takes over a region only when SetWindowRgn succeeds. After the refusal 36864 still
  // belongs to the helper, and its deletion must be the last call: no stadium is tried afterwards.
  user32::setStickerPillRegion(secondFails, sw, 320, 68, 4);
  // SetWindowRgn refused the region: it is deleted, not leaked.
  EXPECT_EQ(secondFails.log(kRegionCalls).back(), "DeleteObject(36864)");
  EXPECT_EQ(secondFails.liveRegions(), 0);
}

TEST_F(User32ExtTest, RegionIsReleasedWhenACallThrows) {
  api.throwOn("CombineRgn");
  // The exception reaches the caller, but pill and shadow already exist when the join throws. They
  // must be freed on the way out, since nobody else holds their handles.
  EXPECT_THROW(user32::setStickerPillRegion(api, w, 320, 68, 4), FakeWin32Error);
  EXPECT_EQ(api.liveRegions(), 0);
}

TEST_F(User32ExtTest, DwmWritesIgnoreFailuresAndTitleBarOrder) {
  // The colours go in as border, caption, dark flag, text, but are written as dark mode (20),
  // caption (35), text (36) and border (34). Red and blue change places on the way: caption
  // 0xFFF7D163 is written as 0x63d1f7.
  user32::setTitleBarColors(api, w, 0xFF231A15, 0xFFF7D163, false, 0xFF4E3F2E);
  EXPECT_THAT(api.log({"DwmSetWindowAttribute"}),
              ElementsAre("DwmSetWindowAttribute(256, 20, 0x0)", "DwmSetWindowAttribute(256, 35, 0x63d1f7)",
                          "DwmSetWindowAttribute(256, 36, 0x2e3f4e)", "DwmSetWindowAttribute(256, 34, 0x151a23)"));
  api.throwOn("DwmSetWindowAttribute");
  // A throwing call and, further down, one that reports failure both end as false, so callers
  // needn't catch anything for an attribute that can't be set.
  EXPECT_FALSE(user32::setDwmUint32(api, w, 33, 1));
  EXPECT_NO_THROW(user32::setCornerPreference(api, w, 1));
  api.clearFailures();
  api.fail("DwmSetWindowAttribute");
  EXPECT_FALSE(user32::setDwmUint32(api, w, 33, 1));
  api.clearFailures();
  EXPECT_TRUE(user32::setDwmUint32(api, w, 33, 1));
  api.clearLog();
  user32::setBorderColorNone(api, 0);
  user32::setTitleBarColors(api, 0, 1, 2, true, 3);
  EXPECT_TRUE(api.log().empty());
  // The alpha byte 0x80 is dropped, and 11 22 33 turns into 33 22 11.
  EXPECT_EQ(user32::colorRef(0x80112233u), 0x00332211u);
}

TEST_F(User32ExtTest, MonitorsAndScale) {
  // 120 dpi over the standard 96 gives the scale 1.25 expected below. The third monitor has no dpi
  // to report and falls back to 1.0, like the one that reports 0.
  api.addMonitor({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true, 120);
  api.addMonitor({1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}, false, 0);  // reports 0: scale 1.0
  api.addMonitor({-1920, 0, 0, 1080}, {-1920, 0, 0, 1080}, false, std::nullopt);
  const auto all = user32::enumMonitors(api);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], (MonitorInfo{0x6000, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.25, true}));
  EXPECT_EQ(all[1].scale, 1.0);
  EXPECT_EQ(all[2].scale, 1.0);
  api.throwOn("GetDpiForMonitor");
  EXPECT_EQ(user32::monitorScale(api, 0x6000), 1.0);
  api.clearFailures();
  // A monitor whose information cannot be read is left out.
  api.fail("GetMonitorInfoW", 1);
  EXPECT_EQ(user32::enumMonitors(api).size(), 2u);

  api.cursor = Win32Point{2500, 10};
  // x = 2500 lies between 1920 and 3840, so the second monitor is found.
  EXPECT_EQ(user32::cursorMonitor(api)->handle, 0x6010);
  api.cursor.reset();  // unknown pointer: the monitor nearest to (0, 0)
  EXPECT_EQ(user32::cursorMonitor(api)->handle, 0x6000);
  EXPECT_FALSE(user32::windowMonitor(api, 0).has_value());
  EXPECT_FALSE(user32::windowRect(api, 0).has_value());
  EXPECT_EQ(user32::windowRect(api, w), (IntRect{0, 0, 320, 68}));
}

TEST_F(User32ExtTest, ClassNameProcessAndCloak) {
  EXPECT_EQ(user32::windowClassName(api, 0), u"");
  EXPECT_EQ(user32::windowClassName(api, w), u"Cls");
  api.fail("GetClassNameW");
  // A failed call gives the same empty name as window 0, so callers can't tell the two apart.
  EXPECT_EQ(user32::windowClassName(api, w), u"");
  EXPECT_EQ(user32::windowProcessId(api, 0), 0u);
  EXPECT_EQ(user32::windowProcessId(api, w), 4242u);
  EXPECT_FALSE(user32::isCloaked(api, w));
  // Windows reports the cloak as bits that name its cause, so 2 has to count as well as 1.
  api.windows[w].dwm[win32::kDwmaCloaked] = 2;
  EXPECT_TRUE(user32::isCloaked(api, w));
  api.throwOn("DwmGetWindowAttribute");
  // The attribute still holds 2, but a read that throws counts as not cloaked.
  EXPECT_FALSE(user32::isCloaked(api, w));
  EXPECT_FALSE(user32::isCloaked(api, 0));
}

TEST_F(User32ExtTest, ForegroundInfo) {
  api.addMonitor({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true);
  EXPECT_FALSE(user32::foregroundInfo(api).has_value());  // no foreground window
  const auto game = api.addWindow(fakeWindow(u"GameWindow", u"Game", 0x94000000u, 0, {0, 0, 1920, 1080}, true));
  // Windows in the fake belong to the running process unless changed, so 99 makes the game a
  // foreign one.
  api.windows[game].processId = 99;
  api.foreground = game;
  auto info = user32::foregroundInfo(api);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->windowRect, (IntRect{0, 0, 1920, 1080}));
  EXPECT_EQ(info->monitorRect, (IntRect{0, 0, 1920, 1080}));
  EXPECT_EQ(info->className, u"GameWindow");
  EXPECT_FALSE(info->ownProcess);
  EXPECT_FALSE(info->captioned);
  EXPECT_TRUE(isForegroundFullscreen(info));

  // The rectangle still covers the whole monitor, so the caption and the maximised state alone
  // turn the fullscreen answer to false.
  api.windows[game].style = 0x15CF0000u;  // captioned and maximised
  api.windows[game].zoomed = true;
  info = user32::foregroundInfo(api);
  EXPECT_TRUE(info->captioned);
  EXPECT_FALSE(isForegroundFullscreen(info));

  api.shellWindow = game;
  EXPECT_TRUE(user32::foregroundInfo(api)->isShell);
  api.fail("GetWindowRect");
  // Without a rectangle there is no partly filled answer: the whole result is empty.
  EXPECT_FALSE(user32::foregroundInfo(api).has_value());
}

TEST_F(User32ExtTest, FindOwnRunnerWindowNeverTakesAnotherProcesssWindow) {
  FakeWin32Api fake;
  const auto foreign = fake.addWindow(fakeWindow(u"PeluPeluHostWindow", u"Pelu Pelu"));
  fake.windows[foreign].processId = 7;
  // Class and title both match, but process 7 isn't ours, so the hits of both searches are turned
  // down.
  EXPECT_EQ(user32::findOwnRunnerWindow(fake), 0);
  EXPECT_THAT(fake.log({"FindWindowW"}), ElementsAre("FindWindowW(\"PeluPeluHostWindow\", \"Pelu Pelu\")",
                                                     "FindWindowW(\"PeluPeluHostWindow\", null)"));
  fake.windows.clear();
  const auto untitled = fake.addWindow(fakeWindow(u"PeluPeluHostWindow", u""));
  EXPECT_EQ(user32::findOwnRunnerWindow(fake), untitled);
  const auto titled = fake.addWindow(fakeWindow(u"PeluPeluHostWindow", u"Pelu Pelu"));
  // The untitled window was added first, yet the titled one wins, because the search with the
  // title runs before the one by class alone.
  EXPECT_EQ(user32::findOwnRunnerWindow(fake), titled);
}

}  // namespace
}  // namespace pelu
