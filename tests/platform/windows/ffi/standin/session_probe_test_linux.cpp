#include "platform/windows/ffi/session_probe.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>

#include "platform/windows/ffi/standin/qt_win32_api.h"
#include "testing/helper_process.h"

// X11 last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

namespace pelu {
namespace {

// Real idleness on the test's X server: time without input grows, and a synthetic pointer
// move resets it. Past the first second the probe answers from the server's idle alarms and
// its last exact reading, so a stretch of that length comes first.
TEST(X11SessionProbeTest, IdleGrowsAndAPointerMoveResetsIt) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr) << "needs an X server";
  auto move = [d](int x) {
    XTestFakeMotionEvent(d, -1, x, 300, CurrentTime);
    XSync(d, False);
  };
  // Other tests may move the pointer on the same server meanwhile: wait until a quiet
  // stretch of 1.5 s has been seen (input from others only makes idle times shorter).
  move(100);
  std::uint32_t longest = 0;
  for (int i = 0; i < 40 && longest < 1500; ++i) {
    QThread::msleep(250);
    const auto idle = x11session::idleMillis();
    ASSERT_TRUE(idle.has_value());
    longest = std::max(longest, *idle);
  }
  EXPECT_GE(longest, 1500u);

  // Carried forward, idle time keeps pace with the clock.
  QElapsedTimer slept;
  const auto before = x11session::idleMillis();
  slept.start();
  QThread::msleep(400);
  const auto later = x11session::idleMillis();
  const auto elapsed = static_cast<double>(slept.elapsed());
  ASSERT_TRUE(before.has_value() && later.has_value());
  if (*later > *before) {
    EXPECT_NEAR(static_cast<double>(*later - *before), elapsed, 40.0);
  }

  move(140);
  EXPECT_TRUE(QTest::qWaitFor([] { return x11session::idleMillis().value_or(UINT32_MAX) < 200u; }, 1000));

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

// The probe keeps its reading of the active window until the window manager reports a change;
// a stand-in window manager on a private X server (so other tests' server is left alone)
// changes the active window, its state and its geometry.
TEST(X11SessionProbeTest, ActiveWindowFollowsTheWindowManager) {
  QProcess child;
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start("xvfb-run", {"-a", "-s", "-screen 0 1280x800x24 -nolisten tcp",
                           testing::helperProgram("pelu-test-active-window-probe")});
  ASSERT_TRUE(child.waitForStarted(10000)) << "xvfb-run is not available";
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString out = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("active-window-child-ok")) << out.toStdString();
}

}  // namespace
}  // namespace pelu
