/*
 * Checks that AnimationController moves its value between 0 and 1 in real time and jumps under
 * reduced motion, and that oneShot is tied to its context object. The waits run the Qt event loop,
 * which timers need in order to fire.
 */
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/kernel/animation_controller.h"
#include "ui/kernel/ui_environment.h"

using namespace pelu;

namespace {

// The setting lives in the shared UiEnvironment, so the destructor turns it off even when an
// ASSERT leaves the test early. It sets false rather than the earlier value, so guards do not
// nest.
struct ReducedMotion {
  explicit ReducedMotion(bool on) { UiEnvironment::instance().setReducedMotion(on); }
  ~ReducedMotion() { UiEnvironment::instance().setReducedMotion(false); }
};

TEST(AnimationController, RunsOverItsDuration) {
  AnimationController c(400);
  QSignalSpy finished(&c, &AnimationController::finished);
  c.forward();
  EXPECT_TRUE(c.isAnimating());
  QTest::qWait(50);
  EXPECT_GT(c.value(), 0.0);
  EXPECT_LT(c.value(), 1.0);
  ASSERT_TRUE(finished.wait(3000));
  EXPECT_EQ(c.value(), 1.0);
  EXPECT_FALSE(c.isAnimating());

  c.reverse();
  ASSERT_TRUE(finished.wait(3000));
  EXPECT_EQ(c.value(), 0.0);
}

TEST(AnimationController, JumpsUnderReducedMotionUnlessTold) {
  ReducedMotion on(true);
  AnimationController c(500);
  c.forward();
  EXPECT_EQ(c.value(), 1.0);
  EXPECT_FALSE(c.isAnimating());

  AnimationController hold(500);
  hold.setIgnoresReducedMotion(true);
  hold.forward();
  EXPECT_TRUE(hold.isAnimating());
  EXPECT_LT(hold.value(), 1.0);
}

TEST(AnimationController, OneShotFiresOnceAndDiesWithItsContext) {
  int fired = 0;
  {
    QObject context;
    oneShot(10, &context, [&] { ++fired; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, 2000));
  }
  EXPECT_EQ(fired, 1);
  auto* gone = new QObject;
  oneShot(10, gone, [&] { ++fired; });
  // The context dies before the 10 ms are up; the 40 ms wait gives a stray callback time to show.
  delete gone;
  QTest::qWait(40);
  EXPECT_EQ(fired, 1);
}

}  // namespace
