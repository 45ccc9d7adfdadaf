#include "ui/painters/far_scene_painter.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace pelu;
using namespace std::chrono_literals;

namespace {

SharedImage flat(QColor color, QSize size = QSize(240, 100)) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return std::make_shared<const QImage>(std::move(image));
}

// A sunny set: the sky in blue, the meadow's three frames in three greens, the rest clear.
SceneImages sunnySet(bool withMeadow = true) {
  auto frames = std::make_shared<SceneLayerFrames>();
  for (SceneLayer layer : sceneLayersOf(SceneTheme::sunny)) {
    if (layer == SceneLayer::sky) (*frames)[layer] = {flat(QColor(0, 0, 255))};
    else if (layer == SceneLayer::meadow) {
      if (withMeadow) (*frames)[layer] = {flat(QColor(0, 100, 0)), flat(QColor(0, 150, 0)), flat(QColor(0, 200, 0))};
    } else (*frames)[layer] = {flat(Qt::transparent)};
  }
  return SceneImages{SceneTheme::sunny, SceneTier::half, frames};
}

QImage render(const FarScenePainter& painter, QSize size, bool layered) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  FarSceneCache cache;
  painter.paint(p, QSizeF(size), layered ? &cache : nullptr);
  p.end();
  return image;
}

TEST(FarScenePainterTest, SkyIsOpaqueCornersStayClearAndTheMeadowSteps) {
  const QSize size(600, 200);
  for (bool layered : {false, true}) {
    SCOPED_TRACE(layered);
    // 2.6 s: tick 10, a three-frame layer shows frame 1.
    const QImage image = render(FarScenePainter(2600ms, sunnySet(), false, 1), size, layered);
    EXPECT_EQ(image.pixelColor(300, 10), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(599, 199).alpha(), 0);
    EXPECT_EQ(image.pixelColor(300, 195).green(), 150);
  }
}

TEST(FarScenePainterTest, AMissingLayerIsSkippedAndEmptyInputsPaintNothing) {
  const QImage image = render(FarScenePainter(0ms, sunnySet(false), false, 1), QSize(600, 200), false);
  EXPECT_EQ(image.pixelColor(300, 195), QColor(0, 0, 255));  // the sky shows through
  EXPECT_EQ(render(FarScenePainter(0ms, std::nullopt, false, 1), QSize(60, 20), false).pixelColor(30, 10).alpha(), 0);
  QImage empty(10, 10, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&empty);
  FarScenePainter(0ms, sunnySet(), false, 1).paint(p, QSizeF(0, 10));
}

TEST(FarScenePainterTest, AnimatedValuesAndRepaints) {
  const SceneImages set = sunnySet();
  const FarScenePainter a(10s, set, false, 0.5);
  EXPECT_NEAR(a.sailAngle(), std::numbers::pi, 1e-9);
  EXPECT_NEAR(a.cloudOffset(), 80, 1e-9);
  EXPECT_EQ(a.frameTick(), 40);
  const FarScenePainter still(10s, set, true, 1);
  EXPECT_EQ(still.sailAngle(), 0);
  EXPECT_EQ(still.cloudOffset(), 0);
  EXPECT_EQ(still.frameTick(), 0);
  EXPECT_FALSE(FarScenePainter(20s, set, true, 1).shouldRepaint(still));
  EXPECT_TRUE(FarScenePainter(10s, sunnySet(), true, 1).shouldRepaint(still));  // another set object
  EXPECT_TRUE(FarScenePainter(10s, set, true, 0.9).shouldRepaint(still));
  EXPECT_FALSE(FarScenePainter(10s, set, false, 0.5).shouldRepaint(a));
}

TEST(FarScenePainterTest, CloudsWrapWithoutAGap) {
  auto frames = std::make_shared<SceneLayerFrames>();
  for (SceneLayer layer : sceneLayersOf(SceneTheme::sunny)) (*frames)[layer] = {flat(Qt::transparent)};
  (*frames)[SceneLayer::clouds] = {flat(QColor(255, 255, 255))};
  const SceneImages set{SceneTheme::sunny, SceneTier::one, frames};
  // 250 s: offset 2000; the band is drawn from stage x 2000 and again from -400.
  const QSize size(2400, 800);  // scale 1, origin (0, -116)
  const QImage image = render(FarScenePainter(250s, set, false, 1), size, false);
  for (int x : {100, 1200, 1990, 2100, 2350}) EXPECT_EQ(image.pixelColor(x, 250 - 116).red(), 255) << x;
}

}  // namespace
