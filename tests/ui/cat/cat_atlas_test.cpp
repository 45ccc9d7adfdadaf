/*
 * Checks how CatAtlas shares decoded cat sheets between leases. Acquiring a lease starts a decode
 * for each sheet that is not already there or under way, and ready() completes when all sheets of
 * that lease are in. After the last release an image lingers for ten seconds unless warmUp() has
 * pinned it. The fake decoder records its calls so that a test can end each decode by hand, and
 * manual timers move the lingering time. The last test decodes the real sheets.
 */
#include "ui/cat/cat_atlas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cat_test_support.h"
#include "testing/job_wait.h"
#include "testing/manual_wake_timers.h"

using namespace pelu;
using namespace pelu::testing;
using namespace std::chrono_literals;

namespace {

TEST(CatAtlasTier, FollowsThePhysicalWidth) {
  struct Case {
    CatVariant variant;
    double width, dpr;
    CatTier tier;
  };
  // The limit applies to width times dpr and is inclusive: for the head, 88 * 1.5 = 132 stays
  // within 134, while 88 * 2 = 176 does not. A width that is not a number falls to the full tier.
  const Case cases[] = {
      {CatVariant::full, 215, 1, CatTier::half},  {CatVariant::full, 216, 1, CatTier::one},
      {CatVariant::head, 88, 1.5, CatTier::half}, {CatVariant::head, 88, 2, CatTier::one},
      {CatVariant::head, 134, 1, CatTier::half},  {CatVariant::full, NAN, 1, CatTier::one},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width * c.dpr);
    EXPECT_EQ(CatAtlas::tierFor(c.variant, c.width, c.dpr), c.tier);
  }
  EXPECT_EQ(CatAtlas::halfTierLimit(CatVariant::full), 215);
  EXPECT_EQ(CatAtlas::halfTierLimit(CatVariant::head), 134);
}

struct CatAtlasFixture : ::testing::Test {
  // The decoder and the timers are declared before the atlas that uses them, so they are destroyed
  // after it.
  FakeSheetDecoder decodes;
  ManualWakeTimers timers;
  CatAtlas atlas{decodes.decoder(), &timers};
};

TEST_F(CatAtlasFixture, TwoCatsShareOneDecodeAndBecomeReadyTogether) {
  auto a = atlas.acquire(CatTier::half, CatVariant::full);
  auto b = atlas.acquire(CatTier::half, CatVariant::full);
  ASSERT_EQ(decodes.calls.size(), 2u);  // head and body, once each
  auto readyA = a->ready();
  auto readyB = b->ready();
  EXPECT_EQ(readyA.isDone(), false);
  auto head = tinyImage();
  auto body = tinyImage();
  // One of two sheets is not enough: both leases stay pending until the body arrives as well.
  decodes.calls[0].job.complete(head);
  EXPECT_FALSE(readyA.isDone());
  decodes.calls[1].job.complete(body);
  ASSERT_TRUE(readyA.isOk() && readyB.isOk());
  ASSERT_TRUE(readyA.value().has_value());
  EXPECT_EQ(readyA.value()->head, head);
  EXPECT_EQ(readyA.value()->body, body);
  EXPECT_EQ(*readyA.value(), *readyB.value());
  EXPECT_EQ(a->ready().isOk(), true);  // the same answer later
}

TEST_F(CatAtlasFixture, AnImageLingersTenSecondsAfterItsLastLease) {
  auto a = atlas.acquire(CatTier::one, CatVariant::head);
  decodes.calls[0].job.complete(tinyImage());
  a->release();
  // A second release must not lower the count again, or it could take away another holder's lease.
  a->release();  // counts once
  EXPECT_EQ(atlas.leaseCount(CatSheet::head, CatTier::one), 0);
  timers.advanceBy(9s);
  auto b = atlas.acquire(CatTier::one, CatVariant::head);
  EXPECT_TRUE(b->sheets().has_value());
  EXPECT_EQ(decodes.calls.size(), 1u);  // reused
  // The ten seconds start afresh from this release; the nine that passed before do not count.
  b->release();
  timers.advanceBy(10s);
  EXPECT_FALSE(atlas.hasImage(CatSheet::head, CatTier::one));
  auto c = atlas.acquire(CatTier::one, CatVariant::head);
  EXPECT_EQ(decodes.calls.size(), 2u);  // decoded anew
  c->release();
}

TEST_F(CatAtlasFixture, ADecodeEndingAfterTheLastReleaseDropsItsImage) {
  auto a = atlas.acquire(CatTier::half, CatVariant::head);
  auto ready = a->ready();
  a->release();
  // The decode was not cancelled by the release, so its result arrives with nobody holding a
  // lease.
  decodes.calls[0].job.complete(tinyImage());
  EXPECT_FALSE(atlas.hasImage(CatSheet::head, CatTier::half));
  ASSERT_TRUE(ready.isOk());
  EXPECT_FALSE(ready.value().has_value());  // released: absent, not an error
  EXPECT_FALSE(a->sheets().has_value());
}

TEST_F(CatAtlasFixture, WarmUpPinsTheHalfTier) {
  auto warm = atlas.warmUp();
  ASSERT_EQ(decodes.calls.size(), 2u);
  for (auto& call : decodes.calls) {
    EXPECT_EQ(call.tier, CatTier::half);
    call.job.complete(tinyImage());
  }
  EXPECT_TRUE(warm.isOk());
  auto lease = atlas.acquire(CatTier::half, CatVariant::full);
  lease->release();
  // Far beyond the ten seconds. A pinned sheet does not even arm a timer, as the live count of 0
  // shows.
  timers.advanceBy(60s);
  EXPECT_TRUE(atlas.hasImage(CatSheet::head, CatTier::half));
  EXPECT_TRUE(atlas.hasImage(CatSheet::body, CatTier::half));
  EXPECT_EQ(timers.live(), 0);
}

TEST_F(CatAtlasFixture, AFailedDecodeSurfacesAndTheNextAcquireRetries) {
  auto a = atlas.acquire(CatTier::half, CatVariant::full);
  auto ready = a->ready();
  // Only the head fails, yet the whole lease fails with the head's error, although the body
  // decodes well.
  decodes.calls[0].job.fail(std::make_exception_ptr(JobError("broken head")));
  decodes.calls[1].job.complete(tinyImage());
  ASSERT_TRUE(ready.isFailed());
  EXPECT_EQ(ready.errorText(), "broken head");
  auto warm = atlas.warmUp();  // the head is decoded again; the body is there
  ASSERT_EQ(decodes.calls.size(), 3u);
  decodes.calls[2].job.fail(std::make_exception_ptr(JobError("still broken")));
  EXPECT_EQ(warm.errorText(), "still broken");
  // A failure is not remembered: this acquire starts a fourth decode, even though lease a is still
  // held.
  auto b = atlas.acquire(CatTier::half, CatVariant::head);
  EXPECT_EQ(decodes.calls.size(), 4u);
  a->release();
  b->release();
}

TEST_F(CatAtlasFixture, AHeadOnlyLeaseHasNoBody) {
  auto a = atlas.acquire(CatTier::half, CatVariant::head);
  EXPECT_EQ(decodes.calls.size(), 1u);
  decodes.calls[0].job.complete(flatSheet(CatSheet::head, 0.5, Qt::red));
  const auto sheets = a->sheets();
  ASSERT_TRUE(sheets.has_value());
  EXPECT_EQ(sheets->body, nullptr);
  EXPECT_DOUBLE_EQ(sheets->scaleOf(CatSheet::head), 0.5);
  EXPECT_DOUBLE_EQ(sheets->scaleOf(CatSheet::body), 0.5);  // the tier's factor
  a->release();
}

// The real decoder: the generated sheets next to the program, at the half tier's size.
TEST(CatAtlasAssets, TheHalfTierDecodesAtHalfSize) {
  // Without arguments the atlas uses its real decoder, so the result arrives later and has to be
  // waited for.
  CatAtlas atlas;
  auto lease = atlas.acquire(CatTier::half, CatVariant::full);
  auto ready = lease->ready();
  ASSERT_TRUE(waitForJob(ready, 30000));
  ASSERT_TRUE(ready.isOk()) << ready.errorText();
  ASSERT_TRUE(ready.value().has_value());
  EXPECT_EQ(ready.value()->body->size(), QSize(858, 500));
  EXPECT_EQ(ready.value()->head->size(), QSize(2020, 1862));
  EXPECT_EQ(ready.value()->head->format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_DOUBLE_EQ(ready.value()->scaleOf(CatSheet::body), 0.5);
  lease->release();
}

}  // namespace
