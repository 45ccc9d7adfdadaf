/*
 * Computes where each landscape layer lies and how it moves, as pure functions over one constant
 * table. fit() maps the stage to a box; layerRect() and groundOn() apply the approach, easing each
 * layer's extra zoom and drop to nothing as it goes from 0 to 1.
 */
#include "ui/scene/landscape_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pelu {

namespace {

// Zoom and drop do not shrink from back to front, which gives depth as the scene settles. The
// sails share the hills' 1.07 and 8, so the two move together.
struct LayerFacts {
  double left, top, right, bottom;
  double scale;
  double drop;
  int sunnyFrames;
  int nightFrames;
  std::string_view stem;
};

// Indexed by the declared order of SceneLayer.
constexpr std::array<LayerFacts, 8> kLayers = {{
    {0, 0, 2400, 1000, 1.0, 0, 1, 1, "sky"},
    {0, 6, 2400, 421, 1.0, 0, 0, 3, "stars"},
    {0, 144, 2400, 369, 1.01, 1, 1, 1, "clouds"},
    {0, 218, 2400, 660, 1.02, 1, 1, 1, "mountains_far"},
    {0, 368, 2400, 700, 1.04, 3, 3, 3, "mountains_mid"},
    {0, 390, 2400, 920, 1.07, 8, 3, 3, "hills"},
    {1468, 370, 1532, 434, 1.07, 8, 1, 1, "sails"},
    {0, 750, 2400, 1000, 1.12, 16, 3, 3, "meadow"},
}};

const LayerFacts& factsOf(SceneLayer layer) { return kLayers[static_cast<std::size_t>(enumIndex(layer))]; }

// NaN has to be caught first, because std::clamp would pass it through.
double clamp01(double p) { return std::isnan(p) ? 0 : std::clamp(p, 0.0, 1.0); }

double seconds(std::chrono::microseconds t) { return static_cast<double>(t.count()) / 1e6; }

}  // namespace

QRectF sceneLayerRect(SceneLayer layer) {
  const auto& f = factsOf(layer);
  return QRectF(QPointF(f.left, f.top), QPointF(f.right, f.bottom));
}

double sceneLayerScale(SceneLayer layer) { return factsOf(layer).scale; }

double sceneLayerDrop(SceneLayer layer) { return factsOf(layer).drop; }

int sceneLayerFrameCount(SceneLayer layer, SceneTheme theme) {
  const auto& f = factsOf(layer);
  return theme == SceneTheme::sunny ? f.sunnyFrames : f.nightFrames;
}

std::string_view sceneLayerStem(SceneLayer layer) { return factsOf(layer).stem; }

std::vector<SceneLayer> sceneLayersOf(SceneTheme theme) {
  std::vector<SceneLayer> out;
  for (SceneLayer layer : enumValues<SceneLayer>())
    if (sceneLayerFrameCount(layer, theme) > 0) out.push_back(layer);
  return out;
}

SceneFit LandscapeLayout::fit(QSizeF box) {
  // The larger ratio makes the stage cover the box; dividing by 800 instead of 1000 leaves spare
  // height. Stage point (1200, 580) lands at mid-width and 58% of the height: a 1200 x 800 box
  // gets scale 1 and origin (-600, -116).
  const double s = std::max(box.width() / kStageWidth, box.height() / 800.0);
  return SceneFit{QPointF(box.width() / 2 - 1200 * s, 0.58 * box.height() - 580 * s), s};
}

QPointF LandscapeLayout::toStage(const SceneFit& fit, QPointF p) { return fit.origin + p * fit.scale; }

double LandscapeLayout::layerScale(SceneLayer layer, double approach) {
  const double p = clamp01(approach);
  return (sceneLayerScale(layer) - 1) * (1 - p) + 1;
}

QRectF LandscapeLayout::layerRect(SceneLayer layer, double approach) {
  const double p = clamp01(approach);
  const double k = layerScale(layer, p);
  const QRectF r = sceneLayerRect(layer);
  const QPointF anchor(kAnchorX, kAnchorY);
  QPointF topLeft = anchor + (r.topLeft() - anchor) * k;
  topLeft.ry() += sceneLayerDrop(layer) * (1 - p);
  return QRectF(topLeft, QSizeF(r.width() * k, r.height() * k));
}

double LandscapeLayout::cloudOffset(std::chrono::microseconds elapsed) {
  double v = std::fmod(seconds(elapsed) * 8, kStageWidth);
  // Time below zero wraps too: -1 s gives -8, then 2392. A tiny negative value can round up to the
  // full width, which the next line turns into 0.
  if (v < 0) v += kStageWidth;
  return v >= kStageWidth ? 0 : v;
}

double LandscapeLayout::sailAngle(std::chrono::microseconds elapsed) {
  double turns = std::fmod(seconds(elapsed) * 0.05, 1.0);
  if (turns < 0) turns += 1;
  if (turns >= 1) turns = 0;
  return turns * 2 * std::numbers::pi;
}

QPointF LandscapeLayout::detailOn(QSizeF box) { return toStage(fit(box), QPointF(kAnchorX, kAnchorY)); }

double LandscapeLayout::groundOn(QSizeF box, double approach) {
  const double p = clamp01(approach);
  const SceneFit f = fit(box);
  const double k = layerScale(SceneLayer::meadow, p);
  // Follows the meadow as layerRect() places it, so 16 must stay equal to the meadow's drop in the
  // table. The line runs from stage y 915.28 at approach 0 to 846 at 1.
  return f.origin.y() + (kAnchorY + k * (kGroundY - kAnchorY) + 16 * (1 - p)) * f.scale;
}

SceneGaze LandscapeLayout::gazeFor(QSizeF box, QPointF eye) {
  const QPointF d = detailOn(box) - eye;
  // Keeps the division below away from a zero or NaN distance.
  if (d.x() == 0 || std::abs(d.x()) < 1e-9 || std::isnan(d.x())) return SceneGaze{0, -0.95};
  const double x = d.x() > 0 ? 0.95 : -0.95;
  const double y = std::clamp(0.95 * d.y() / std::abs(d.x()), -1.0, 1.0);
  return SceneGaze{x, y};
}

}  // namespace pelu
