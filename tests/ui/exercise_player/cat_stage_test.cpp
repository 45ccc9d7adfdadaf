#include "ui/exercise_player/cat_stage.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "../scene/landscape_test_support.h"
#include "testing/job_wait.h"
#include "testing/manual_wake_timers.h"
#include "ui/cat/cat_atlas.h"
#include "ui/cat/cat_scope.h"
#include "ui/scene/painted_landscape.h"
#include "ui/theme/token_scope.h"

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

// The break screen's part: an opaque view filled with the flat background.
class Backdrop final : public QWidget {
 public:
  Backdrop() { setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  void paintEvent(QPaintEvent* e) override { QPainter(this).fillRect(e->rect(), PeluTokens::of(this).background); }
};

// The settled scene on a backdrop, repainted step by step as the exercise runs: what the screen
// shows after the partial repaints must be what a fresh render of the window shows, with the
// scene's view opaque (nothing painted under it) and under a fading ancestor (not opaque).
// A stage on a backdrop, in a scope of its own with the landscape decoded.
struct SceneRig {
  testing::FakeLandscapeDecoder decodes;
  ManualWakeTimers timers;
  LandscapeAtlas landscapes{decodes.decoder(), &timers};
  CatAtlas cats{[](CatSheet, CatTier) { return Job<SharedImage>(); }, &timers};  // no cat drawn
  Backdrop window;
  QWidget* fade;
  CatStage* stage;
  explicit SceneRig(CatStageInput first) {
    TokenScope::set(&window, PeluTokens::light());
    new CatScope(&window, true, &cats, &landscapes);
    fade = new QWidget(&window);  // carries a fade, as the break screen's frame does
    fade->setGeometry(0, 0, 320, 200);
    stage = new CatStage(fade);
    stage->setGeometry(10, 20, 300, 160);
    window.resize(320, 200);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    stage->setInput(first);
    processPostedEvents();
    // Layers with clear tops, their frames in different colours; a flat opaque sky.
    for (std::size_t i = 0; i < decodes.calls.size(); ++i) {
      auto& call = decodes.calls[i];
      QImage image(48, 20, QImage::Format_ARGB32_Premultiplied);
      const bool sky = call.asset.find("_sky") != std::string::npos;
      image.fill(sky ? QColor(120, 170, 220) : Qt::transparent);
      if (!sky) QPainter(&image).fillRect(0, 8, 48, 12, QColor::fromHsv(static_cast<int>(i * 47 % 360), 160, 200, 220));
      call.job.complete(std::make_shared<const QImage>(std::move(image)));
    }
    processPostedEvents();
    EXPECT_TRUE(stage->landscape()->images().has_value());
  }
  // The stage at `in`, once the landscape's picture rendered for it is on the screen.
  void show(CatStageInput in) {
    stage->setInput(in);
    // Repaints wait for the window's next update (a timer), renders for the workers: until the
    // scene shows and no render runs.
    for (int i = 0; i < 200; ++i) {
      QThreadPool::globalInstance()->waitForDone();
      QTest::qWait(10);
      const QImage now = render();
      if (i >= 3 && now.pixel(160, 100) != now.pixel(5, 5) && QThreadPool::globalInstance()->activeThreadCount() == 0)
        break;
    }
  }
  QImage screen() {
    processPostedEvents();
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  QImage render() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST(CatStageTest, RepaintedSceneOnTheScreenMatchesAFreshRender) {
  SceneRig rig(input(K::far, 5s, K::farIntro));
  CatStage* stage = rig.stage;
  QWidget* fade = rig.fade;
  auto* overlay = stage->findChild<QWidget*>(QStringLiteral("stage.overlay"));
  ASSERT_NE(overlay, nullptr);
  const auto same = [&](const char* when) { EXPECT_TRUE(rig.screen() == rig.render()) << when; };
  // A quarter-second apart: the layers' frames, the clouds and the sails move on.
  for (Micros t : {Micros(5s), Micros(5250ms), Micros(5500ms), Micros(5750ms), Micros(6s)}) {
    stage->setInput(input(K::far, t, K::farIntro));
    same("running");
  }
  EXPECT_TRUE(overlay->testAttribute(Qt::WA_OpaquePaintEvent));
  // A fade set on a view around the running stage is seen at the next frame; one enabled while
  // the clock stands (the exit fade) at once.
  auto* effect = new QGraphicsOpacityEffect(fade);
  effect->setOpacity(0.5);
  fade->setGraphicsEffect(effect);
  stage->setInput(input(K::far, 6250ms, K::farIntro));
  EXPECT_FALSE(overlay->testAttribute(Qt::WA_OpaquePaintEvent));
  same("fading");
  effect->setEnabled(false);
  EXPECT_TRUE(overlay->testAttribute(Qt::WA_OpaquePaintEvent));
  stage->setInput(input(K::far, 6500ms, K::farIntro));
  same("faded in");
  effect->setEnabled(true);
  EXPECT_FALSE(overlay->testAttribute(Qt::WA_OpaquePaintEvent));
  same("fading out");
}

// While the scene approaches, its pictures are rendered on a worker into pictures used before:
// after several frames the stage shows what a stage showing that frame first shows.
TEST(CatStageTest, ApproachingFramesMatchAFirstRender) {
  const auto frame = [](Micros t) { return input(K::farIntro, t); };
  QImage render;
  {
    SceneRig running(frame(700ms));
    for (Micros t : {Micros(700ms), Micros(900ms), Micros(1100ms), Micros(1300ms)}) {
      QTest::qWait(40);  // the approach is rendered at most every frame of its pace
      running.show(frame(t));
    }
    // Approaching, not settled: the scene moved between the frames.
    EXPECT_LT(running.stage->drawn().approach, 1.0);
    render = running.render();
    // What reaches the screen is that picture.
    QImage screen;
    for (int i = 0; i < 100 && screen != render; ++i) {
      QTest::qWait(20);
      screen = running.screen();
    }
    EXPECT_TRUE(screen == render);
  }
  SceneRig first(frame(1300ms));
  first.show(frame(1300ms));
  EXPECT_TRUE(render == first.render());
  // The scene shows: the stage is not the bare backdrop.
  EXPECT_NE(render.pixel(160, 100), render.pixel(5, 5));
}

}  // namespace
}  // namespace pelu
