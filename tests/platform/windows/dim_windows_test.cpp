/*
 * Runs DimWindows against a recorded Win32 API and a hand-driven timer, so calls and fade steps
 * can be checked exactly. Tests call show(), advance the timers where the fade matters, then
 * compare the call log, the window handles and the running timers. The fake hands out handles from
 * 256 upwards, so that number is the first window created in a test. Clearing the log between
 * steps limits an expectation to the calls that follow.
 */
#include "platform/windows/dim_windows.h"
#include "testing/manual_timer_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/fakes/fake_win32_api.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DimWindowsTest : public ::testing::Test {
 protected:
  // Class registration is remembered outside the DimWindows object, so it would carry over into
  // the next test and change the number of RegisterClassW calls. Resetting on both sides keeps the
  // tests independent of their order.
  void SetUp() override { DimWindows::resetClassRegistrationForTests(); }
  void TearDown() override { DimWindows::resetClassRegistrationForTests(); }

  FakeWin32Api api;
  ManualTimerSource timers;
  // Declared last, so it is destroyed before the api and timers it was built on.
  DimWindows dims{api, timers};
};

TEST(DimAlpha, FadeCurve) {
  struct Case {
    std::chrono::microseconds t;
    int alpha;
  };
  // Times before the start and past 400 ms are clamped to 0 and 200. Between them the alpha is 200
  // × t / 400 ms: 16 ms gives 8, and 399 ms gives 199.5, which rounds to 200.
  const Case cases[] = {{-5ms, 0},    {0ms, 0}, {16ms, 8},   {200ms, 100}, {399ms, 200},
                        {398ms, 199}, {1us, 0}, {1000us, 1}, {400ms, 200}, {5s, 200}};
  for (const auto& c : cases) EXPECT_EQ(DimWindows::dimAlphaAt(c.t), c.alpha) << c.t.count();
  // 200 × 1 ms / 400 ms = 0.5: halves round away from zero.
  EXPECT_EQ(DimWindows::dimAlphaAt(1000us), 1);
  EXPECT_EQ(DimWindows::dimAlphaAt(999us), 0);
}

TEST_F(DimWindowsTest, ShowCreatesRegistersAndFades) {
  // Rectangles are left, top, right, bottom, while CreateWindowExW takes a width and height: -1280
  // to 0 becomes x -1280, width 1280. Alpha 0 is set before ShowWindow, so a window is fully
  // transparent when it first appears.
  dims.show({{1920, 0, 3840, 1080}, {-1280, 0, 0, 1024}});
  EXPECT_THAT(
      api.log({"RegisterClassW", "CreateWindowExW", "SetLayeredWindowAttributes", "ShowWindow", "SetWindowPos"}),
      ElementsAre("RegisterClassW(0x0, 0x7180, 4194304, 32772, \"PeluPeluDimWindow\")",
                  "CreateWindowExW(0x8080088, \"PeluPeluDimWindow\", \"Pelu Pelu dim\", 0x80000000, 1920, 0, "
                  "1920, 1080, 0, 0, 4194304)",
                  "SetLayeredWindowAttributes(256, 0, 0, 2)", "ShowWindow(256, 4)",
                  "SetWindowPos(256, -1, 1920, 0, 1920, 1080, 0x50)",
                  "CreateWindowExW(0x8080088, \"PeluPeluDimWindow\", \"Pelu Pelu dim\", 0x80000000, -1280, 0, "
                  "1280, 1024, 0, 0, 4194304)",
                  "SetLayeredWindowAttributes(257, 0, 0, 2)", "ShowWindow(257, 4)",
                  "SetWindowPos(257, -1, -1280, 0, 1280, 1024, 0x50)"));
  ASSERT_EQ(dims.windows().size(), 2u);
  EXPECT_TRUE(dims.fading());

  // The fade: each 16 ms tick sets the alpha on every window; it stops once 200 is set.
  api.clearLog();
  timers.advance(16ms);
  EXPECT_THAT(api.log(),
              ElementsAre("SetLayeredWindowAttributes(256, 0, 8, 2)", "SetLayeredWindowAttributes(257, 0, 8, 2)"));
  timers.advance(184ms);  // last tick at 192 ms
  // The clock stands at 200 ms, but the alpha follows the last tick: 200 × 192 / 400 = 96.
  EXPECT_EQ(api.window(256).alpha, 96);
  timers.advance(200ms);
  EXPECT_EQ(api.window(257).alpha, 200);
  EXPECT_FALSE(dims.fading());
  EXPECT_EQ(timers.activeTimers(), 0);
  api.clearLog();
  timers.advance(1s);
  EXPECT_THAT(api.log(), IsEmpty());

  // Never focused, no taskbar buttons.
  const auto ex = api.window(256).exStyle;
  EXPECT_TRUE(ex & win32::kWsExNoActivate);
  EXPECT_TRUE(ex & win32::kWsExToolWindow);
  EXPECT_FALSE(ex & win32::kWsExAppWindow);
}

TEST_F(DimWindowsTest, SecondShowReplacesFirstSetAndClassIsRegisteredOnce) {
  dims.show({{0, 0, 100, 100}});
  dims.show({{200, 0, 300, 100}});
  EXPECT_THAT(api.log({"RegisterClassW", "DestroyWindow"}),
              ElementsAre(::testing::StartsWith("RegisterClassW"), "DestroyWindow(256)"));
  EXPECT_THAT(dims.windows(), ElementsAre(257));
  EXPECT_EQ(api.windows.size(), 1u);
}

TEST_F(DimWindowsTest, EmptyListAndDismissWithNothingShown) {
  dims.dismiss();
  EXPECT_THAT(api.log(), IsEmpty());
  dims.show({{0, 0, 100, 100}});
  api.clearLog();
  // An empty list still replaces the current set, so it acts as a dismissal.
  dims.show({});
  EXPECT_THAT(api.log(), ElementsAre("DestroyWindow(256)"));
  EXPECT_FALSE(dims.fading());
}

TEST_F(DimWindowsTest, UncreatableWindowIsSkipped) {
  // Just one creation fails. It uses up no handle, so the second rectangle gets 256.
  api.fail("CreateWindowExW", 1);
  dims.show({{0, 0, 100, 100}, {100, 0, 200, 100}});
  EXPECT_THAT(dims.windows(), ElementsAre(256));
  api.fail("CreateWindowExW");
  dims.show({{0, 0, 100, 100}});
  EXPECT_THAT(dims.windows(), IsEmpty());
  EXPECT_FALSE(dims.fading());  // nothing created: no fade timer
}

TEST_F(DimWindowsTest, ReassertAndDismiss) {
  dims.show({{0, 0, 100, 100}, {100, 0, 200, 100}});
  api.clearLog();
  dims.reassertTopmost();
  EXPECT_THAT(api.log(),
              ElementsAre("SetWindowPos(256, -1, 0, 0, 0, 0, 0x53)", "SetWindowPos(257, -1, 0, 0, 0, 0, 0x53)"));
  api.clearLog();
  // No time has passed since show(), so the fade is still running and dismiss() has to stop its
  // timer too.
  dims.dismiss();
  EXPECT_THAT(api.log(), ElementsAre("DestroyWindow(256)", "DestroyWindow(257)"));
  EXPECT_FALSE(dims.fading());
  EXPECT_EQ(timers.activeTimers(), 0);
}

TEST_F(DimWindowsTest, FailedRegistrationIsRetriedNextTime) {
  api.fail("RegisterClassW", 1);
  dims.show({{0, 0, 100, 100}});
  EXPECT_THAT(dims.windows(), IsEmpty());
  // One failure does not switch dimming off for the rest of the run.
  dims.show({{0, 0, 100, 100}});
  EXPECT_THAT(dims.windows(), ElementsAre(256));
  EXPECT_EQ(api.log({"RegisterClassW"}).size(), 2u);
}

TEST_F(DimWindowsTest, ClassAlreadyRegisteredCountsAsRegistered) {
  // The class exists before the first show(), whose single RegisterClassW call must count as
  // success and not be repeated.
  api.registeredClasses.insert(u"PeluPeluDimWindow");
  dims.show({{0, 0, 100, 100}});
  EXPECT_THAT(dims.windows(), ElementsAre(256));
  dims.show({{0, 0, 100, 100}});
  EXPECT_EQ(api.log({"RegisterClassW"}).size(), 1u);
}

TEST_F(DimWindowsTest, MissingUser32OrWindowProcedureMeansNoDimming) {
  api.modules.erase(u"user32.dll");
  dims.show({{0, 0, 100, 100}});
  EXPECT_THAT(dims.windows(), IsEmpty());
  api.modules[u"user32.dll"] = 0x7100;
  api.exports.clear();
  dims.show({{0, 0, 100, 100}});
  EXPECT_THAT(dims.windows(), IsEmpty());
  EXPECT_THAT(api.log({"RegisterClassW", "CreateWindowExW"}), IsEmpty());
}

TEST_F(DimWindowsTest, ThrowingCallLeavesNoWindowBehind) {
  // ShowWindow follows creation, so a window already exists when the exception leaves show().
  // After dismiss() it must be gone.
  api.throwOn("ShowWindow", 1);
  EXPECT_THROW(dims.show({{0, 0, 100, 100}}), FakeWin32Error);
  dims.dismiss();
  EXPECT_TRUE(api.windows.empty());
}

}  // namespace
}  // namespace pelu
