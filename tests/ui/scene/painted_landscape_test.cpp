/*
 * Tests the landscape widget inside a real window, from its lease on the atlas to the pictures it
 * shows. The widget takes its look from the window's tokens and its tier from its size, and
 * requests a set whenever either changes. Finished or failed decodes take effect through posted
 * events, so the tests complete the jobs, process the events and only then look at the widget or
 * the captured reports.
 */
#include "ui/scene/painted_landscape.h"

#include <gtest/gtest.h>

#include <QTest>

#include "base/error_reporter.h"
#include "testing/job_wait.h"
#include "landscape_test_support.h"
#include "testing/manual_wake_timers.h"
#include "ui/cat/cat_atlas.h"
#include "ui/cat/cat_scope.h"
#include "ui/theme/token_scope.h"

using namespace pelu;
using namespace pelu::testing;

namespace {

struct PaintedLandscapeFixture : ::testing::Test {
  FakeLandscapeDecoder decodes;
  ManualWakeTimers timers;
  LandscapeAtlas atlas{decodes.decoder(), &timers};
  // Declared after the atlas, so the window and the view inside it are destroyed while the atlas,
  // timers and decoder still exist.
  QWidget window;
  PaintedLandscape* view = nullptr;

  void SetUp() override {
    TokenScope::set(&window, PeluTokens::light());
    new CatScope(&window, true, nullptr, &atlas);
    view = new PaintedLandscape(&window);
    // At 400 by 200 the view starts in the half tier, which the tier change test depends on.
    view->setGeometry(0, 0, 400, 200);
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    processPostedEvents();
  }
};

TEST_F(PaintedLandscapeFixture, AFailedSetIsReportedOncePerAttemptAndRetried) {
  const std::string hills = "assets/scene/sunny_hills_2.webp";
  decodes.missing = {hills};  // from now on
  ErrorCapture capture;
  // The missing list affects later requests alone. The decodes started during SetUp are already
  // pending, so the job for this file is failed by hand.
  for (auto& call : decodes.calls)
    if (call.asset == hills) call.job.fail(std::make_exception_ptr(JobError("Cannot decode " + hills)));
  // Skips jobs that are already done, so the failed one stays failed while the rest of the set
  // arrives.
  decodes.completeAll();
  processPostedEvents();
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].context, "while decoding the far-look landscape");
  EXPECT_FALSE(view->images().has_value());
  view->refresh();  // the next lease update tries again
  decodes.completeAll();
  processPostedEvents();
  EXPECT_EQ(capture.reports().size(), 2u);
  decodes.missing.clear();
  view->refresh();
  decodes.completeAll();
  processPostedEvents();
  // Still two reports, one for each failed attempt; the successful third adds none.
  EXPECT_EQ(capture.reports().size(), 2u);
  ASSERT_TRUE(view->images().has_value());
}

TEST_F(PaintedLandscapeFixture, ALookChangeBlanksAndATierChangeKeepsTheOldSet) {
  decodes.completeAll();
  processPostedEvents();
  ASSERT_TRUE(view->images().has_value());
  EXPECT_EQ(view->images()->tier, SceneTier::half);
  view->setGeometry(0, 0, 1600, 900);  // a larger tier: the old set stays
  processPostedEvents();
  ASSERT_TRUE(view->images().has_value());
  EXPECT_EQ(view->images()->tier, SceneTier::half);
  decodes.completeAll();
  processPostedEvents();
  EXPECT_EQ(view->images()->tier, SceneTier::one);
  // Dark tokens switch the look to night. Unlike a change of tier, this must not leave the old
  // pictures up, as they would show the wrong scene.
  TokenScope::set(&window, PeluTokens::dark());
  processPostedEvents();
  EXPECT_EQ(view->look(), SceneTheme::night);
  EXPECT_FALSE(view->images().has_value());  // the sunny set is gone at once
  decodes.completeAll();
  processPostedEvents();
  ASSERT_TRUE(view->images().has_value());
  EXPECT_EQ(view->images()->theme, SceneTheme::night);
}

TEST_F(PaintedLandscapeFixture, StillPaintsTheSettledScene) {
  view->setApproach(0.2);
  view->setStill(true);
  // While still, the painter gets the settled approach 1 in place of 0.2. The set value is kept
  // and comes back once still is turned off.
  EXPECT_EQ(view->painter().approach(), 1);
  view->setStill(false);
  EXPECT_EQ(view->painter().approach(), 0.2);
}

}  // namespace
