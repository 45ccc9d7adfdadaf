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

// Plays the window manager on its own connection: creates windows and publishes the EWMH
// properties the probe reads.
class StandInWindowManager {
 public:
  StandInWindowManager() : d_(XOpenDisplay(nullptr)) {}
  ~StandInWindowManager() {
    if (d_ != nullptr) XCloseDisplay(d_);
  }
  bool ok() const { return d_ != nullptr; }

  Window create(const char* className, int x, int y, int w, int h, long pid) {
    const Window win = XCreateSimpleWindow(d_, DefaultRootWindow(d_), x, y, static_cast<unsigned>(w),
                                           static_cast<unsigned>(h), 0, 0, 0);
    XClassHint hint{const_cast<char*>("app"), const_cast<char*>(className)};
    XSetClassHint(d_, win, &hint);
    setCardinal(win, "_NET_WM_PID", pid);
    XMapWindow(d_, win);
    XSync(d_, False);
    return win;
  }
  void activate(Window win) {
    if (win == None) {
      XDeleteProperty(d_, DefaultRootWindow(d_), atom("_NET_ACTIVE_WINDOW"));
    } else {
      const long value = static_cast<long>(win);
      XChangeProperty(d_, DefaultRootWindow(d_), atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&value), 1);
    }
    XSync(d_, False);
  }
  void setFullscreen(Window win, bool on) {
    const long value = static_cast<long>(atom("_NET_WM_STATE_FULLSCREEN"));
    XChangeProperty(d_, win, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), on ? 1 : 0);
    XSync(d_, False);
  }
  void setTitle(Window win, const char* title) {
    XStoreName(d_, win, title);
    XSync(d_, False);
  }
  void movePointer(int x, int y) {
    XTestFakeMotionEvent(d_, -1, x, y, CurrentTime);
    XSync(d_, False);
  }
  void moveResize(Window win, int x, int y, int w, int h) {
    XMoveResizeWindow(d_, win, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XSync(d_, False);
  }

 private:
  Atom atom(const char* name) { return XInternAtom(d_, name, False); }
  void setCardinal(Window win, const char* name, long value) {
    XChangeProperty(d_, win, atom(name), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
  }
  Display* d_;
};

// Runs in a child process on an X server of its own (see ActiveWindowFollowsTheWindowManager).
TEST(X11SessionProbeTest, ActiveWindowChild) {
  if (qEnvironmentVariableIsEmpty("PELU_PROBE_CHILD")) GTEST_SKIP() << "run by X11SessionProbeTest.ActiveWindowFollowsTheWindowManager";
  StandInWindowManager wm;
  ASSERT_TRUE(wm.ok());
  auto settles = [](const std::function<bool()>& done) { return QTest::qWaitFor(done, 3000); };
  auto className = [] {
    const auto info = x11session::activeWindowInfo();
    return info ? info->className : u"(none)";
  };
  EXPECT_EQ(x11session::activeWindowInfo(), std::nullopt);

  const Window viewer = wm.create("Viewer", 10, 20, 300, 200, 1);
  const Window editor = wm.create("Editor", 50, 60, 400, 300, 1);
  const Window own = wm.create("Own", 0, 0, 500, 400, static_cast<long>(getpid()));

  // Each change the window manager publishes reaches the probe's later readings.
  wm.activate(viewer);
  EXPECT_TRUE(settles([&] { return className() == u"Viewer"; }));
  EXPECT_EQ(x11session::notificationState(), std::optional<std::int32_t>(5));
  wm.setFullscreen(viewer, true);
  EXPECT_TRUE(settles([] { return x11session::notificationState() == std::optional<std::int32_t>(2); }));
  EXPECT_FALSE(x11session::activeWindowInfo()->captioned);
  wm.setFullscreen(viewer, false);
  EXPECT_TRUE(settles([] { return x11session::notificationState() == std::optional<std::int32_t>(5); }));

  wm.activate(editor);
  EXPECT_TRUE(settles([&] { return className() == u"Editor"; }));
  wm.moveResize(editor, 70, 80, 640, 480);
  EXPECT_TRUE(settles([] {
    const auto info = x11session::activeWindowInfo();
    return info && info->windowRect == IntRect{70, 80, 710, 560};
  }));
  // Kept between changes: asking again reads nothing from the server, nor does a change of a
  // property the reading does not use; a change of one it uses does.
  const auto kept = x11session::serverReadings().activeWindow;
  for (int i = 0; i < 5; ++i) {
    QTest::qWait(30);
    EXPECT_TRUE(x11session::activeWindowInfo().has_value());
  }
  wm.setTitle(editor, "build 42 %");
  QTest::qWait(50);
  EXPECT_EQ(x11session::notificationState(), std::optional<std::int32_t>(5));
  EXPECT_EQ(x11session::serverReadings().activeWindow, kept);
  wm.setFullscreen(editor, true);
  EXPECT_TRUE(settles([] { return x11session::notificationState() == std::optional<std::int32_t>(2); }));
  EXPECT_EQ(x11session::serverReadings().activeWindow, kept + 1);
  wm.setFullscreen(editor, false);

  // The window listened on before no longer counts.
  wm.setFullscreen(viewer, true);
  QTest::qWait(100);
  EXPECT_EQ(x11session::notificationState(), std::optional<std::int32_t>(5));

  // The program's own full-screen window is not another program's.
  wm.setFullscreen(own, true);
  wm.activate(own);
  EXPECT_TRUE(settles([&] { return className() == u"Own"; }));
  EXPECT_TRUE(x11session::activeWindowInfo()->ownProcess);
  EXPECT_EQ(x11session::notificationState(), std::optional<std::int32_t>(5));

  wm.activate(None);
  EXPECT_TRUE(settles([] { return !x11session::activeWindowInfo().has_value(); }));

  // Idle time: once input has stopped for a second, it is carried forward without asking the
  // server, until input comes again.
  wm.movePointer(10, 10);
  EXPECT_TRUE(settles([] { return x11session::idleMillis().value_or(0) >= 1200; }));
  const auto idleReadings = x11session::serverReadings().idle;
  for (int i = 0; i < 5; ++i) {
    QTest::qWait(50);
    EXPECT_GE(x11session::idleMillis().value_or(0), 1200u);
  }
  EXPECT_EQ(x11session::serverReadings().idle, idleReadings);
  wm.movePointer(20, 20);
  EXPECT_TRUE(settles([] { return x11session::idleMillis().value_or(UINT32_MAX) < 200u; }));
  EXPECT_GT(x11session::serverReadings().idle, idleReadings);
  std::printf("active-window-child-ok\n");
}

// The probe keeps its reading of the active window until the window manager reports a change;
// a stand-in window manager on a private X server (so other tests' server is left alone)
// changes the active window, its state and its geometry.
TEST(X11SessionProbeTest, ActiveWindowFollowsTheWindowManager) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PELU_PROBE_CHILD", "1");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start("xvfb-run", {"-a", "-s", "-screen 0 1280x800x24 -nolisten tcp", QCoreApplication::applicationFilePath(),
                           "--gtest_filter=X11SessionProbeTest.ActiveWindowChild"});
  if (!child.waitForStarted(10000)) GTEST_SKIP() << "xvfb-run is not available";
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString out = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("active-window-child-ok")) << out.toStdString();
}

}  // namespace
}  // namespace pelu
