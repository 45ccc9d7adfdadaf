/*
 * Samples the cat's motion at chosen instants and compares it with values worked out from easing
 * curves. Most calls take a step kind, the time within that step and the step before it, because
 * poses, scenes and dots start from where the previous step left them. The expected values use the
 * shared easing helpers, so the checks pin durations, start points and end points more than curve
 * shapes. A flag on some calls selects the reduced form, in which movement gives way to held
 * states or short fades.
 */
#include "ui/cat/cat_motion.h"

#include <gtest/gtest.h>

#include "ui/cat/cat_controller.h"
#include "ui/kernel/cubic_easing.h"

using namespace pelu;
using namespace std::chrono_literals;
using K = StepKind;

namespace {

constexpr double kTol = 1e-3;
const CatGaze kFar{0.95, -0.4};

void expectPose(const CatPose& got, double gx, double gy, double lid, CatFace face = CatFace::eyes) {
  EXPECT_NEAR(got.gx, gx, kTol);
  EXPECT_NEAR(got.gy, gy, kTol);
  EXPECT_NEAR(got.lid, lid, kTol);
  EXPECT_EQ(got.face, face);
}

TEST(CatMotionTest, PosesPerStepKind) {
  const double in = CubicEasing::easeIn()(0.5);
  const double out = CubicEasing::easeOut()(0.5);
  struct Case {
    const char* name;
    K kind;
    std::chrono::microseconds t;
    // Empty means that no step came before; the pose then starts from the centre with the eyes
    // open.
    std::optional<K> previous;
    double gx, gy, lid;
    CatFace face = CatFace::eyes;
  };
  const double sOut = CubicEasing::easeOutCubic()(0.5);
  // Many rows sit at half of a duration, where the curve is read at 0.5: open at 350 of 700 ms,
  // close at 300 of 600 ms. Stretch blinks from 4 s and again from 8 s. It shuts over 70 ms, so
  // 4050 ms is 50/70 of the way, and reopens over 150 ms from 4110 ms, so 4200 ms is 90/150.
  const Case cases[] = {
      {"farIntro first, start", K::farIntro, 0ms, std::nullopt, 0, 0, 0},
      {"farIntro first, mid", K::farIntro, 600ms, std::nullopt, kFar.x * 0.5, kFar.y * 0.5, 0},
      {"farIntro first, end", K::farIntro, 1200ms, std::nullopt, kFar.x, kFar.y, 0},
      {"far after farIntro", K::far, 0ms, K::farIntro, kFar.x, kFar.y, 0},
      {"open after close", K::open, 350ms, K::close, 0, 0, 1 - sOut},
      {"open after close, done", K::open, 700ms, K::close, 0, 0, 0},
      {"holdClosed after close", K::holdClosed, 10ms, K::close, 0, 0, 1},
      {"close half way", K::close, 300ms, K::open, 0, 0, CubicEasing::softInOut()(0.5)},
      {"squeeze", K::squeeze, 0ms, K::close, 0, 0, 1, CatFace::squeeze},
      {"blink2 closing", K::blink2, 560ms, K::open, 0, 0, in},
      {"blink2 opening", K::blink2, 710ms, K::open, 0, 0, 1 - out},
      {"blink2 open again", K::blink2, 1000ms, K::open, 0, 0, 0},
      {"blink2 second shut", K::blink2, 2620ms, K::open, 0, 0, 1},
      {"stretch before", K::stretch, 3900ms, K::open, 0, 0, 0},
      {"stretch closing", K::stretch, 4050ms, K::open, 0, 0, catEase(CatEase::inCubic, 50.0 / 70)},
      {"stretch opening", K::stretch, 4200ms, K::open, 0, 0, 1 - catEase(CatEase::outCubic, 90.0 / 150)},
      {"stretch again", K::stretch, 8050ms, K::open, 0, 0, catEase(CatEase::inCubic, 50.0 / 70)},
      {"gazeLeft after gazeRight", K::gazeLeft, 450ms, K::gazeRight, 0, 0, 0},
      {"gazeUp", K::gazeUp, 900ms, K::open, 0, -1, 0},
      {"focusNear after focusFar", K::focusNear, 900ms, K::focusFar, -0.5, 0.5, 0},
      {"back to centre from far", K::open, 600ms, K::far, 0, 0, 0},
      {"rest holds the centre", K::rest, 0ms, std::nullopt, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The rows share one expectation, so without the trace a failure would not tell which row it
    // came from.
    SCOPED_TRACE(c.name);
    expectPose(CatMotion::poseAt(c.kind, c.t, kFar, c.previous), c.gx, c.gy, c.lid, c.face);
  }
}

TEST(CatMotionTest, GazeDurations) {
  EXPECT_EQ(CatMotion::gazeDuration(K::farIntro, {}, kFar, kFar), 1200ms);
  // The arguments run from the old gaze to the new one. Coming back from the far point takes 600
  // ms, half as long as the intro that went there.
  EXPECT_EQ(CatMotion::gazeDuration(K::open, kFar, {}, kFar), 600ms);
  EXPECT_EQ(CatMotion::gazeDuration(K::gazeLeft, {}, {-1, 0}, kFar), 900ms);
}

TEST(CatMotionTest, FinishReopensThenBlinksOnce) {
  expectPose(CatMotion::finishPoseAt(0ms, kFar, K::eyesClosed), 0, 0, 1);
  expectPose(CatMotion::finishPoseAt(600ms, kFar, K::eyesClosed), 0, 0, 0);
  // The reopening is complete at 600 ms; the single blink comes after it, shut at 920 ms and open
  // again at 1100 ms.
  EXPECT_NEAR(CatMotion::finishPoseAt(920ms, kFar, K::eyesClosed).lid, 1, kTol);
  EXPECT_NEAR(CatMotion::finishPoseAt(1100ms, kFar, K::eyesClosed).lid, 0, kTol);
  // After a far step the eyes are already open, so the finish starts from the far gaze and has no
  // lid to raise.
  expectPose(CatMotion::finishPoseAt(0ms, kFar, K::far), kFar.x, kFar.y, 0);
}

TEST(CatMotionTest, ReducedMotionHoldsPosesWithShortCrossFades) {
  auto layers = CatMotion::reducedAt(K::blink2, 520ms, kFar, K::open);
  ASSERT_EQ(layers.size(), 2u);
  // The held pose comes first and the next one second, with opacities that add up to 1. The lid
  // values are 0 and 1 with nothing between, since the fade replaces the lid movement.
  EXPECT_NEAR(layers[0].opacity, 0.9, kTol);
  EXPECT_EQ(layers[0].pose.lid, 0);
  EXPECT_NEAR(layers[1].opacity, 0.1, kTol);
  EXPECT_EQ(layers[1].pose.lid, 1);
  layers = CatMotion::reducedAt(K::blink2, 700ms, kFar, K::open);
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0].pose.lid, 1);
  layers = CatMotion::reducedAt(K::close, 50ms, kFar, K::far);
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].pose, (CatPose{kFar.x, kFar.y, 0, CatFace::eyes}));
  EXPECT_EQ(layers[1].pose, (CatPose{0, 0, 1, CatFace::eyes}));
  EXPECT_EQ(CatMotion::reducedAt(K::close, 200ms, kFar, K::far).size(), 1u);
  // With no step before there is nothing to fade from, so a single layer is there from time 0.
  EXPECT_EQ(CatMotion::reducedAt(K::farIntro, 0ms, kFar, std::nullopt).size(), 1u);
}

TEST(CatMotionTest, LandscapeFadesAndApproaches) {
  auto s = CatMotion::sceneAt(K::farIntro, 300ms, std::nullopt, false);
  // Two durations start together: 300 ms is half of a 600 ms fade but a tenth of a 3000 ms
  // approach.
  EXPECT_NEAR(s.visibility, CubicEasing::softInOut()(0.5), kTol);
  EXPECT_NEAR(s.approach, CubicEasing::softInOut()(0.1), kTol);
  s = CatMotion::sceneAt(K::farIntro, 100ms, std::nullopt, true);
  EXPECT_NEAR(s.visibility, 0.5, kTol);
  // In the reduced form the approach is complete at once and the fade is shorter, already at one
  // half after 100 ms.
  EXPECT_EQ(s.approach, 1);
  s = CatMotion::sceneAt(K::far, 0ms, K::farIntro, false);
  EXPECT_EQ(s.visibility, 1);
  EXPECT_EQ(s.approach, 1);
  s = CatMotion::sceneAt(K::blink2, 300ms, K::far, false);
  EXPECT_NEAR(s.visibility, 1 - CubicEasing::softInOut()(0.5), kTol);
  EXPECT_EQ(CatMotion::sceneAt(K::gazeUp, 0ms, K::open, false).visibility, 0);
}

TEST(CatMotionTest, StageDimsForFarAndClosedRest) {
  EXPECT_NEAR(CatMotion::stageOpacityAt(K::far, 0ms, K::farIntro), 1, kTol);
  EXPECT_NEAR(CatMotion::stageOpacityAt(K::far, 2s, K::farIntro), 0.4, kTol);
  // The dimming takes 2 s and removes 0.6, from 1 down to 0.4, so 1 s reads the curve at its
  // middle.
  EXPECT_NEAR(CatMotion::stageOpacityAt(K::far, 1s, K::farIntro), 1 - 0.6 * CubicEasing::softInOut()(0.5), kTol);
  EXPECT_NEAR(CatMotion::stageOpacityAt(K::open, 2s, K::eyesClosed), 1, kTol);
  // The far step has already dimmed the stage, so closed eyes take over at 0.4 instead of dimming
  // again from 1.
  EXPECT_NEAR(CatMotion::stageOpacityAt(K::eyesClosed, 0ms, K::far), 0.4, kTol);
}

TEST(CatMotionTest, NearFocusBlends) {
  EXPECT_NEAR(CatMotion::nearFocusAt(K::focusNear, 200ms, K::focusFar, false), CubicEasing::softInOut()(0.5), kTol);
  EXPECT_NEAR(CatMotion::nearFocusAt(K::focusFar, 400ms, K::focusNear, false), 0, kTol);
  EXPECT_NEAR(CatMotion::nearFocusAt(K::focusFar, 0ms, K::focusNear, false), 1, kTol);
  // The 400 ms blend needs the opposite focus as the step before. After any other step shown here,
  // or in the reduced form, the value is at its target at once.
  EXPECT_EQ(CatMotion::nearFocusAt(K::focusNear, 0ms, K::blink2, false), 1);
  EXPECT_EQ(CatMotion::nearFocusAt(K::focusNear, 0ms, K::focusFar, true), 1);
  EXPECT_EQ(CatMotion::nearFocusAt(K::far, 0ms, K::focusNear, false), 0);
}

TEST(CatMotionTest, DotSlidesFadesAndStaysInside) {
  auto dot = CatMotion::dotAt(K::gazeLeft, 450ms, QSizeF(600, 400), K::gazeRight, false);
  ASSERT_TRUE(dot);
  // The dot crosses from 122 on the right to -122 on the left, a path of -244, and 450 ms is half
  // of the 900 ms slide.
  EXPECT_NEAR(dot->offset.x(), 122 + (-244) * CubicEasing::strongInOut()(0.5), kTol);
  EXPECT_EQ(dot->opacity, 1);
  dot = CatMotion::dotAt(K::gazeLeft, 150ms, QSizeF(600, 400), K::open, false);
  ASSERT_TRUE(dot);
  // No dot was showing before, so it fades in over 300 ms while it slides out from the centre.
  EXPECT_NEAR(dot->opacity, CubicEasing::ease()(0.5), kTol);
  EXPECT_NEAR(dot->offset.x(), -122 * CubicEasing::strongInOut()(150.0 / 900), kTol);
  dot = CatMotion::dotAt(K::gazeUp, 2s, QSizeF(200, 150), K::gazeUp, false);
  ASSERT_TRUE(dot);
  // The reach shrinks with a small area: half of the height 150 is 75, and the dot stops 11 short
  // of that, at 64.
  EXPECT_EQ(dot->offset, QPointF(0, -64));
  dot = CatMotion::dotAt(K::gazeRight, 2s, QSizeF(20, 20), K::gazeRight, false);
  // The same margin would give 10 - 11 = -1 here. The reach stops at zero, so the dot rests in the
  // centre and does not flip to the other side.
  EXPECT_EQ(dot->offset, QPointF(0, 0));
  dot = CatMotion::dotAt(K::open, 150ms, QSizeF(600, 400), K::gazeDown, false);
  ASSERT_TRUE(dot);
  EXPECT_NEAR(dot->opacity, 1 - CubicEasing::ease()(0.5), kTol);
  // The reduced form drops the dot at once, where the normal form is still halfway through its 300
  // ms fade.
  EXPECT_FALSE(CatMotion::dotAt(K::open, 150ms, QSizeF(600, 400), K::gazeDown, true));
  EXPECT_FALSE(CatMotion::dotAt(K::open, 300ms, QSizeF(600, 400), K::gazeDown, false));
}

TEST(CatMotionTest, PoseTextAndEquality) {
  EXPECT_EQ(CatPose::neutral().toString(), "CatPose(gx: 0.0, gy: 0.0, lid: 0.0, CatFace.eyes)");
  // Whole numbers keep one decimal in the text, so -1 prints as -1.0.
  EXPECT_EQ((CatPose{0.5, -1, 1, CatFace::squeeze}).toString(),
            "CatPose(gx: 0.5, gy: -1.0, lid: 1.0, CatFace.squeeze)");
  EXPECT_EQ(std::hash<CatPose>()(CatPose{}), std::hash<CatPose>()(CatPose::neutral()));
}

}  // namespace
