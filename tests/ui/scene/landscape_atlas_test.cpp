/*
 * Tests the cache of decoded landscape pictures, which holds one set per theme and tier and hands
 * out leases on it. The first acquire starts the decodes, later ones share them, and a set
 * outlives its last release for a while so that a quick return costs no decoding. The fake decoder
 * records the calls and finishes them on demand, and the timers move just when told to, so the
 * tests decide the order of decoding, release and expiry.
 */
#include "ui/scene/landscape_atlas.h"

#include <gtest/gtest.h>

#include "landscape_test_support.h"
#include "testing/manual_wake_timers.h"

using namespace pelu;
using namespace pelu::testing;
using namespace std::chrono_literals;

namespace {

TEST(LandscapeAtlasTier, FollowsTheFitScaleAndPixelRatio) {
  EXPECT_EQ(LandscapeAtlas::tierFor(QSizeF(1920, 1080), 1), SceneTier::one);
  EXPECT_EQ(LandscapeAtlas::tierFor(QSizeF(400, 200), 1), SceneTier::half);
  EXPECT_EQ(LandscapeAtlas::tierFor(QSizeF(400, 200), 2), SceneTier::one);
  // A pixel ratio that is not a number falls back to the full tier, although this box at ratio 1
  // would take the half one.
  EXPECT_EQ(LandscapeAtlas::tierFor(QSizeF(400, 200), NAN), SceneTier::one);
}

struct LandscapeAtlasFixture : ::testing::Test {
  FakeLandscapeDecoder decodes;
  ManualWakeTimers timers;
  // Declared last and so destroyed first: the atlas holds the timers' address, and its decoder
  // captures the fake above.
  LandscapeAtlas atlas{decodes.decoder(), &timers};
};

TEST_F(LandscapeAtlasFixture, TwoViewsShareOneDecodeOfEveryFile) {
  auto a = atlas.acquire(SceneTheme::night, SceneTier::half);
  auto b = atlas.acquire(SceneTheme::night, SceneTier::half);
  EXPECT_EQ(decodes.calls.size(), 16u);  // every file starts at once
  EXPECT_EQ(decodes.calls.front().asset, "assets/scene/night_sky.webp");
  auto ready = a->ready();
  decodes.completeAll();
  ASSERT_TRUE(ready.isOk());
  ASSERT_TRUE(ready.value().has_value());
  EXPECT_EQ(ready.value()->layers->at(SceneLayer::stars).size(), 3u);
  EXPECT_EQ(*ready.value(), *b->images());
  a->release();
  EXPECT_TRUE(b->images().has_value());
  b->release();
}

TEST_F(LandscapeAtlasFixture, LingersTenSeconds) {
  auto a = atlas.acquire(SceneTheme::sunny, SceneTier::one);
  decodes.completeAll();
  EXPECT_EQ(decodes.calls.size(), 13u);
  a->release();
  timers.advanceBy(5s);
  // Taken again within the ten seconds, so the set is still there and the count stays at 13.
  auto b = atlas.acquire(SceneTheme::sunny, SceneTier::one);
  EXPECT_TRUE(b->images().has_value());
  EXPECT_EQ(decodes.calls.size(), 13u);
  b->release();
  // Counted from the second release; the earlier one no longer matters.
  timers.advanceBy(11s);
  EXPECT_FALSE(atlas.hasSet(SceneTheme::sunny, SceneTier::one));
  auto c = atlas.acquire(SceneTheme::sunny, SceneTier::one);
  EXPECT_EQ(decodes.calls.size(), 26u);
  c->release();
}

TEST_F(LandscapeAtlasFixture, ReleasedWhileDecodingDropsTheSetWhenItArrives) {
  auto a = atlas.acquire(SceneTheme::sunny, SceneTier::half);
  // With no lease left when the pictures arrive, the set is dropped without lingering.
  a->release();
  decodes.completeAll();
  EXPECT_FALSE(atlas.hasSet(SceneTheme::sunny, SceneTier::half));
}

TEST_F(LandscapeAtlasFixture, OneMissingFrameFailsTheWholeSetAndRetries) {
  // Has to be set before acquire, because the fake looks at this list when a decode is requested.
  decodes.missing = {"assets/scene/night_hills_2.webp"};
  auto a = atlas.acquire(SceneTheme::night, SceneTier::one);
  auto ready = a->ready();
  decodes.completeAll();
  ASSERT_TRUE(ready.isFailed());
  EXPECT_EQ(ready.errorText(), "Cannot decode assets/scene/night_hills_2.webp");
  EXPECT_FALSE(a->images().has_value());
  decodes.missing.clear();
  auto again = a->ready();  // a new load
  // The failed set is not kept: the retry decodes all 16 files again, including those that had
  // succeeded.
  EXPECT_EQ(decodes.calls.size(), 32u);
  decodes.completeAll();
  ASSERT_TRUE(again.isOk());
  EXPECT_TRUE(again.value().has_value());
  a->release();
}

}  // namespace
