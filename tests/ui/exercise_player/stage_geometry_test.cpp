/*
 * Pins the stage layout to worked numbers, first the cat's width for several stage sizes, then
 * positions on a 600 by 300 stage. The computed eye feeds the cat's origin, so an error in the eye
 * shifts both.
 */
#include "ui/exercise_player/stage_geometry.h"

#include <gtest/gtest.h>

namespace pelu {
namespace {

TEST(StageGeometryTest, CatWidthTable) {
  // At 100 by 40, half the height less 4 gives 16, divided by 0.6757. Height 6 would give a
  // negative width, which becomes 0.
  const std::pair<QSizeF, double> rows[] = {
      {{600, 300}, 180}, {{100, 40}, (20 - 4) / 0.6757105943152455}, {{100, 8}, 0}, {{100, 6}, 0}, {{50, 1000}, 50},
      {{0, 300}, 0},
  };
  for (const auto& [size, width] : rows)
    EXPECT_NEAR(StageGeometry::catWidthFor(size), width, 1e-9) << size.width() << "x" << size.height();
}

TEST(StageGeometryTest, SettledEyeOriginAndFarGazeOn600x300) {
  const QSizeF stage(600, 300);
  EXPECT_NEAR(LandscapeLayout::groundOn(stage, 1.0), 273.75, 0.01);
  const QPointF eye = StageGeometry::sceneEyeFor(stage, 180, 1.0);
  EXPECT_NEAR(eye.x(), 300, 1e-9);
  EXPECT_NEAR(eye.y(), 152.12, 0.01);
  const QPointF origin = StageGeometry::catOriginFor(eye, 180);
  EXPECT_NEAR(origin.x(), 212, 1e-9);
  EXPECT_NEAR(origin.y(), 84.12, 0.01);
  const SceneGaze gaze = StageGeometry::farGazeFor(stage);
  EXPECT_NEAR(gaze.x, 0.95, 0.005);
  EXPECT_NEAR(gaze.y, -0.379, 0.005);
  // At approach 0 the meadow is lower and the eye is held at its lowest allowed y.
  EXPECT_NEAR(StageGeometry::sceneEyeFor(stage, 180, 0.0).y(), 174.37, 0.01);
}

}  // namespace
}  // namespace pelu
