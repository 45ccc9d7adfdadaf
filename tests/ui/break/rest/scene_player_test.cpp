/*
 * Runs ScenePlayer against a fake probe and fake controllers, so that each stage of a video start
 * can be ended, failed or left hanging by hand. A start writes "1" to the attempt latch in the
 * store, and the first frame, a handled failure or an abandoned start empties it again. Failures
 * are counted in the shared VideoCapability instance, which refuses video after the second one.
 * Timeouts and fades follow a manual UiClock, while creation and disposal need the real event
 * loop, so the tests mix advance() with qWait. The last test plays a real clip without the fakes.
 */
#include "ui/break/rest/scene_player.h"

#include <QTest>

#include <gtest/gtest.h>

#include "app/video_capability.h"
#include "data/memory_key_value_store.h"
#include "testing/fakes/fake_video_controller.h"
#include "testing/fakes/fake_video_probe.h"
#include "ui/kernel/ui_clock.h"

namespace pelu {
namespace {

// The still path is one that must not load: MissingStillShowsTheColour expects a null still and
// then looks for the fallback colour.
SceneAssets lawn(std::string video = "assets/relax/lawn.webm") {
  SceneAssets s;
  s.id = "lawn";
  s.title = "Lawn nap";
  s.still = "assets/relax/missing_still.webp";
  s.fallbackColor = QColor(0xFF, 0x20, 0x40);
  // An empty path leaves the map at its default, which gives the tests a scene with no video for
  // any platform.
  if (!video.empty()) s.video = SceneAssetMap(std::vector<std::pair<std::string, std::string>>{{"windows", video}});
  s.semanticsVideo = "moving";
  s.semanticsStill = "still";
  return s;
}

class ScenePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With a manual clock a timeout or fade moves on only through advance(), however long a qWait
    // takes.
    UiClock::instance().setManual(true);
    store = std::make_shared<MemoryKeyValueStore>();
    probe = std::make_shared<FakeVideoProbe>();
    ASSERT_TRUE(VideoCapability::init(store, probe).isOk());
  }
  void TearDown() override {
    // Players go first, while the manual clock and the capability instance they work with are
    // still in place. The short wait then lets queued work run before both are taken away.
    players.clear();
    QTest::qWait(1);
    UiClock::instance().setManual(false);
    VideoCapability::setInstance(nullptr);
  }
  // The returned pointer is borrowed: the player belongs to the players list and dies when that is
  // cleared.
  ScenePlayer* make(SceneAssets scene = lawn(), bool reduced = false, bool paused = false) {
    auto p = std::make_unique<ScenePlayer>(std::move(scene), reduced, paused, factory.factory());
    p->resize(320, 180);
    p->show();
    players.push_back(std::move(p));
    return players.back().get();
  }
  // A key that was never written reads as "<unset>", so a test can tell "no attempt was made" from
  // "an attempt ended", which leaves an empty string.
  std::string latch() const {
    auto it = store->values().find(kVideoAttemptKey);
    return it == store->values().end() ? "<unset>" : it->second;
  }
  // The count covers the whole test, disposed controllers included, so a second start is awaited
  // with n = 2.
  bool waitForController(std::size_t n = 1) {
    return QTest::qWaitFor([&] { return factory.made.size() >= n; }, 2000);
  }

  std::shared_ptr<MemoryKeyValueStore> store;
  std::shared_ptr<FakeVideoProbe> probe;
  FakeVideoFactory factory;
  std::vector<std::unique_ptr<ScenePlayer>> players;
};

TEST_F(ScenePlayerTest, NoVideoWhenNotWanted) {
  struct Case {
    const char* name;
    bool reduced;
    std::string video;
    bool remote;
  };
  const Case cases[] = {{"reduced", true, "assets/relax/lawn.webm", false},
                        {"no video for the platform", false, "", false},
                        {"remote session", false, "assets/relax/lawn.webm", true},
                        {"unsafe path", false, "../outside.webm", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag changes without another init, so this case passes only if the remote state is read
    // after SetUp.
    probe->remote = c.remote;
    ScenePlayer* p = make(lawn(c.video), c.reduced);
    // A start needs the event loop, so without this wait an empty list would prove nothing.
    QTest::qWait(50);
    EXPECT_TRUE(factory.made.empty());
    EXPECT_FALSE(p->hasController());
    EXPECT_EQ(latch(), "<unset>");
    EXPECT_EQ(p->accessibleName(), "still");
  }
}

TEST_F(ScenePlayerTest, FirstFrameShowsTheVideoAndClearsTheLatch) {
  // Seeding a value lets the later check tell a reset from a key that was never written.
  store->values()[kVideoTripsKey] = "1";
  VideoCapability::init(store, probe);
  ScenePlayer* p = make();
  ASSERT_TRUE(waitForController());
  auto* c = factory.last();
  // The latch is set before initialisation ends, so the attempt covers the initialisation as well.
  EXPECT_EQ(latch(), "1");
  c->finishInit();
  EXPECT_TRUE(c->called("volume 0"));
  EXPECT_TRUE(c->called("loop"));
  EXPECT_TRUE(c->called("play"));
  // Playing is not enough; the video stays hidden until a frame has arrived.
  EXPECT_FALSE(p->videoVisible());
  c->showFrame();
  EXPECT_TRUE(p->videoVisible());
  EXPECT_EQ(latch(), "");
  EXPECT_EQ(store->values()[kVideoTripsKey], "");
  EXPECT_EQ(p->accessibleName(), "moving");
  UiClock::instance().advance(700);
  EXPECT_DOUBLE_EQ(p->videoOpacity(), 1.0);
}

TEST_F(ScenePlayerTest, HangsAndSilenceFailAndTwoFailuresSwitchVideoOff) {
  // Initialisation that never ends.
  ScenePlayer* hung = make();
  ASSERT_TRUE(waitForController());
  // Steps 20 ms past the limit. The disposal that follows still needs the event loop, hence the
  // polling on the next line.
  UiClock::instance().advance(ScenePlayer::kInitTimeoutMs + 20);
  ASSERT_TRUE(QTest::qWaitFor([&] { return factory.last()->disposed; }, 1000));
  EXPECT_TRUE(hung->failed());
  EXPECT_FALSE(hung->hasController());
  EXPECT_EQ(latch(), "");
  EXPECT_EQ(VideoCapability::instance()->failuresThisRun(), 1);
  EXPECT_TRUE(VideoCapability::instance()->canPlay());

  // Playing, but no first frame.
  ScenePlayer* silent = make();
  ASSERT_TRUE(waitForController(2));
  factory.last()->finishInit();
  UiClock::instance().advance(ScenePlayer::kFirstFrameTimeoutMs + 20);
  ASSERT_TRUE(QTest::qWaitFor([&] { return factory.last()->disposed; }, 1000));
  EXPECT_TRUE(silent->failed());
  // The second failure of the run reaches the limit, and the decision is also written to the
  // store.
  EXPECT_FALSE(VideoCapability::instance()->canPlay());
  EXPECT_EQ(store->values()[kVideoDisabledKey], "1");

  // From now on no controller is made.
  make();
  QTest::qWait(50);
  EXPECT_EQ(factory.made.size(), 2u);
}

TEST_F(ScenePlayerTest, ABurstOfErrorsCountsOneFailure) {
  ScenePlayer* p = make();
  ASSERT_TRUE(waitForController());
  auto* c = factory.last();
  c->finishInit();
  c->showFrame();
  ASSERT_TRUE(p->videoVisible());
  // All three errors arrive before the event loop runs again. Counting even two of them would
  // switch video off, as the previous test shows.
  c->raise("decoder error");
  c->raise("stream error");
  c->raise("internal data flow error");
  ASSERT_TRUE(QTest::qWaitFor([&] { return c->disposed; }, 1000));
  QTest::qWait(20);
  EXPECT_FALSE(p->videoVisible());
  EXPECT_EQ(p->videoOpacity(), 0.0);
  EXPECT_EQ(VideoCapability::instance()->failuresThisRun(), 1);
  EXPECT_TRUE(VideoCapability::instance()->canPlay());
  EXPECT_EQ(p->accessibleName(), "still");
}

TEST_F(ScenePlayerTest, InitErrorAndFactoryFailure) {
  ScenePlayer* p = make();
  ASSERT_TRUE(waitForController());
  factory.last()->init.fail("no such codec");
  ASSERT_TRUE(QTest::qWaitFor([&] { return factory.last()->disposed; }, 1000));
  EXPECT_TRUE(p->failed());
  // A throwing factory leaves no controller to wait for, so the test waits for the player's own
  // failed state.
  factory.throws = true;
  ScenePlayer* q = make();
  ASSERT_TRUE(QTest::qWaitFor([&] { return q->failed(); }, 1000));
  EXPECT_EQ(latch(), "");
  EXPECT_TRUE(VideoCapability::instance()->disabled());
}

TEST_F(ScenePlayerTest, DisposedWhileInitialisingReleasesWhenInitEnds) {
  ScenePlayer* p = make();
  ASSERT_TRUE(waitForController());
  // Taken before the player goes, because the test still has to end the initialisation afterwards.
  auto controller = factory.made.back();
  players.clear();  // the player goes away
  (void)p;
  EXPECT_EQ(latch(), "1");  // the start still owns the attempt
  EXPECT_FALSE(controller->disposed);
  controller->finishInit();
  // No wait here: the release happens within finishInit() itself.
  EXPECT_TRUE(controller->disposed);
  EXPECT_FALSE(controller->called("play"));
  EXPECT_EQ(latch(), "");
  EXPECT_EQ(VideoCapability::instance()->failuresThisRun(), 0);
}

TEST_F(ScenePlayerTest, SceneChangesAndPause) {
  ScenePlayer* p = make(lawn(), false, /*paused=*/true);
  ASSERT_TRUE(waitForController());
  auto* first = factory.last();
  first->init.fail("broken");
  ASSERT_TRUE(QTest::qWaitFor([&] { return p->failed(); }, 1000));
  // The same video keeps the failure; another video gets its own attempt.
  SceneAssets same = lawn();
  // Only the title differs, so the video path matches the failed one and no second controller may
  // appear.
  same.title = "Renamed";
  p->setScene(same);
  QTest::qWait(30);
  EXPECT_EQ(factory.made.size(), 1u);
  p->setScene(lawn("assets/relax/other.webm"));
  ASSERT_TRUE(waitForController(2));
  auto* second = factory.last();
  EXPECT_EQ(second->asset, "assets/relax/other.webm");
  second->finishInit();
  second->showFrame();
  // Paused before the first frame: paused as soon as it is seen.
  EXPECT_TRUE(second->called("pause"));
  p->setPaused(false);
  EXPECT_EQ(second->calls.back(), "play");
  // Hiding the player tears the video down (not a failure).
  p->hide();
  ASSERT_TRUE(QTest::qWaitFor([&] { return second->disposed; }, 1000));
  EXPECT_FALSE(p->failed());
  EXPECT_EQ(latch(), "");
}

TEST_F(ScenePlayerTest, MissingStillShowsTheColour) {
  // Without a decoder no video can cover the widget, so the grabbed pixel shows what is painted
  // beneath it.
  probe->decoder = false;
  VideoCapability::init(store, probe);
  ScenePlayer* p = make();
  QTest::qWait(50);
  EXPECT_TRUE(p->still().isNull());
  const QImage shot = p->grab().toImage();
  EXPECT_EQ(shot.pixelColor(10, 10), QColor(0xFF, 0x20, 0x40));
}

// The generated clip through Qt Multimedia on this machine.
TEST(ScenePlayerSmoke, GeneratedClipPlaysAndTurnsVisible) {
  auto store = std::make_shared<MemoryKeyValueStore>();
  auto probe = std::make_shared<FakeVideoProbe>();
  ASSERT_TRUE(VideoCapability::init(store, probe).isOk());
  SceneAssets s;
  s.id = "lawn";
  s.still = "assets/relax/lawn_poster.webp";
  s.video = SceneAssetMap(std::vector<std::pair<std::string, std::string>>{{"windows", "assets/relax/lawn.webm"}});
  // No factory is passed, so the player makes its real controller. The clock is not manual here
  // either, so the waits below take real time.
  ScenePlayer player(s, false, false);
  player.resize(480, 270);
  player.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.videoVisible(); }, 10000)) << "the clip never showed a frame";
  EXPECT_FALSE(player.failed());
  EXPECT_EQ(store->values()[kVideoAttemptKey], "");
  EXPECT_FALSE(player.still().isNull());
  EXPECT_TRUE(QTest::qWaitFor([&] { return player.videoOpacity() > 0.99; }, 3000));
  // The clip loops (6 s) without an error.
  QTest::qWait(7000);
  EXPECT_TRUE(player.videoVisible());
  EXPECT_FALSE(player.failed());
  VideoCapability::setInstance(nullptr);
}

}  // namespace
}  // namespace pelu
