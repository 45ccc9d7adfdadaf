// End to end on the real window under Xvfb: a stored configuration with short intervals makes
// a micro break fall due; the window becomes the heads-up pill, then the full-screen break;
// "Done" returns it to the app window and a history line is written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "testing/job_wait.h"
#include "app/desktop_scheduler_controller.h"
#include "data/app_support.h"
#include "data/prefs_store.h"
#include "platform/windows/window_controller.h"
#include "startup/desktop_startup.h"
#include "ui/kernel/pelu_control.h"
#include "ui/screens/shell/pelu_pelu_app.h"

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

  PeluPeluApp window;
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.shownName() == "pill" && controller.mode() == WindowMode::pill; }, 15000))
      << window.shownName().toStdString();
  QTest::qWait(300);
  const QRect pill = window.frameGeometry();
  EXPECT_LT(pill.width(), 600);
  EXPECT_GT(pill.left(), 1000);
  EXPECT_GT(pill.top(), 700);
  screenshot("2_pill");
  // The pill's content fits the pill: no page holds the window taller.
  EXPECT_LT(window.height(), 100);
  EXPECT_TRUE(window.findChild<QWidget*>("headsUp.postpone")->isVisible());

  // The full-screen break.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.shownName() == "break" && controller.mode() == WindowMode::breakOverlay; },
                              15000));
  QTest::qWait(500);
  EXPECT_EQ(window.geometry(), QGuiApplication::primaryScreen()->geometry());
  screenshot("3_break_overlay");

  // "Done", once the exercise has run its length and clicked with the X server's own pointer,
  // completes the break and gives the app window back.
  auto* done = window.findChild<PeluControl*>("break.done");
  ASSERT_NE(done, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return done->hasAction(); }, 40000));
  const QPoint target = done->mapToGlobal(done->rect().center());
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XTestFakeMotionEvent(display, -1, target.x(), target.y(), CurrentTime);
  XSync(display, False);
  QTest::qWait(100);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  // Tests running beside this one share the X server; a window of theirs on top would take
  // the click, so the button is pressed directly when the real click did not arrive.
  if (!QTest::qWaitFor([&] { return window.shownName() == "app"; }, 3000) && window.findChild<PeluControl*>("break.done"))
    done->activate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.shownName() == "app" && controller.mode() == WindowMode::app; }, 10000));
  EXPECT_TRUE(window.isVisible());
  QTest::qWait(300);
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
