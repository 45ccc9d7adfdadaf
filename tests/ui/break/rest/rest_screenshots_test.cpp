// Pictures of the rest scene for people to look at, in the light and the dark theme: the
// arrival over the still, and the return with the options shown (test-artifacts/rest_*.png);
// on a phone (390 × 844) the arrival and the dark screen of the rest (rest_phone_*.png).
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include "../break_rig.h"
#include "../exercise_fixture.h"
#include "testing/fakes/recording_ambient_player.h"
#include "ui/break/break_screen.h"
#include "ui/break/rest/phone_rest_body.h"
#include "ui/break/rest/rest_scene_body.h"
#include "ui/break/rest/scene_player.h"
#include "ui/theme/token_scope.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

// A five-minute hourly rest on the lawn scene, and its request.
Exercise lawnRest() {
  // The exercise is a single step, so its 300000 ms are the whole rest.
  Exercise e = testing::exerciseOf(
      {testing::stepOf(StepKind::rest, 300000ms, StepCue::none,
                       "This is a rest break. Let your eyes wander. The sound will tell you when.")},
      "rest_scene_lawn");
  e.restScene = "lawn";
  e.kicker = "Rest break";
  e.showHint = true;
  return e;
}

// The 300 s here must agree with the length of the step in lawnRest.
BreakRequest requestFor(const Exercise& e) {
  BreakRequest r;
  r.kind = BreakKind::short_;
  r.durationSec = 300;
  r.exerciseId = e.exerciseId;
  return r;
}

TEST(RestScreenshots, LightAndDark) {
  QDir().mkpath("test-artifacts");
  // Each theme gets its own time, player, window and screen, so nothing carries over from the
  // first picture to the second.
  for (const bool dark : {false, true}) {
    testing::BreakTime time;
    RecordingAmbientPlayer::Installed ambient;
    Exercise e = lawnRest();
    // Built before e is moved into the screen below, because it copies the exercise id out of e.
    const BreakRequest r = requestFor(e);
    BreakScreenOptions o;
    o.ticker = time.tickers();
    QWidget window;
    // Set on the window before the screen is created, so the screen is built under the chosen
    // theme.
    TokenScope::set(&window, dark ? PeluTokens::dark() : PeluTokens::light());
    auto* screen = new BreakScreen(
        r, testing::shared(std::move(e)), ScheduleConfig::forPlatform(PlatformKind::windows),
        [](const BreakFeedback&) {}, o, &window);
    window.resize(1600, 900);
    screen->resize(1600, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->scene().has_value() && screen->shownSent(); }, 5000));
    // The still loads in real time; without this wait the picture could be taken before there is
    // an image to show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->restView()->scenePlayer()->still().isNull(); }, 5000));
    // Two seconds in is well inside the arrival, which lasts 20 s for a five-minute rest.
    time.advance(2s, 50ms);
    const QString theme = dark ? "dark" : "light";
    // Kept as an image because its pixels are also checked further down.
    const QImage arrival = window.grab().toImage();
    arrival.save("test-artifacts/rest_arrival_" + theme + ".png");
    screen->restView()->noteActivity();
    // Ends the rest early, which starts the return at once. The 2 s that follow are enough for the
    // return text to replace the copy.
    screen->restView()->pressDone();
    time.advance(2s, 50ms);
    window.grab().toImage().save("test-artifacts/rest_return_" + theme + ".png");
    // The scrim is the theme's panel colour at the top.
    const QColor top = arrival.pixelColor(20, 20);
    const QColor panel = (dark ? PeluTokens::dark() : PeluTokens::light()).panel;
    // A coarse check of one channel: a tolerance of 40 leaves room for the picture under the scrim
    // while still linking the result to the theme.
    EXPECT_NEAR(top.red(), panel.red(), 40) << theme.toStdString();
    // Deleting a child also takes it out of its parent, so window does not delete it again. If an
    // ASSERT above leaves the test early, window deletes it instead.
    delete screen;
  }
}

TEST(RestScreenshots, PhoneArrivalAndDarkRest) {
  QDir().mkpath("test-artifacts");
  for (const bool dark : {false, true}) {
    testing::BreakTime time;
    RecordingAmbientPlayer::Installed ambient;
    Exercise e = lawnRest();
    const BreakRequest r = requestFor(e);
    BreakScreenOptions o;
    o.ticker = time.tickers();
    o.haptics = true;
    // Selects the phone layout, whose dark screen is checked below.
    o.phone = true;
    QWidget window;
    TokenScope::set(&window, dark ? PeluTokens::dark() : PeluTokens::light());
    auto* screen = new BreakScreen(
        r, testing::shared(std::move(e)), ScheduleConfig::forPlatform(PlatformKind::android),
        [](const BreakFeedback&) {}, o, &window);
    window.resize(390, 844);
    screen->resize(390, 844);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->scene().has_value() && screen->shownSent(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->restView()->scenePlayer()->still().isNull(); }, 5000));
    time.advance(2s, 50ms);
    const QString theme = dark ? "dark" : "light";
    window.grab().toImage().save("test-artifacts/rest_phone_arrival_" + theme + ".png");
    // Together with the first 2 s this is 26 s, 6 s into the rest phase that starts at 20 s, so
    // the dark screen must be up.
    time.advance(24s, 100ms);
    ASSERT_TRUE(screen->restView()->darkScreen()->isVisible());
    window.grab().toImage().save("test-artifacts/rest_phone_dark_" + theme + ".png");
    delete screen;
  }
}

}  // namespace
}  // namespace pelu
