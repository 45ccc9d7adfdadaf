/*
 * Checks the view shown after a completed break: first its fade and check curves as functions of
 * milliseconds, then live views on hand-driven time. A live view must call back once when its
 * length is over, and not at all if it is destroyed earlier. Reduced motion removes the animation
 * but keeps the wait.
 */
#include "ui/break/completion_view.h"

#include <QTest>

#include <gtest/gtest.h>

#include "break_rig.h"
#include "testing/fake_announcer.h"
#include "ui/kernel/ui_environment.h"

namespace pelu {
namespace {

TEST(CompletionViewTest, TimelineOfFadeAndCheck) {
  EXPECT_DOUBLE_EQ(CompletionView::fadeAt(0, false), 0);
  EXPECT_NEAR(CompletionView::fadeAt(200, false), 0.5, 1e-6);
  EXPECT_DOUBLE_EQ(CompletionView::fadeAt(400, false), 1);
  // The check runs from 150 ms to 550 ms, so it starts while the 400 ms fade is still under way.
  EXPECT_DOUBLE_EQ(CompletionView::checkAt(150, false), 0);
  EXPECT_GT(CompletionView::checkAt(360, false), 0.885);  // the tick is whole from about 357 ms
  EXPECT_DOUBLE_EQ(CompletionView::checkAt(550, false), 1);
  EXPECT_DOUBLE_EQ(CompletionView::fadeAt(0, true), 1);
  EXPECT_DOUBLE_EQ(CompletionView::checkAt(0, true), 1);
}

TEST(CompletionViewTest, CallsBackOnceAfterItsLengthAndAnnouncesTheMessage) {
  testing::BreakTime time;
  FakeAnnouncer::Installed spoken;
  int done = 0;
  QWidget window;
  window.resize(600, 500);
  auto* view = new CompletionView([&] { ++done; }, QStringLiteral("Nice. Back to it."), 1200, &window);
  view->resize(600, 500);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(spoken->texts(), QStringList{"Nice. Back to it."});
  time.advance(std::chrono::milliseconds(400));
  EXPECT_GT(view->checkProgress(), 0.5);
  view->update();  // a repaint does not restart anything
  // 400 + 784 = 1184 ms, just under the 1200 ms length; the next 32 ms reach 1216 ms and cross it.
  time.advance(std::chrono::milliseconds(784));
  EXPECT_EQ(done, 0);
  time.advance(std::chrono::milliseconds(32));
  EXPECT_EQ(done, 1);
  time.advance(std::chrono::milliseconds(2000));
  EXPECT_EQ(done, 1);
}

TEST(CompletionViewTest, ReducedMotionShowsAllAtOnceButStillWaits) {
  testing::BreakTime time;
  // The setting is shared by the process, so it is switched back before the test ends.
  UiEnvironment::instance().setReducedMotion(true);
  int done = 0;
  // Has no parent and is not shown, yet its wait still runs.
  auto view = std::make_unique<CompletionView>([&] { ++done; });
  EXPECT_DOUBLE_EQ(view->checkProgress(), 1);
  time.advance(std::chrono::milliseconds(1000));
  EXPECT_EQ(done, 0);
  time.advance(std::chrono::milliseconds(300));
  EXPECT_EQ(done, 1);
  UiEnvironment::instance().setReducedMotion(false);
  // Removed before its end: never calls back.
  int early = 0;
  auto other = std::make_unique<CompletionView>([&] { ++early; });
  time.advance(std::chrono::milliseconds(600));
  other.reset();
  time.advance(std::chrono::milliseconds(1000));
  EXPECT_EQ(early, 0);
}

}  // namespace
}  // namespace pelu
