#include "platform/windows/ffi/session_probe.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>

#include "platform/windows/ffi/qt_win32_api.h"

// X11 last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace pelu {
namespace {

// Real idleness on the test's X server: time without input grows, and a synthetic pointer
// move resets it.
TEST(X11SessionProbeTest, IdleGrowsAndAPointerMoveResetsIt) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr) << "needs an X server";
  auto move = [d](int x) {
    XTestFakeMotionEvent(d, -1, x, 300, CurrentTime);
    XSync(d, False);
  };
  // Other tests may move the pointer on the same server meanwhile: wait until a quiet
  // stretch of 300 ms has been seen (input from others only makes idle times shorter).
  move(100);
  std::uint32_t longest = 0;
  for (int i = 0; i < 20 && longest < 300; ++i) {
    QThread::msleep(400);
    const auto idle = x11session::idleMillis();
    ASSERT_TRUE(idle.has_value());
    longest = std::max(longest, *idle);
  }
  EXPECT_GE(longest, 300u);

  move(140);
  const auto after = x11session::idleMillis();
  ASSERT_TRUE(after.has_value());
  EXPECT_LT(*after, 200u);

  // The stand-in's last-input tick is the tick count minus that idle time.
  QtWin32Api api;
  const std::uint32_t now = api.getTickCount();
  const auto last = api.lastInputTick();
  const auto idle = x11session::idleMillis();
  ASSERT_TRUE(last.has_value() && idle.has_value());
  EXPECT_LE(static_cast<std::int64_t>(now - *last) - static_cast<std::int64_t>(*idle), 50);
  EXPECT_GE(static_cast<std::int64_t>(now - *last) - static_cast<std::int64_t>(*idle), -50);
  XCloseDisplay(d);
}

TEST(X11SessionProbeTest, WithoutAWindowManagerThereIsNoForegroundWindow) {
  // A bare Xvfb has no window manager, so no _NET_ACTIVE_WINDOW: nothing is full screen, the
  // screen saver is off, and the session accepts notifications.
  EXPECT_EQ(x11session::activeWindowInfo(), std::nullopt);
  EXPECT_EQ(x11session::notificationState(), std::optional<std::int32_t>(5));
  QtWin32Api api;
  EXPECT_EQ(api.queryUserNotificationState(), std::optional<std::int32_t>(5));
  EXPECT_EQ(api.querySystemExecutionState(), std::nullopt);  // display-required: no equivalent
}

}  // namespace
}  // namespace pelu
