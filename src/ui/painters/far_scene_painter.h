#pragma once
// Paints one frame of the far-look landscape: the layers of a decoded SceneImages set placed by
// LandscapeLayout into a box with corners rounded by 24, the clouds drifting (wrapping without
// a gap), the windmill sails turning about their centre and the animated layers stepping four
// frames a second. Made afresh on every change; shouldRepaint() compares the set (identity),
// the approach, the cloud offset, the sail angle and the frame tick. Allocates no images.
//
// The rounded corners are an anti-aliased mask: with an OffscreenLayer given (kept by the
// view) the layers are drawn into it and masked; without one the painter clips with a path.

#include <QPainter>
#include <QSizeF>
#include <chrono>
#include <optional>

#include "ui/painters/offscreen_layer.h"
#include "ui/scene/landscape_atlas.h"

namespace pelu {

class FarScenePainter {
 public:
  static constexpr double kCornerRadius = 24;

  FarScenePainter(std::chrono::microseconds elapsed, std::optional<SceneImages> images, bool still, double approach);

  double approach() const { return approach_; }
  double cloudOffset() const { return cloudOffset_; }
  double sailAngle() const { return sailAngle_; }
  long long frameTick() const { return frameTick_; }

  void paint(QPainter& p, QSizeF size, OffscreenLayer* layer = nullptr) const;
  bool shouldRepaint(const FarScenePainter& previous) const;

 private:
  void paintLayers(QPainter& p, QSizeF size) const;

  std::optional<SceneImages> images_;
  double approach_;
  double cloudOffset_ = 0;
  double sailAngle_ = 0;
  long long frameTick_ = 0;
};

}  // namespace pelu
