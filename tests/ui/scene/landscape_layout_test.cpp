/*
 * Checks the arithmetic that places the landscape's layers on a stage and the stage in a window.
 * The layer tables give painting order, frame counts, file names and settled rectangles. A fit
 * then supplies the scale and origin for a box, an approach from 0 to 1 zooms and drops the layers
 * towards their settled places, and elapsed time moves the clouds and sails. The ground line and
 * the gaze build on the same fit, so a change to it shifts their numbers too.
 */
#include "ui/scene/landscape_layout.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "ui/scene/landscape_assets.h"

namespace pelu {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(SceneLayer, LooksListTheirLayersInPaintingOrder) {
  const std::vector<SceneLayer> sunny = sceneLayersOf(SceneTheme::sunny);
  const std::vector<SceneLayer> night = sceneLayersOf(SceneTheme::night);
  EXPECT_EQ(sunny, (std::vector<SceneLayer>{SceneLayer::sky, SceneLayer::clouds, SceneLayer::mountainsFar,
                                            SceneLayer::mountainsMid, SceneLayer::hills, SceneLayer::sails,
                                            SceneLayer::meadow}));
  EXPECT_EQ(night.size(), 8u);
  EXPECT_EQ(night[1], SceneLayer::stars);
  // A count of 0 means that the look does not have this layer.
  EXPECT_EQ(sceneLayerFrameCount(SceneLayer::stars, SceneTheme::sunny), 0);
  EXPECT_EQ(sceneLayerFrameCount(SceneLayer::stars, SceneTheme::night), 3);
  EXPECT_EQ(sceneLayerFrameCount(SceneLayer::meadow, SceneTheme::sunny), 3);
  EXPECT_EQ(sceneLayerFrameCount(SceneLayer::sails, SceneTheme::night), 1);
  EXPECT_EQ(sceneLayerStem(SceneLayer::mountainsFar), "mountains_far");
  EXPECT_EQ(sceneLayerStem(SceneLayer::mountainsMid), "mountains_mid");
  EXPECT_EQ(sceneLayerStem(SceneLayer::sails), "sails");
  EXPECT_EQ(toString(SceneLayer::mountainsMid), "SceneLayer.mountainsMid");
  // The centre of this rectangle is (1500, 402), the anchor point that the zoom and detail tests
  // below rely on.
  EXPECT_EQ(sceneLayerRect(SceneLayer::sails), QRectF(QPointF(1468, 370), QPointF(1532, 434)));
}

TEST(LandscapeAssets, NamesFollowLookStemAndFrame) {
  const auto sunny = landscapeAssets(SceneTheme::sunny);
  const auto night = landscapeAssets(SceneTheme::night);
  // The layer table gives 13 and 16 files.
  EXPECT_EQ(sunny.size(), 13u);
  EXPECT_EQ(night.size(), 16u);
  EXPECT_EQ(sunny.front().path, "assets/scene/sunny_sky.webp");
  EXPECT_EQ(sunny.back().path, "assets/scene/sunny_meadow_2.webp");
  EXPECT_EQ(landscapeAssetName(SceneTheme::sunny, SceneLayer::mountainsMid, 0),
            "assets/scene/sunny_mountains_mid_0.webp");
  EXPECT_EQ(landscapeAssetName(SceneTheme::night, SceneLayer::stars, 2), "assets/scene/night_stars_2.webp");
  // A layer with a single frame has no number in its name; layers with several count from 0.
  EXPECT_EQ(landscapeAssetName(SceneTheme::night, SceneLayer::mountainsFar, 0),
            "assets/scene/night_mountains_far.webp");
  EXPECT_EQ(night[1].path, "assets/scene/night_stars_0.webp");
  EXPECT_EQ(night[1].layer, SceneLayer::stars);
}

TEST(LandscapeLayout, FitCoversTheBox) {
  struct Case {
    QSizeF box;
    double scale;
    QPointF origin;
  };
  // Doubling the width to 4800 doubles the scale. Halving it to 1200 leaves the scale at 1 and
  // crops both sides equally: (1200 - 2400) / 2 = -600.
  const Case cases[] = {{{2400, 800}, 1, {0, -116}}, {{1200, 800}, 1, {-600, -116}}, {{4800, 800}, 2, {0, -696}}};
  for (const Case& c : cases) {
    const SceneFit fit = LandscapeLayout::fit(c.box);
    EXPECT_DOUBLE_EQ(fit.scale, c.scale);
    EXPECT_NEAR(fit.origin.x(), c.origin.x(), 1e-9);
    EXPECT_NEAR(fit.origin.y(), c.origin.y(), 1e-9);
  }
  // Scales first, then adds the origin: 10 + 2 * 3 = 16 and 20 + 2 * 4 = 28.
  EXPECT_EQ(LandscapeLayout::toStage(SceneFit{QPointF(10, 20), 2}, QPointF(3, 4)), QPointF(16, 28));
  // The anchor (1500, 402) seen through the fit for this box, whose origin is (0, -116): 402 - 116
  // = 286.
  const QPointF detail = LandscapeLayout::detailOn(QSizeF(2400, 800));
  EXPECT_NEAR(detail.x(), 1500, 1e-9);
  EXPECT_NEAR(detail.y(), 286, 1e-9);
}

TEST(LandscapeLayout, LayersSettleAtApproachOneAndZoomAboutTheAnchor) {
  for (SceneLayer layer : sceneLayersOf(SceneTheme::night))
    EXPECT_EQ(LandscapeLayout::layerRect(layer, 1), sceneLayerRect(layer)) << toString(layer);
  const QRectF meadow = LandscapeLayout::layerRect(SceneLayer::meadow, 0);
  // The meadow is enlarged 1.12 times about x 1500, so its settled left edge at 0 moves to 1500 -
  // 1500 * 1.12 = -180.
  EXPECT_NEAR(meadow.left(), -180, 1e-9);
  EXPECT_NEAR(meadow.top(), 807.76, 1e-9);
  EXPECT_NEAR(meadow.width(), 2400 * 1.12, 1e-9);
  // Approach is limited to 0 and 1 at both ends, so -3 gives the same rectangle as 0, and 7 below
  // the same as 1.
  EXPECT_EQ(LandscapeLayout::layerRect(SceneLayer::meadow, -3), meadow);
  EXPECT_EQ(LandscapeLayout::layerRect(SceneLayer::hills, 7), sceneLayerRect(SceneLayer::hills));
  // The sky takes no part in the approach and fills its settled rectangle even at 0.
  EXPECT_EQ(LandscapeLayout::layerRect(SceneLayer::sky, 0), sceneLayerRect(SceneLayer::sky));
  EXPECT_DOUBLE_EQ(LandscapeLayout::layerScale(SceneLayer::hills, 0.5), 1.035);
  // The sails' centre is the anchor, so it stays put while the layer zooms and only drops.
  const QRectF sails = LandscapeLayout::layerRect(SceneLayer::sails, 0);
  EXPECT_NEAR(sails.center().x(), 1500, 1e-9);
  EXPECT_NEAR(sails.center().y(), 402 + 8, 1e-9);
}

TEST(LandscapeLayout, CloudsDriftAndSailsTurn) {
  EXPECT_DOUBLE_EQ(LandscapeLayout::cloudOffset(seconds(0)), 0);
  EXPECT_DOUBLE_EQ(LandscapeLayout::cloudOffset(seconds(1)), 8);
  // Clouds move 8 units a second and wrap at 2400, the scene's width: 299 s gives 2392 and 300 s
  // is back at 0. Negative times wrap as well, so -1 s also gives 2392.
  EXPECT_DOUBLE_EQ(LandscapeLayout::cloudOffset(seconds(299)), 2392);
  EXPECT_DOUBLE_EQ(LandscapeLayout::cloudOffset(seconds(300)), 0);
  EXPECT_DOUBLE_EQ(LandscapeLayout::cloudOffset(seconds(-1)), 2392);
  EXPECT_NEAR(LandscapeLayout::sailAngle(seconds(10)), std::numbers::pi, 1e-12);
  // A full turn takes 20 s and returns to 0, not to two pi.
  EXPECT_NEAR(LandscapeLayout::sailAngle(seconds(20)), 0, 1e-12);
  EXPECT_NEAR(LandscapeLayout::sailAngle(seconds(5)), std::numbers::pi / 2, 1e-12);
  // A quarter turn backwards comes out as three quarters forwards, so the angle stays
  // non-negative.
  EXPECT_NEAR(LandscapeLayout::sailAngle(seconds(-5)), 1.5 * std::numbers::pi, 1e-12);
}

TEST(LandscapeLayout, GroundLineFollowsTheMeadow) {
  EXPECT_NEAR(LandscapeLayout::groundOn(QSizeF(2400, 800), 1), 730, 1e-9);
  // Settled, the line is at 730 + 116 = 846 on the stage. Zoomed 1.12 times about 402 it moves to
  // 899.28, the meadow's drop adds 16, and the origin takes off 116, which leaves 799.28.
  EXPECT_NEAR(LandscapeLayout::groundOn(QSizeF(2400, 800), 0), 799.28, 1e-9);
  EXPECT_NEAR(LandscapeLayout::groundOn(QSizeF(2400, 800), -1), 799.28, 1e-9);
}

TEST(LandscapeLayout, GazeTurnsFullyToTheDetailsSide) {
  const QSizeF box(2400, 800);  // detail at (1500, 286)
  struct Case {
    QPointF eye;
    double x, y;
  };
  // Sideways the gaze is 0.95 towards the detail, or 0 when the eye is level with it in x.
  // Vertically it is 0.95 times the slope, limited to 1 and negative for looking up. From (1450,
  // 486) the detail is 50 to the right and 200 up, so 0.95 * -4 = -3.8 becomes -1.
  const Case cases[] = {
      {{1500, 600}, 0, -0.95},     // straight below
      {{1500, 0}, 0, -0.95},       // straight above still looks up
      {{100, 286}, 0.95, 0},       // far left, level
      {{2400, 286}, -0.95, 0},     // far right, level
      {{1400, 386}, 0.95, -0.95},  // slope 1
      {{1450, 486}, 0.95, -1},     // steeper than 1/0.95 clamps
      {{1550, 86}, -0.95, 1},
  };
  for (const Case& c : cases) {
    const SceneGaze g = LandscapeLayout::gazeFor(box, c.eye);
    EXPECT_NEAR(g.x, c.x, 1e-12) << c.eye.x() << "," << c.eye.y();
    EXPECT_NEAR(g.y, c.y, 1e-12) << c.eye.x() << "," << c.eye.y();
  }
}

}  // namespace
}  // namespace pelu
