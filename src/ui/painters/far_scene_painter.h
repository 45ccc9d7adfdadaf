#pragma once
// Paints one frame of the far-look landscape: the layers of a decoded SceneImages set placed by
// LandscapeLayout into a box with corners rounded by 24, the clouds drifting (wrapping without
// a gap), the windmill sails turning about their centre and the animated layers stepping four
// frames a second. Made afresh on every change; shouldRepaint() compares the set (identity),
// the approach, the cloud offset, the sail angle and the frame tick. Allocates no images.
//
// The rounded corners: the inside of the box is drawn under a plain clip and only the four
// 24 x 24 corners go through a small offscreen layer with an anti-aliased mask.
//
// FarSceneCache, kept by the view, makes the settled scene (approach 1, most of a far look)
// cheap: the layers behind the clouds and those in front of them are composed once per frame
// phase at the device size, and the cloud band is scaled once; a settled frame is then a few
// plain blits plus the turning sails. While the scene approaches (every layer but the sky and
// the stars moves each frame) those two come from the settled composition and the moving layers
// are drawn without filtering, a fraction of the cost of filtered draws; the motion hides the
// difference. Without a cache every layer is drawn filtered.

#include <QPainter>
#include <QSizeF>
#include <chrono>
#include <optional>
#include <vector>

#include "ui/painters/offscreen_layer.h"
#include "ui/scene/landscape_atlas.h"

namespace pelu {

class FarSceneCache {
 public:
  void clear();
  // Bytes held (for benches).
  qsizetype bytes() const;

 private:
  friend class FarScenePainter;
  struct Settled {
    const void* set = nullptr;
    QSize pixels;
    long long phase = 0;
    QImage back;   // sky and stars
    QImage front;  // far mountains to meadow, without the sails
  };
  std::vector<Settled> settled_;
  const void* cloudsOf_ = nullptr;
  QSize cloudsPixels_;
  QImage clouds_;
  OffscreenLayer corner_;
};

class FarScenePainter {
 public:
  static constexpr double kCornerRadius = 24;

  FarScenePainter(std::chrono::microseconds elapsed, std::optional<SceneImages> images, bool still, double approach);

  double approach() const { return approach_; }
  double cloudOffset() const { return cloudOffset_; }
  double sailAngle() const { return sailAngle_; }
  long long frameTick() const { return frameTick_; }

  void paint(QPainter& p, QSizeF size, FarSceneCache* cache = nullptr) const;
  bool shouldRepaint(const FarScenePainter& previous) const;

 private:
  // The same scene at another approach.
  FarScenePainter(const FarScenePainter& other, double approach) : FarScenePainter(other) { approach_ = approach; }
  void paintLayers(QPainter& p, QSizeF size, bool (*which)(SceneLayer), bool smooth = true) const;
  const FarSceneCache::Settled* settledFor(QPainter& p, QSizeF size, FarSceneCache& cache) const;
  void paintSettled(QPainter& p, QSizeF size, FarSceneCache& cache) const;
  void drawLayer(QPainter& p, const SceneFit& fit, SceneLayer layer) const;
  const SharedImage* frameOf(SceneLayer layer) const;

  std::optional<SceneImages> images_;
  double approach_;
  double cloudOffset_ = 0;
  double sailAngle_ = 0;
  long long frameTick_ = 0;
};

}  // namespace pelu
