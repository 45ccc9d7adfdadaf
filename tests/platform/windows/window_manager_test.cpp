// The window controller over the Qt stand-in on a desktop with a real window manager (run by
// scripts/with_openbox.sh; skipped without one): the frame the window manager adds and takes
// away, the size the pill gets, where the break is before it is mapped and who holds the
// keyboard during a break.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "platform/windows/dim_windows.h"
#include "platform/windows/ffi/standin/qt_win32_api.h"
#include "platform/windows/window_controller.h"
#include "testing/fakes/fake_host_window_service.h"
#include "testing/job_wait.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace pelu {
namespace {

using namespace std::chrono_literals;

bool underWindowManager() { return qgetenv("PELU_WINDOW_MANAGER") == "openbox"; }

// Where the X server has the window's client area, in root coordinates.
QRect serverGeometry(QWidget& w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
  if (c == nullptr) return {};
  const auto id = static_cast<xcb_window_t>(w.windowHandle()->winId());
  xcb_generic_error_t* err = nullptr;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), &err);
  if (g == nullptr) {
    free(err);
    return {};
  }
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, g->root, 0, 0), nullptr);
  QRect out;
  if (t != nullptr) out = QRect(t->dst_x, t->dst_y, g->width, g->height);
  free(t);
  free(g);
  return out;
}

class WindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!underWindowManager()) GTEST_SKIP() << "needs a window manager (scripts/with_openbox.sh)";
    DimWindows::resetClassRegistrationForTests();
    app.setWindowTitle("Pelu Pelu");
    app.resize(480, 760);
    app.setMinimumSize(400, 600);  // the app page's own limits
    host.handle = api.adopt(&app);
    auto j = controller.init(false);
    ASSERT_TRUE(waitForJob(j));
    ASSERT_TRUE(j.isOk()) << j.errorText();
    host.firstFrame();  // the window's first frame is drawn: it is shown
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    settle();
  }
  void TearDown() override { DimWindows::resetClassRegistrationForTests(); }

  void mode(WindowMode m, bool activate = false) {
    auto j = controller.setMode(m, activate);
    ASSERT_TRUE(waitForJob(j));
    ASSERT_TRUE(j.isOk()) << j.errorText();
  }
  // Until the window manager has framed (or unframed) the window and it stays put.
  void settle() {
    QRect last;
    int same = 0;
    (void)QTest::qWaitFor(
        [&] {
          const QRect now = app.frameGeometry();
          same = now == last ? same + 1 : 0;
          last = now;
          return same >= 5;
        },
        3000);
  }
  static QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }

  QWidget app;
  QtWin32Api api;
  FakeHostWindowService host;
  WindowsWindowController controller{api, host, qtTimerSource()};
};

TEST_F(WindowManagerTest, TheAppWindowKeepsItsPlaceThroughTenPillsAndBreaks) {
  ASSERT_GT(app.frameGeometry().height(), app.geometry().height()) << "the window manager draws no frame";
  const QRect client = app.geometry();
  for (int i = 0; i < 10; ++i) {
    mode(i % 2 == 0 ? WindowMode::pill : WindowMode::breakOverlay);
    settle();
    mode(WindowMode::app);
    settle();
    ASSERT_EQ(app.geometry(), client) << "round trip " << i + 1;
    ASSERT_EQ(serverGeometry(app), client) << "round trip " << i + 1;
  }
  EXPECT_EQ(app.minimumSize(), QSize(400, 600));  // the app's limits are back
}

TEST_F(WindowManagerTest, ThePillHasItsOwnSizeWithoutDecoration) {
  mode(WindowMode::pill);
  settle();
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const IntRect pill = pillBounds(IntRect{work.x(), work.y(), work.x() + work.width(), work.y() + work.height()}, 1.0);
  const QRect expected(pill.left, pill.top, pill.width(), pill.height());
  EXPECT_EQ(expected.size(), QSize(320, 68));
  EXPECT_EQ(app.geometry(), expected);
  EXPECT_EQ(app.frameGeometry(), app.geometry());  // no frame
  EXPECT_EQ(serverGeometry(app), expected);
}

TEST_F(WindowManagerTest, TheBreakIsFullScreenFromItsFirstFrameAndHoldsTheKeyboard) {
  // Placed before it is mapped: from the first exposure on, it covers the screen exactly.
  QRect firstExposed;
  struct Watch : QObject {
    QRect* out;
    QWidget* w;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Expose && out->isNull() && w->windowHandle()->isExposed()) *out = serverGeometry(*w);
      return false;
    }
  } watch;
  watch.out = &firstExposed;
  watch.w = &app;
  // Straight from the decorated app window, as a break that falls due while it is open.
  app.windowHandle()->installEventFilter(&watch);
  mode(WindowMode::breakOverlay);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !firstExposed.isNull(); }, 3000));
  EXPECT_EQ(firstExposed, screen());
  settle();
  EXPECT_EQ(app.geometry(), screen());
  EXPECT_EQ(serverGeometry(app), screen());

  // Activated through the window manager.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == app.windowHandle(); }, 3000));
  // Another window that takes the keyboard loses it to the break again.
  QWidget other;
  other.setWindowTitle("Other program");
  other.resize(300, 200);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == other.windowHandle(); }, 3000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == app.windowHandle(); },
                              static_cast<int>(WindowsWindowController::kTopmostPeriod.count()) * 3));
}

}  // namespace
}  // namespace pelu
