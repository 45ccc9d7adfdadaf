// The window controller over the Qt stand-in, on a real X server (xcb under Xvfb) and, for
// several monitors, on Qt's offscreen platform with two configured screens (a helper process,
// helpers/two_screens.cpp).

#include "platform/windows/ffi/standin/qt_win32_api.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "testing/job_wait.h"
#include "platform/windows/ffi/user32_ext.h"
#include "platform/windows/qt_host_window_service.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/ffi/standin/standin_fixture.h"
#include "testing/helper_process.h"

namespace pelu {
namespace {

// The folder is made under the working directory, so where the screenshots land depends on how the
// test is started. mkpath also succeeds when the folder is already there, so each capture can call
// this.
QString artifactDir() {
  const QString dir = QDir::current().filePath("artifacts");
  QDir().mkpath(dir);
  return dir;
}

TEST_F(StandIn, RealWindowThroughTheModes) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
  QScreen* screen = QGuiApplication::primaryScreen();
  // Puts the pointer on the screen from which the expected rectangles below are taken.
  QCursor::setPos(screen, screen->geometry().center());
  // Two rectangles, because the modes differ: the app window and the pill are placed within the
  // available area, while the break overlay has to cover the whole screen.
  const IntRect work = rectOf(screen->availableGeometry());
  const IntRect full = rectOf(screen->geometry());

  auto init = controller.init(true);
  ASSERT_TRUE(waitForJob(init));
  ASSERT_TRUE(init.isOk()) << init.errorText();
  ASSERT_NE(controller.windowHandle(), 0);
  // init(true) leaves the window hidden and the first mode change shows it; init(false) is covered
  // by the next test.
  EXPECT_FALSE(window.isVisible());

  go(WindowMode::app, true);
  const IntRect centred = centeredBounds(work, 1.0);
  // The window system applies geometry and visibility on its own time, so the check polls instead
  // of reading once after the job ends. The outer frame is compared, so a title bar counts as part
  // of the expected size.
  EXPECT_TRUE(settle([&] { return window.isVisible() && frame() == centred; })) << frame().toString();
  EXPECT_FALSE(window.windowFlags() & Qt::FramelessWindowHint);

  go(WindowMode::pill);
  const IntRect pill = pillBounds(work, 1.0);
  EXPECT_TRUE(settle([&] { return window.isVisible() && frame() == pill; })) << frame().toString();
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  // The pill must not take the keyboard focus from the program the user is working in.
  EXPECT_TRUE(window.windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_FALSE(window.mask().isEmpty());
  // The sticker shape: the corners are cut, the middle and the shadow strip kept.
  EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
  // Mask points are in the window's own coordinates: y 32 lies in the body and y 66 in the shadow
  // strip, both at x 160.
  EXPECT_TRUE(window.mask().contains(QPoint(160, 32)));
  EXPECT_TRUE(window.mask().contains(QPoint(160, 66)));
  // The condition is never true, so this just runs the event loop for 300 ms to let the window
  // paint before the capture. Its false result is expected and ignored.
  settle([] { return false; }, 300);
  EXPECT_TRUE(screen->grabWindow(0).save(artifactDir() + "/window_modes_pill.png"));

  go(WindowMode::breakOverlay);
  EXPECT_TRUE(settle([&] { return frame() == full; })) << frame().toString();
  // A mask left over from the pill would clip the overlay to the pill's shape, so it has to be
  // gone.
  EXPECT_TRUE(window.mask().isEmpty());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(controller.topmostTimerRunning());
  settle([] { return false; }, 300);
  EXPECT_TRUE(screen->grabWindow(0).save(artifactDir() + "/window_modes_break.png"));

  go(WindowMode::app);
  EXPECT_TRUE(settle([&] { return frame() == centred; })) << frame().toString();
  // What the pill and the overlay switched on must not outlive them: an app window that stayed on
  // top, or a timer still raising it, would cover other programs.
  EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(controller.topmostTimerRunning());
  EXPECT_EQ(api.dwmAttributes(controller.windowHandle()).at(win32::kDwmaWindowCornerPreference),
            win32::kDwmCornerDefault);

  // The close button hides the window instead of ending the program.
  window.windowHandle()->close();
  // Both sides are checked, since a widget hidden without the controller knowing would leave its
  // mode out of step with the screen.
  EXPECT_TRUE(settle([&] { return controller.mode() == WindowMode::hidden && !window.isVisible(); }));
}

TEST_F(StandIn, InitShowsAHiddenAppWindowOnceReady) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
  auto init = controller.init(false);
  ASSERT_TRUE(waitForJob(init));
  ASSERT_TRUE(init.isOk()) << init.errorText();
  EXPECT_EQ(controller.mode(), WindowMode::app);
  // The job's end is not taken to mean that the window is already on screen, so visibility is
  // waited for separately.
  EXPECT_TRUE(settle([&] { return window.isVisible(); }));
  EXPECT_TRUE(host.preventClose());
  EXPECT_EQ(frame(), centeredBounds(rectOf(QGuiApplication::primaryScreen()->availableGeometry()), 1.0));
}

TEST_F(StandIn, MonitorsPointerAndRegistry) {
  const auto monitors = user32::enumMonitors(api);
  // Fatal on a mismatch, because the lines below index the first monitor.
  ASSERT_EQ(monitors.size(), static_cast<std::size_t>(QGuiApplication::screens().size()));
  EXPECT_EQ(monitors[0].rect, rectOf(QGuiApplication::screens()[0]->geometry()));
  EXPECT_EQ(monitors[0].scale, 1.0);
  EXPECT_TRUE(user32::cursorMonitor(api).has_value());
  // A window of another class is not taken for the main window.
  EXPECT_EQ(user32::findOwnRunnerWindow(api, u"SomethingElse"), 0);
  // The window is found although this test neither runs init nor sets a mode.
  EXPECT_NE(user32::findOwnRunnerWindow(api), 0);

  const auto run =
      api.regOpenKey(win32::kHkeyCurrentUser, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", win32::kKeyWrite);
  // The Run key opens without having been created, even though the registry file starts out
  // missing.
  ASSERT_EQ(run.status, win32::kErrorSuccess);
  // The four bytes are UTF-16 little endian: 'x', 0 is the letter and 0, 0 the terminator.
  EXPECT_EQ(api.regSetValue(run.key, u"Pelu Pelu", Win32RegistryValue{win32::kRegSz, {'x', 0, 0, 0}}), 0);
  // Read back in another letter case, because registry value names are compared without regard to
  // case.
  EXPECT_EQ(api.regQueryValue(run.key, u"pelu pelu")->type, win32::kRegSz);
  EXPECT_EQ(api.regCloseKey(run.key), 0);

  // Kept in its file: another instance reads it back.
  QtWin32Api again;
  // The first instance is still alive here, so its write must have reached the file without
  // waiting for its destructor.
  again.setRegistryFile(registryDir.filePath("registry.json"));
  const auto reopened =
      again.regOpenKey(win32::kHkeyCurrentUser, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", win32::kKeyWrite);
  ASSERT_EQ(reopened.status, win32::kErrorSuccess);
  EXPECT_EQ(again.regQueryValue(reopened.key, u"Pelu Pelu"), (Win32RegistryValue{win32::kRegSz, {'x', 0, 0, 0}}));
  EXPECT_EQ(again.regDeleteValue(reopened.key, u"Pelu Pelu"), 0);
  EXPECT_FALSE(again.regQueryValue(reopened.key, u"Pelu Pelu").has_value());
  again.regCloseKey(reopened.key);
  EXPECT_NE(api.regOpenKey(win32::kHkeyCurrentUser, u"Software\\Missing", win32::kKeyRead).status, 0);

  // A fresh profile has no approval key; a created key is kept in the file, even while empty.
  const std::u16string approved = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
  EXPECT_EQ(again.regOpenKey(win32::kHkeyCurrentUser, approved, win32::kKeyRead).status, win32::kErrorFileNotFound);
  // No value is written under this key, so the third instance can find it only if the key itself
  // was stored.
  const auto created = again.regCreateKey(win32::kHkeyCurrentUser, approved, win32::kKeyWrite);
  ASSERT_EQ(created.status, win32::kErrorSuccess);
  again.regCloseKey(created.key);
  QtWin32Api third;
  third.setRegistryFile(registryDir.filePath("registry.json"));
  const auto found = third.regOpenKey(win32::kHkeyCurrentUser, approved, win32::kKeyRead);
  EXPECT_EQ(found.status, win32::kErrorSuccess);
  third.regCloseKey(found.key);
}

// Qt picks its platform when the application object is built, so another screen layout needs a
// process of its own with the environment set beforehand. The left screen covers x 0 to 1280 and
// the right one starts at 1280, so they touch without overlapping.
TEST(StandInScreens, TwoScreens) {
  QTemporaryDir dir;
  const QString config = dir.filePath("screens.json");
  QFile f(config);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"({"screens": [
    {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "right", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
  ]})");
  // Closing flushes the text to disk before the child reads it.
  f.close();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(testing::helperProgram("pelu-test-two-screens"));
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString out = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  // The marker is required besides the exit code, so a child that ends with 0 without printing it
  // still fails.
  EXPECT_TRUE(out.contains("two-screens-child-ok")) << out.toStdString();
}

}  // namespace
}  // namespace pelu
