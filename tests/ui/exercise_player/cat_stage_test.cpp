#include "ui/exercise_player/cat_stage.h"

#include <QTest>

#include <gtest/gtest.h>

namespace pelu {
namespace {

using namespace std::chrono_literals;
using K = StepKind;

struct StageRig {
  QWidget window;
  CatStage* stage;
  explicit StageRig(QSize size) {
    stage = new CatStage(&window);
    stage->resize(size);
    window.resize(size);
    window.show();
  }
  const CatStage::Drawn& at(CatStageInput in) {
    stage->setInput(in);
    return stage->drawn();
  }
};

CatStageInput input(K kind, Micros into, std::optional<K> previous = std::nullopt, bool keepScene = true) {
  CatStageInput in;
  in.kind = kind;
  in.stepElapsed = into;
  in.elapsed = into;
  in.previous = previous;
  in.keepScene = keepScene;
  return in;
}

TEST(CatStageTest, CatStandsOnTheSettledMeadow) {
  StageRig rig({600, 300});
  const auto& d = rig.at(input(K::far, 5s, K::farIntro));
  EXPECT_TRUE(d.cat);
  EXPECT_DOUBLE_EQ(d.catWidth, 180);
  EXPECT_NEAR(d.catOrigin.x(), 212, 1e-6);
  EXPECT_NEAR(d.catOrigin.y(), 84.12, 0.01);
  EXPECT_DOUBLE_EQ(d.landscapeOpacity, 1);
  EXPECT_NEAR(d.stageOpacity, 0.4, 1e-9);
}

TEST(CatStageTest, SmallAndEmptyStages) {
  StageRig small({100, 40});
  EXPECT_NEAR(small.at(input(K::blink2, 1s)).catWidth, 23.68, 0.01);
  StageRig flat({100, 8});
  const auto& d = flat.at(input(K::stretch, 1s));
  EXPECT_FALSE(d.cat);
  EXPECT_TRUE(d.ring) << "the other layers are still drawn";
  StageRig empty({0, 300});
  EXPECT_FALSE(empty.at(input(K::far, 1s)).cat);
}

TEST(CatStageTest, DotSlidesOutAndIsClamped) {
  StageRig rig({200, 150});
  EXPECT_FALSE(rig.at(input(K::gazeUp, 0ms, K::open)).dot.has_value()) << "not drawn at opacity 0";
  const auto& early = rig.at(input(K::gazeUp, 150ms, K::open));
  ASSERT_TRUE(early.dot.has_value());
  EXPECT_GT(early.dotOpacity, 0);
  EXPECT_LT(early.dotOpacity, 1);
  EXPECT_GT(early.dot->y(), 75 - 64) << "still sliding out from the centre";
  const auto& end = rig.at(input(K::gazeUp, 1s, K::open));
  ASSERT_TRUE(end.dot.has_value());
  EXPECT_EQ(*end.dot, QPointF(100, 75 - 64));
  EXPECT_DOUBLE_EQ(end.dotOpacity, 1);
}

TEST(CatStageTest, FocusShiftTradesTheBlurBetweenLandscapeAndThumb) {
  StageRig rig({400, 300});
  const auto& first = rig.at(input(K::focusNear, 0ms, K::focusFar));
  EXPECT_DOUBLE_EQ(first.landscapeSigma, 0);
  EXPECT_NEAR(first.thumbSigma, 10, 1e-9);
  const auto& mid = rig.at(input(K::focusNear, 200ms, K::focusFar));
  EXPECT_NEAR(mid.landscapeSigma, 5, 1e-6);
  EXPECT_NEAR(mid.thumbSigma, 5, 1e-6);
  const auto& near = rig.at(input(K::focusNear, 400ms, K::focusFar));
  EXPECT_NEAR(near.landscapeSigma, 10, 1e-9);
  EXPECT_DOUBLE_EQ(near.thumbSigma, 0);
  EXPECT_TRUE(near.thumb);
}

TEST(CatStageTest, LandscapeOnlyForSceneExercisesAndReducedRing) {
  StageRig rig({400, 300});
  EXPECT_FALSE(rig.at(input(K::blink2, 1s, std::nullopt, false)).landscape);
  EXPECT_EQ(rig.stage->landscape(), nullptr) << "an exercise without scene steps never builds one";
  const auto& kept = rig.at(input(K::blink2, 2s, K::far, true));
  EXPECT_TRUE(kept.landscape);
  EXPECT_DOUBLE_EQ(kept.landscapeOpacity, 0);
  CatStageInput reduced = input(K::stretch, 100ms, std::nullopt, false);
  reduced.reduced = true;
  const auto& ring = rig.at(reduced);
  EXPECT_DOUBLE_EQ(ring.breath, 0.5);
  EXPECT_DOUBLE_EQ(ring.ringOpacity, 1);
}

TEST(CatStageTest, FinishWindsDownLikeAnOpenStep) {
  StageRig rig({600, 300});
  CatStageInput in = input(K::far, 10s, K::far);
  in.finishElapsed = 0ms;
  EXPECT_NEAR(rig.at(in).stageOpacity, 0.4, 1e-9);
  in.finishElapsed = 2s;
  EXPECT_DOUBLE_EQ(rig.at(in).stageOpacity, 1);
  EXPECT_DOUBLE_EQ(rig.at(in).landscapeOpacity, 0);
  in.reduced = true;
  in.finishElapsed = 100ms;
  ASSERT_EQ(rig.at(in).poses.size(), 2u);
  EXPECT_NEAR(rig.at(in).poses[1].opacity, 0.5, 1e-9);
}

}  // namespace
}  // namespace pelu
