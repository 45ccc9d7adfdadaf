#pragma once
// The far-look landscape as a widget: a box of a given size showing the scene at an approach
// progress (0 entering .. 1 settled) and an elapsed time (clouds, sails, layer frames).
//
// The look follows the design tokens (night in the dark look, sunny otherwise) and the
// resolution follows the box and the screen's pixel ratio (LandscapeAtlas::tierFor). It leases
// its set from the cat scope's landscape atlas (the shared one outside any scope). While only
// the tier changes the previous set stays on screen until the new one is decoded; after a
// change of look nothing is painted until the new look is ready. A failed set is reported once
// per attempt ("while decoding the far-look landscape") and the view keeps what it showed; the
// next lease update retries. With `still` set the settled scene (approach 1) is painted and
// nothing moves. An approaching scene repaints at most about 30 times a second, a settled one 15;
// a settled scene paints from the painter's cache (a few blits a frame).

#include <QElapsedTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

#include "ui/painters/far_scene_painter.h"
#include "ui/scene/landscape_atlas.h"

namespace pelu {

class PaintedLandscape : public QWidget {
  Q_OBJECT
 public:
  // An approaching scene repaints at most every kAnimationFrame; a settled one, whose clouds
  // drift by about a pixel and whose sails turn by about a degree per kSettledFrame, at most
  // every kSettledFrame.
  static constexpr std::chrono::milliseconds kAnimationFrame{33};
  static constexpr std::chrono::milliseconds kSettledFrame{66};

  explicit PaintedLandscape(QWidget* parent = nullptr);
  ~PaintedLandscape() override;

  void setApproach(double approach);
  void setElapsed(std::chrono::microseconds elapsed);
  void setStill(bool still);

  double approach() const { return approach_; }
  SceneTheme look() const { return look_; }
  const std::optional<SceneImages>& images() const { return images_; }
  FarScenePainter painter() const;
  // Re-reads the look and the pixel ratio and updates the lease (also done on show, resize and
  // token changes).
  void refresh();

 signals:
  void imagesShown();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void updateLease();
  void swap(const std::shared_ptr<LandscapeLease>& lease, std::optional<SceneImages> images);
  void await(const std::shared_ptr<LandscapeLease>& lease);
  void scheduleRepaint(bool now);

  double approach_ = 1;
  std::chrono::microseconds elapsed_{0};
  bool still_ = false;
  LandscapeAtlas* atlas_ = nullptr;
  std::shared_ptr<LandscapeLease> current_;
  std::shared_ptr<LandscapeLease> pending_;
  std::shared_ptr<LandscapeLease> failed_;  // the lease whose last attempt failed
  std::optional<SceneImages> images_;
  SceneTheme look_ = SceneTheme::sunny;
  double dpr_ = 1;
  FarSceneCache cache_;
  QElapsedTimer lastPaint_;
  bool repaintPending_ = false;
};

}  // namespace pelu
