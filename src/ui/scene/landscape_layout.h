#pragma once
// Pure geometry of the far-look landscape: a 2400 x 1000 stage of up to eight stacked layers.
// Which layers a look has and how many frames each carries, how the stage fits a box, where
// each layer lies while the scene settles (approach 0 -> 1), the cloud drift, the sail turn,
// the ground line the cat stands on and the gaze with which a cat looks at the windmill.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "ui/scene/scene_theme.h"

namespace pelu {

// Declared order is the painting order, back to front.
enum class SceneLayer { sky, stars, clouds, mountainsFar, mountainsMid, hills, sails, meadow };

PELU_ENUM_INFO(SceneLayer, {SceneLayer::sky, "sky"}, {SceneLayer::stars, "stars"}, {SceneLayer::clouds, "clouds"},
               {SceneLayer::mountainsFar, "mountainsFar"}, {SceneLayer::mountainsMid, "mountainsMid"},
               {SceneLayer::hills, "hills"}, {SceneLayer::sails, "sails"}, {SceneLayer::meadow, "meadow"})

inline std::string toString(SceneLayer v) { return enumText(v); }

// The layer's design rectangle in stage units.
QRectF sceneLayerRect(SceneLayer layer);
// Its zoom at approach 0.
double sceneLayerScale(SceneLayer layer);
// How many stage units lower it sits at approach 0.
double sceneLayerDrop(SceneLayer layer);
// Frames of the layer in a look; 0 means the look lacks it.
int sceneLayerFrameCount(SceneLayer layer, SceneTheme theme);
// "sky", "stars", "clouds", "mountains_far", "mountains_mid", "hills", "sails", "meadow".
std::string_view sceneLayerStem(SceneLayer layer);
// The layers present in a look, back to front.
std::vector<SceneLayer> sceneLayersOf(SceneTheme theme);

struct SceneFit {
  QPointF origin;    // the box point of stage point (0, 0)
  double scale = 1;  // box units per stage unit
  bool operator==(const SceneFit&) const = default;
};

struct SceneGaze {
  double x = 0;
  double y = 0;
  bool operator==(const SceneGaze&) const = default;
};

struct LandscapeLayout {
  static constexpr double kStageWidth = 2400;
  static constexpr double kStageHeight = 1000;
  // The centre of the sails: the scene's focal detail and the fixed point of the zoom.
  static constexpr double kAnchorX = 1500;
  static constexpr double kAnchorY = 402;
  // The meadow line the cat stands on, in stage units.
  static constexpr double kGroundY = 846;

  static SceneFit fit(QSizeF box);
  static QPointF toStage(const SceneFit& fit, QPointF stagePoint);
  static double layerScale(SceneLayer layer, double approach);
  static QRectF layerRect(SceneLayer layer, double approach);
  static double cloudOffset(std::chrono::microseconds elapsed);
  static double sailAngle(std::chrono::microseconds elapsed);
  static QPointF detailOn(QSizeF box);
  static double groundOn(QSizeF box, double approach);
  static SceneGaze gazeFor(QSizeF box, QPointF eye);
};

}  // namespace pelu
