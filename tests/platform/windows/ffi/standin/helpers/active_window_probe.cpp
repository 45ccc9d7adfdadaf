// pelu-test-active-window-probe: run on an X server of its own by
// X11SessionProbeTest.ActiveWindowFollowsTheWindowManager (under xvfb-run). A stand-in window
// manager changes the active window, its state and its geometry; the probe's readings follow.
// Prints "active-window-child-ok" when every check passed.

#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>

#include "platform/windows/ffi/session_probe.h"

// X11 last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

namespace pelu {
namespace {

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

TEST(ActiveWindowProbe, FollowsTheWindowManager) {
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

}  // namespace
}  // namespace pelu
