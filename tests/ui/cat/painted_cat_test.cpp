/*
 * Takes a painted cat through showing, hiding, resizing, a change of variant and a swap of its
 * controller, with the sheet decodes finished by hand. Decoded sheets reach the cat through posted
 * events, and its own controller starts running only after that. Most tests share one pattern: put
 * the cat into the fixture's layout, show the window, call decodeAll, then change something and
 * look at the sheets, the controller or the atlas's lease count.
 */
#include "ui/cat/painted_cat.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "base/error_reporter.h"
#include "testing/job_wait.h"
#include "cat_test_support.h"
#include "testing/manual_wake_timers.h"
#include "ui/cat/cat_scope.h"
#include "ui/kernel/ui_environment.h"

using namespace pelu;
using namespace pelu::testing;

namespace {

// Pumps the event loop until the condition holds or the time is up. The condition is asked once
// more at the end, so a state reached in the last pump still counts. A timeout only returns false,
// so the caller has to check the result.
bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// The order of the members matters: the atlas uses the decoder and the timers declared before it,
// and the window comes after the atlas. Destruction runs backwards, so the window and the cats in
// it are gone before the atlas whose sheets they lease. The layout belongs to the window.
struct PaintedCatFixture : ::testing::Test {
  FakeSheetDecoder decodes;
  ManualWakeTimers timers;
  CatAtlas atlas{decodes.decoder(), &timers};
  QWidget window;
  QVBoxLayout* layout = new QVBoxLayout(&window);

  // Reduced motion is shared by the whole process and may have been left on by another test, so it
  // is set here for each one.
  void SetUp() override {
    UiEnvironment::instance().setReducedMotion(false);
    new CatScope(&window, true, &atlas);
    window.resize(400, 400);
  }
  void show() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // Completes every decode asked for so far with flat sheets of its tier.
  void decodeAll() {
    // Finished jobs are skipped, so this can be called again after a new width or variant has
    // added more decodes to the list.
    for (auto& call : decodes.calls)
      if (!call.job.isDone()) call.job.complete(flatSheet(call.sheet, catTierFactor(call.tier), Qt::red));
    processPostedEvents();
  }
};

TEST_F(PaintedCatFixture, RunsInsideAVisibleScopeAndStopsWhenHidden) {
  auto* cat = new PaintedCat(88, CatVariant::head, &window);
  layout->addWidget(cat);
  show();
  ASSERT_NE(cat->controller(), nullptr);
  EXPECT_FALSE(cat->controller()->isRunning());  // no sheets yet
  decodeAll();
  ASSERT_TRUE(cat->sheets().has_value());
  // The start may come some turns of the event loop after the sheets, so it is awaited. The stop
  // on hiding is expected as soon as the posted events are through.
  EXPECT_TRUE(waitUntil([&] { return cat->controller()->isRunning(); }));
  EXPECT_FALSE(cat->isStill());
  window.hide();
  processPostedEvents();
  EXPECT_FALSE(cat->controller()->isRunning());
  window.show();
  EXPECT_TRUE(waitUntil([&] { return cat->controller()->isRunning(); }));
}

// The fixture's scope sits on another window, so this cat finds none above it. It then behaves as
// under reduced motion, although SetUp turned that off for the process.
TEST_F(PaintedCatFixture, ACatOutsideAnyScopeIsStill) {
  QWidget bare;
  auto* cat = new PaintedCat(88, CatVariant::head, &bare);
  bare.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bare));
  processPostedEvents();
  ASSERT_NE(cat->controller(), nullptr);
  EXPECT_TRUE(cat->isStill());
  EXPECT_TRUE(cat->controller()->reducedMotion());
  EXPECT_FALSE(cat->controller()->isRunning());
}

TEST_F(PaintedCatFixture, CrossingTheTierLimitKeepsTheOldSheetsUntilTheNewOnesArrive) {
  auto* cat = new PaintedCat(200, CatVariant::full, &window);
  layout->addWidget(cat);
  show();
  decodeAll();
  ASSERT_TRUE(cat->sheets().has_value());
  EXPECT_EQ(cat->sheets()->tier, CatTier::half);
  // A width of 200 uses the half tier and 250 the next one, so the limit lies between them. Once
  // the new sheets are in, the lease count of the old head is back at zero: the swap does not hold
  // on to both tiers.
  cat->setCatWidth(250);
  EXPECT_EQ(cat->sheets()->tier, CatTier::half);  // no blank frame
  decodeAll();
  ASSERT_TRUE(cat->sheets().has_value());
  EXPECT_EQ(cat->sheets()->tier, CatTier::one);
  EXPECT_EQ(atlas.leaseCount(CatSheet::head, CatTier::half), 0);
}

TEST_F(PaintedCatFixture, AHeadTurningIntoAFullCatShowsTheHeadMeanwhile) {
  auto* cat = new PaintedCat(88, CatVariant::head, &window);
  layout->addWidget(cat);
  show();
  decodeAll();
  const auto headOnly = cat->sheets();
  cat->setCatWidth(150);
  // The full cat also needs a body sheet, which is not decoded yet. Until it is, the cat keeps
  // exactly the sheets it had, and a body pointer that is not null marks the complete set.
  cat->setVariant(CatVariant::full);
  EXPECT_EQ(cat->sheets(), headOnly);  // the head is drawn in its full-cat place
  decodeAll();
  ASSERT_TRUE(cat->sheets().has_value());
  EXPECT_NE(cat->sheets()->body, nullptr);
}

TEST_F(PaintedCatFixture, AnOutsideControllerReplacesTheOwnOne) {
  auto* cat = new PaintedCat(88, CatVariant::head, &window);
  layout->addWidget(cat);
  show();
  decodeAll();
  // A QPointer turns null when its object is destroyed, so it can tell a deleted controller from
  // one that was merely replaced. No events run before the check: the deletion has to happen
  // inside setController.
  QPointer<CatController> own = cat->controller();
  // Lives on the stack and dies before the fixture's window does, so it has to be detached from
  // the cat before the test ends. Passing null does that and gives the cat a controller of its own
  // again.
  CatController outside(false, {CatVariant::head, true, true});
  cat->setController(&outside);
  EXPECT_TRUE(own.isNull());  // disposed and gone
  EXPECT_TRUE(waitUntil([&] { return outside.isRunning(); }));
  cat->setController(nullptr);
  EXPECT_FALSE(outside.isRunning());  // detached: it was started here
  EXPECT_NE(cat->controller(), nullptr);
}

TEST_F(PaintedCatFixture, FixedLayersHaveNoController) {
  auto* cat = new PaintedCat(150, CatVariant::full, &window);
  layout->addWidget(cat);
  show();
  // Fixed layers take the place of the controller. The head frame must be the one that headIndex
  // gives for the same three numbers as in the pose.
  cat->setLayers(std::vector<CatPoseLayer>{{1.0, CatPose{0, 0, 1, CatFace::eyes}}});
  EXPECT_EQ(cat->controller(), nullptr);
  decodeAll();
  const auto layers = cat->painter().layers();
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0].frame.head, CatFrames::headIndex(0, 0, 1));
}

TEST_F(PaintedCatFixture, RemovedWhileDecodingReportsNothingAndLeavesNoLease) {
  ErrorCapture capture;
  auto* cat = new PaintedCat(88, CatVariant::head, &window);
  layout->addWidget(cat);
  show();
  ASSERT_FALSE(decodes.calls.empty());
  // The decode is still pending here. Deleting the cat has to give up its lease, and the failure
  // that arrives afterwards must not be reported on its behalf.
  delete cat;
  decodes.calls.front().job.fail(std::make_exception_ptr(JobError("late failure")));
  processPostedEvents();
  EXPECT_TRUE(capture.reports().empty());
  EXPECT_EQ(atlas.leaseCount(CatSheet::head, CatTier::half), 0);
}

TEST_F(PaintedCatFixture, AFailedDecodeIsReported) {
  ErrorCapture capture;
  auto* cat = new PaintedCat(88, CatVariant::head, &window);
  layout->addWidget(cat);
  show();
  decodes.calls.front().job.fail(std::make_exception_ptr(JobError("no sheet")));
  processPostedEvents();
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].context, "while decoding the cat sprite sheets");
  EXPECT_FALSE(cat->sheets().has_value());
}

// The cat is centred: (120 - 88) / 2 = 16, the x expected below. Only geometry and attributes are
// checked, so no atlas, scope or decode is set up.
TEST(PeekCatTest, AnEightyEightWideHeadAtTheTopCentre) {
  QWidget host;
  auto* peek = new PeekCat(&host);
  peek->setGeometry(0, 0, 120, 70);
  host.resize(120, 70);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  EXPECT_EQ(peek->cat()->catWidth(), 88);
  EXPECT_EQ(peek->cat()->variant(), CatVariant::head);
  EXPECT_EQ(peek->cat()->geometry().topLeft(), QPoint(16, 0));
  EXPECT_GT(peek->cat()->height(), 70);  // free to extend below the box
  EXPECT_TRUE(peek->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace
