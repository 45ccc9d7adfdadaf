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
// phase at the device size (apart, and together for the rows the clouds never reach) on a sky
// scaled once, and the cloud band is scaled once; a settled frame is then one plain blit of the
// whole composition outside the cloud band, three blits within it, plus the turning sails. The
// compositions are made a strip at a time in what is left of each approaching frame, so the
// scene finds them ready when it settles and no frame waits for them.
//
// While the scene approaches (every layer but the sky and the stars moves each frame) the layers
// are drawn without filtering, which the motion hides, by our own scaler (nearest_layers.h):
// straight into the painter's picture when it is a plain 32-bit raster (else into a picture of
// the box, then blitted), row by row and only over the pixels of each row that show: nothing is
// drawn under an opaque pixel of a layer in front. The turning sails are drawn by QPainter into a
// small picture on whole pixels and join the stack as one more layer drawn 1:1. Without a cache
// every layer is drawn filtered.

#include <QElapsedTimer>
#include <QPainter>
#include <QSizeF>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include "ui/painters/nearest_layers.h"
#include "ui/painters/offscreen_layer.h"
#include "ui/scene/landscape_atlas.h"

namespace pelu {

class FarSceneCache {
 public:
  void clear();
  // Bytes held (for benches).
  qsizetype bytes() const;
  // Whether the approach skips the rows hidden behind opaque layers (on by default; off only to
  // compare the two in tests and benches).
  void setCulling(bool on) { culling_ = on; }
  // With halving on, from this many device pixels on, the approaching scene is composed at half
  // the device size and doubled with filtering: about a sixth less work, but visibly softer, so
  // it is off by default.
  static constexpr int kHalvedFrom = 1'000'000;
  void setHalving(bool on) { halving_ = on; }
  // Whether approaching frames go on making the settled compositions (on by default).
  void setBuildingAhead(bool on) { buildingAhead_ = on; }

 private:
  friend class FarScenePainter;
  struct Settled {
    const void* set = nullptr;
    QSize pixels;
    long long phase = 0;
    QImage back;   // sky and stars
    QImage whole;  // back and front together: the scene without clouds and sails
    QImage front;  // far mountains to meadow, without the sails, over the cloud band only
    QRectF band;   // the rows the clouds may cover (whole device pixels), in the box's units
  };
  std::vector<Settled> settled_;
  // A composition made a strip of kStripRows device rows at a time while the scene approaches,
  // for at most kBuildAheadNs a frame, so that the settled scene finds them ready.
  static constexpr int kStripRows = 48;
  static constexpr qint64 kBuildAheadNs = 1'500'000;
  struct Building {
    enum class Step { sky, stars, whole, front };
    const void* set = nullptr;
    QSize pixels;
    long long phase = 0;
    Step step = Step::sky;
    int row = 0;  // the next device row of the step
    Settled settled;
  };
  std::optional<Building> building_;
  // Run tables of the layer images drawn while approaching (of the set `runsOf_`), and the
  // picture each approaching frame is composed in.
  const LayerRuns& runsOf(const void* set, const SharedImage& image);
  std::map<const QImage*, LayerRuns> runs_;
  const void* runsOf_ = nullptr;
  // The sky scaled to the device size, shared by the compositions of every phase.
  const void* skyOf_ = nullptr;
  QSize skyPixels_;
  QImage sky_;
  LayerRuns skyRuns_;  // of sky_, for the approach
  QImage approach_;
  // The turning sails of the approaching frame, drawn 1:1 among the other layers.
  QImage sails_;
  LayerRuns sailRuns_;
  bool culling_ = true;
  bool halving_ = false;
  bool buildingAhead_ = true;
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
  // The part of a box of `size` (at device pixel ratio `dpr`) that looks different from what
  // `previous` painted there, as painted with a cache: the whole box when the set, the approach
  // or the frame tick differ or the scene is not settled; otherwise the cloud band when the
  // clouds moved by a device pixel, and the sails' square when they turned. Empty when nothing
  // shows a change.
  QRectF changedRect(const FarScenePainter& previous, QSizeF size, double dpr) const;

 private:
  // The same scene at another approach.
  FarScenePainter(const FarScenePainter& other, double approach) : FarScenePainter(other) { approach_ = approach; }
  void paintLayers(QPainter& p, QSizeF size, bool (*which)(SceneLayer), bool smooth = true) const;
  void paintLayers(QPainter& p, QSizeF size, SceneLayer only, bool smooth = true) const;
  const FarSceneCache::Settled* settledFor(QPainter& p, QSizeF size, FarSceneCache& cache) const;
  // Makes the composition of `phase` (a strip at a time while `spent` is within the budget; at
  // once without it); true when it is done.
  bool buildSettled(FarSceneCache& cache, QSizeF size, double dpr, long long phase, const QElapsedTimer* spent) const;
  // Goes on making the compositions of the settled scene, within the budget of a frame.
  void buildAhead(FarSceneCache& cache, QSizeF size, double dpr) const;
  void paintFront(QPainter& q, QSizeF size, double dpr, FarSceneCache& cache) const;
  void paintSettled(QPainter& p, QSizeF size, FarSceneCache& cache) const;
  void paintApproach(QPainter& p, QSizeF size, FarSceneCache& cache) const;
  void paintApproachFrame(QPainter& p, QSizeF size, FarSceneCache& cache) const;
  void drawLayer(QPainter& p, const SceneFit& fit, SceneLayer layer) const;
  const SharedImage* frameOf(SceneLayer layer) const;

  std::optional<SceneImages> images_;
  double approach_;
  double cloudOffset_ = 0;
  double sailAngle_ = 0;
  long long frameTick_ = 0;
};

}  // namespace pelu
