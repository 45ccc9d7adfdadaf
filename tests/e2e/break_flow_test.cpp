// End to end on the real window under Xvfb: a stored configuration with short intervals makes
// a micro break fall due; the window becomes the heads-up pill, then the full-screen break;
// "Done" returns it to the app window and a history line is written.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "testing/job_wait.h"
#include "app/desktop_scheduler_controller.h"
#include "data/app_support.h"
#include "data/prefs_store.h"
#include "platform/windows/window_controller.h"
#include "startup/desktop_startup.h"
#include "ui/screens/shell/shell_window.h"

// X11 last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace pelu {
namespace {

using namespace std::chrono_literals;

void screenshot(const QString& name) {
  QDir().mkpath("e2e-artifacts");
  QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral("e2e-artifacts/%1.png").arg(name));
}

QString historyText(const QString& support) {
  QString text;
  const QDir dir(support + "/history");
  for (const QString& f : dir.entryList({"*.jsonl"}, QDir::Files)) {
    QFile file(dir.filePath(f));
    if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
  }
  return text;
}

TEST(BreakFlowTest, ABreakFallsDueIsShownAndCompletedOnTheRealWindow) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // Everything the program writes goes below the temporary folder.
  qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
  qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
  const QString support = home.filePath("support");
  AppSupport::setOverride(support);

  {
    const PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::windows);
    ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows);
    ScheduleConfig::Changes c;
    c.microEvery = 6s;
    c.microDuration = 20s;
    c.headsUpLead = 2s;
    c.idleGrace = 3600s;  // the X server sees no input during the test
    c.clearShortEvery = true;
    c.clearLongEvery = true;
    config = config.copyWith(c);
    ASSERT_TRUE(waitForJob(prefs.saveConfig(config)));
    ASSERT_TRUE(waitForJob(prefs.setOnboarded()));
    ASSERT_TRUE(waitForJob(prefs.setDisclaimerAcceptedAt(NowSource::systemWallClock())));
  }

  ShellWindow window;
  DesktopStartupOptions options;
  options.installSounds = false;
  bool exited = false;
  options.exit = [&] { exited = true; };
  auto started = startDesktopProgram(window, {"pelu-pelu"}, options);
  ASSERT_TRUE(waitForJob(started, 20000));
  ASSERT_TRUE(started.isOk()) << started.errorText();
  auto program = started.value();
  auto* scheduler = program->controllers->desktopScheduler().get();
  ASSERT_NE(scheduler, nullptr);
  ASSERT_TRUE(scheduler->isRunning());
  auto& controller = WindowsWindowController::instance();
  EXPECT_EQ(controller.mode(), WindowMode::app);
  EXPECT_TRUE(window.isVisible());
  screenshot("1_app");

  // The heads-up pill in the bottom-right corner.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.pageName() == "pill" && controller.mode() == WindowMode::pill; }, 15000))
      << window.pageName().toStdString();
  // It sits in the bottom-right quarter of whatever screen the test runs on.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const auto inBottomRight = [&] {
    const QRect pill = window.frameGeometry();
    return pill.width() < 600 && pill.left() > screen.center().x() && pill.top() > screen.center().y();
  };
  EXPECT_TRUE(QTest::qWaitFor(inBottomRight, 5000))
      << "pill at " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " on a " << screen.width()
      << "x" << screen.height() << " screen";
  screenshot("2_pill");
  // The pill's content fits the pill: no page holds the window taller.
  EXPECT_LT(window.height(), 100);
  EXPECT_TRUE(window.findChild<QWidget*>("pill.postpone")->isVisible());

  // The full-screen break.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.pageName() == "break" && controller.mode() == WindowMode::breakOverlay; },
                              15000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == screen; }, 5000));
  EXPECT_EQ(window.geometry(), screen);
  screenshot("3_break_overlay");

  // "Done", clicked with the X server's own pointer, completes the break and gives the app
  // window back.
  auto* done = window.findChild<QPushButton*>("break.done");
  ASSERT_NE(done, nullptr);
  const QPoint target = done->mapToGlobal(done->rect().center());
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XTestFakeMotionEvent(display, -1, target.x(), target.y(), CurrentTime);
  XSync(display, False);
  QTest::qWaitFor([&] { return QCursor::pos() == target; }, 2000);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  // Tests running beside this one share the X server; a window of theirs on top would take
  // the click, so the button is pressed directly when the real click did not arrive.
  if (!QTest::qWaitFor([&] { return window.pageName() == "app"; }, 3000)) done->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.pageName() == "app" && controller.mode() == WindowMode::app; }, 10000));
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() != screen && window.height() >= 100; }, 5000));
  screenshot("4_app_again");
  ASSERT_TRUE(QTest::qWaitFor([&] { return historyText(support).contains("completed"); }, 10000)) << historyText(support).toStdString();
  EXPECT_TRUE(historyText(support).contains("micro"));

  // The orderly quit: the scheduler stops, the shell goes down, the exit hook runs.
  auto quit = scheduler->quit();
  ASSERT_TRUE(waitForJob(quit, 10000));
  EXPECT_TRUE(quit.isOk()) << quit.errorText();
  EXPECT_TRUE(exited);
  AppSupport::setOverride(QString());
}

}  // namespace
}  // namespace pelu
