/*
 * Sizes the cat from the stage, then places its eye and top-left corner from that width. The width
 * is limited so that a cat with its eye at the stage centre still has room for its feet.
 */
#include "ui/exercise_player/stage_geometry.h"

#include <algorithm>

namespace pelu {

namespace StageGeometry {

double catWidthFor(QSizeF stage) {
  const double w = std::min({stage.width(), (stage.height() / 2 - kFootRoom) / kFeetBelowEye, kMaxCatWidth});
  return w > 0 ? w : 0;
}

QPointF sceneEyeFor(QSizeF stage, double catWidth, double approach) {
  const double f = catWidth * kFeetBelowEye;
  const double centreY = stage.height() / 2;
  // The max keeps the clamp's bounds in order even for a cat too wide for the stage. On a 400 by
  // 300 stage the cat is 180 wide and the eye stays between 150 and about 174.4.
  const double lowest = std::max(centreY, stage.height() - kFootRoom - f);
  const double y = std::clamp(LandscapeLayout::groundOn(stage, approach) - f, centreY, lowest);
  return {stage.width() / 2, y};
}

QPointF catOriginFor(QPointF eye, double catWidth) {
  const double s = catWidth / kMaxCatWidth;
  return eye - QPointF(kEyeX * s, kEyeY * s);
}

SceneGaze farGazeFor(QSizeF stage) {
  const double w = catWidthFor(stage);
  return LandscapeLayout::gazeFor(stage, sceneEyeFor(stage, w, 1.0));
}

}  // namespace StageGeometry

}  // namespace pelu
