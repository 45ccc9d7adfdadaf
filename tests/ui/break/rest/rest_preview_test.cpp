/*
 * Runs the rest preview from the call that opens it to the job that reports it closed. Two kinds
 * of time are at work: the break's own animation and timers move only when the BreakTime rig is
 * advanced, while loading and closing are waited for with the real event loop. A fake ambient
 * player records the sound calls, and invalid arguments are expected to throw from the opening
 * call itself.
 */
#include "ui/break/rest/rest_preview.h"

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

#include "../break_rig.h"
#include "testing/fakes/recording_ambient_player.h"
#include "ui/break/break_screen.h"
#include "ui/break/rest/rest_scene_body.h"
#include "ui/kernel/pelu_control.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

TEST(RestPreview, SkipShowsItsToastThenClosesThePage) {
  testing::BreakTime time;
  RecordingAmbientPlayer::Installed ambient;
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows);
  ScheduleConfig::Changes c;
  c.friction = Friction::gentle;
  config = config.copyWith(c);
  RestPreviewOptions o;
  // Without the rig's tickers, the time.advance calls below would not move the preview.
  o.ticker = time.tickers();
  o.fullScreen = false;
  SceneAssets lawn;
  lawn.id = "lawn";
  lawn.title = "Lawn nap";
  lawn.available = true;
  lawn.ambient = SceneAssetMap(std::vector<std::pair<std::string, std::string>>{{"nature", "assets/relax/nature.wav"}});
  Job<void> gone = pushRestPreview(nullptr, config, false, "lawn", lawn, "preview", o);
  RestPreviewPage* page = RestPreviewPage::current();
  ASSERT_NE(page, nullptr);
  BreakScreen* screen = page->screen();
  // A real wait, because the screen reports itself shown through the event loop and not through
  // the rig's time.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->shownSent(); }, 5000));
  EXPECT_EQ(screen->request().exerciseId, "rest_scene_lawn");
  EXPECT_EQ(screen->request().source, "preview");
  EXPECT_EQ(screen->request().durationSec, 300);
  EXPECT_EQ(screen->scene()->id, "lawn");
  ASSERT_NE(screen->restView(), nullptr);
  time.advance(1s, 50ms);
  EXPECT_EQ(ambient->calls, std::vector<std::string>{"start assets/relax/nature.wav"});
  // Activity first, then one short tick, so the controls are up when the skip button is pressed.
  screen->restView()->noteActivity();
  time.advance(16ms);
  page->findChild<PeluControl*>("break.skip")->activate();
  time.advance(1s, 50ms);
  // One second after the skip the page is still open; by 2.5 s the toast has run out and the job
  // can finish.
  EXPECT_FALSE(gone.isDone());  // the toast is still up
  time.advance(1500ms, 50ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isDone(); }, 3000));
  // Closing must also end the sound, so the last recorded call has to be a stop.
  EXPECT_EQ(ambient->calls.back(), "stop");
}

TEST(RestPreview, BadInputRaisesBeforeAnythingShows) {
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows);
  EXPECT_THROW(pushRestPreview(nullptr, config, false, "volcano"), std::invalid_argument);
  ScheduleConfig::Changes c;
  // Half a second is refused as a rest length, even though the scene name is a known one.
  c.shortDuration = std::chrono::milliseconds(500);
  EXPECT_THROW(pushRestPreview(nullptr, config.copyWith(c), false, "lawn"), std::invalid_argument);
}

}  // namespace
}  // namespace pelu
