// End to end on the real window under Xvfb: a stored configuration with a short hourly rest
// makes it fall due; the break window shows the lawn scene (its real video through Qt Multimedia
// when the machine can play it), the ambient loop starts after 0.6 s of break time (recorded),
// the screen dims while resting, a pointer move reveals the options, Done ends the rest early,
// the return runs its 15 s and the break completes with a history line. Then "Preview a rest
// break" runs the same scene and leaves the schedule and the history alone. Screenshots of the
// arrival, the dimmed rest, the options, the return and the preview land in e2e-artifacts/.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/desktop_scheduler_controller.h"
#include "app/video_capability.h"
#include "data/app_support.h"
#include "data/prefs_store.h"
#include "platform/windows/window_controller.h"
#include "startup/desktop_startup.h"
#include "testing/fake_announcer.h"
#include "testing/fakes/recording_ambient_player.h"
#include "testing/job_wait.h"
#include "ui/break/break_screen.h"
#include "ui/break/rest/rest_preview.h"
#include "ui/break/rest/rest_scene_body.h"
#include "ui/break/rest/scene_player.h"
#include "ui/exercise_player/exercise_clock.h"
#include "ui/kernel/pelu_control.h"
#include "ui/screens/common/preview_seams.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/screens/shell/pelu_pelu_app.h"

#include "e2e/helpers/program_window.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

using e2e::historyLines;
using e2e::movePointer;
using e2e::screenshot;
using e2e::shownBreak;

TEST(RestFlowTest, AnHourlyRestFallsDueRestsDimmedAndReturnsEarly) {
  if (!e2e::claimProgramStart()) GTEST_SKIP() << e2e::kOneStartPerProcess;
  e2e::TempProfile profile;
  const QString& support = profile.support;
  FakeAnnouncer::Installed spoken;
  RecordingAmbientPlayer::Installed ambient;

  ScheduleConfig::Changes c;
  c.microEvery = 3600s;
  c.shortEvery = 6s;
  c.shortDuration = 40s;
  c.headsUpLead = 3s;
  // No pre-break notice: with a rest due every few seconds it would come back right after the
  // rest and cover the app's pages while the preview opens.
  c.preBreakToastLead = 3s;
  c.idleGrace = 3600s;  // the X server sees no input during the test
  c.clearLongEvery = true;
  c.blinkSlots = std::vector<std::int64_t>{};
  const ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows).copyWith(c);
  {
    const PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::windows);
    ASSERT_TRUE(waitForJob(prefs.saveConfig(config)));
    ASSERT_TRUE(waitForJob(prefs.setOnboarded()));
    ASSERT_TRUE(waitForJob(prefs.setDisclaimerAcceptedAt(NowSource::systemWallClock())));
  }

  PeluPeluApp window;
  DesktopStartupOptions options;
  options.installSounds = false;  // the recording ambient player is installed
  bool exited = false;
  options.exit = [&] { exited = true; };
  auto started = startDesktopProgram(window, {"pelu-pelu"}, options);
  ASSERT_TRUE(waitForJob(started, 20000));
  ASSERT_TRUE(started.isOk()) << started.errorText();
  auto program = started.value();
  auto* scheduler = program->controllers->desktopScheduler().get();
  ASSERT_NE(scheduler, nullptr);
  // Start-up decided about video: this machine has the decoder and a local display.
  EXPECT_TRUE(VideoCapability::instance()->canPlay());

  // The hourly rest falls due: the rest scene on the full-screen window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.shownName() == "break" && shownBreak(window) != nullptr; }, 30000))
      << window.shownName().toStdString();
  BreakScreen* screen = shownBreak(window);
  ASSERT_TRUE(screen->isRestScene()) << screen->exercise()->exerciseId;
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->scene().has_value(); }, 5000));
  EXPECT_EQ(screen->scene()->id, "lawn");
  RestSceneBody* body = screen->restView();
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->scenePlayer(), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == QGuiApplication::primaryScreen()->geometry(); }, 3000));

  // The ambient loop starts once the break clock passes 0.6 s.
  QElapsedTimer sinceShown;
  sinceShown.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ambient->calls.empty(); }, 5000));
  EXPECT_EQ(ambient->calls.front(), "start assets/relax/nature.wav");
  EXPECT_GE(screen->clock().elapsed(), 600ms);
  // The real clip becomes visible over the still.
  EXPECT_TRUE(QTest::qWaitFor([&] { return body->scenePlayer()->videoVisible(); }, 8000));
  QTest::qWait(900);
  screenshot("rest_1_arrival");

  // The rest: texts fade, the screen dims, the pointer hides.
  ASSERT_TRUE(QTest::qWaitFor([&] { return body->frame().phase == RestPhase::rest; }, 25000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return body->dimOpacity() > 0.81; }, 5000));
  EXPECT_TRUE(body->pointerHidden());
  screenshot("rest_2_dimmed");

  // A pointer move reveals the options.
  const QRect g = window.geometry();
  movePointer(g.center().x(), g.center().y());
  QTest::qWait(50);
  movePointer(g.center().x() + 30, g.center().y() + 10);
  QTest::qWait(50);
  movePointer(g.center().x() + 60, g.center().y() + 20);
  ASSERT_TRUE(QTest::qWaitFor([&] { return body->controlsVisible(); }, 3000));
  EXPECT_FALSE(body->pointerHidden());
  QTest::qWait(700);
  screenshot("rest_3_options");

  // Done ends the rest early: the return cue ducks the loop; the break completes within 15 s.
  auto* done = screen->findChild<PeluControl*>("break.done");
  ASSERT_NE(done, nullptr);
  const std::size_t beforeDone = historyLines(support).size();
  done->activate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return body->frame().phase == RestPhase::ret; }, 2000));
  QElapsedTimer returning;
  returning.start();
  EXPECT_NE(std::find(ambient->calls.begin(), ambient->calls.end(), "duck 0.6"), ambient->calls.end());
  QTest::qWait(1600);
  screenshot("rest_4_return");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.shownName() == "app"; }, 20000)) << window.shownName().toStdString();
  EXPECT_LT(returning.elapsed(), 15000 + 1200 + 2000);
  EXPECT_EQ(ambient->calls.back(), "stop");
  ASSERT_TRUE(QTest::qWaitFor([&] { return historyLines(support).size() > beforeDone; }, 10000));
  const nlohmann::json line = historyLines(support).back();
  EXPECT_EQ(line.value("outcome", ""), "completed") << line.dump();
  EXPECT_EQ(line.value("kind", ""), "short") << line.dump();
  // Nothing was left latched.
  EXPECT_TRUE(VideoCapability::instance()->canPlay());

  // "Preview a rest break": the same scene, its own page, no schedule or history change.
  ASSERT_TRUE(waitForJob(scheduler->pauseFor(3600s)));
  // A heads-up that came before the pause leaves with it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.shownName() == "app"; }, 8000)) << window.shownName().toStdString();
  QTest::qWait(200);
  const std::vector<nlohmann::json> historyBefore = historyLines(support);
  ambient->calls.clear();
  // Opened the way the settings page opens it: over the app window's page stack.
  PageNavigator* navigator = window.navigator();
  ASSERT_NE(navigator, nullptr);
  QWidget* homePage = navigator->top();
  openRestPreview(homePage, RestPreviewRequest{config, false, "lawn", "preview", std::nullopt});
  QPointer<RestPreviewPage> page = RestPreviewPage::current();
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(navigator->top(), page.data());
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->screen()->scene().has_value(); }, 5000));
  EXPECT_EQ(page->screen()->scene()->id, "lawn");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ambient->calls.empty(); }, 5000));
  QTest::qWait(1500);
  screenshot("rest_5_preview");
  page->screen()->restView()->noteActivity();
  QTest::qWait(100);
  page->findChild<PeluControl*>("break.snooze.300")->activate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 5000));
  EXPECT_EQ(historyLines(support), historyBefore);
  EXPECT_EQ(window.shownName(), "app");
  EXPECT_EQ(navigator->top(), homePage);

  VideoCapability::setInstance(nullptr);
}

}  // namespace
}  // namespace pelu
