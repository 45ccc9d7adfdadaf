#pragma once
// The cat mascot as a widget, wherever it is shown.
//
// Given a width and a variant, PaintedCat takes the box CatFrames::boxSize(variant, width),
// leases the sprite sheets it needs from the scope's cat atlas at the tier its physical size
// needs, and paints with CatPainter. Without fixed layers it runs a CatController (its own, or
// one given with setController) while it is visible, inside an enabled CatScope, the app is
// active, and its sheets are showing; the scope's pointer samples turn its gaze. With fixed
// layers (setLayers: poses with opacities, shown at setElapsed) it has no controller: the
// exercise stage and the completion view drive it frame by frame.
//
// Reduced motion (UiEnvironment) or no enabled scope above it make the cat still. When the
// tier changes (a resize, a move to another screen) the old sheets stay on screen until the
// new ones are decoded: no blank frame. A removed view reports nothing and releases its leases.
//
// PeekCat: the 88 px head-only cat that peeks over a section card, aligned to the top centre
// of its box and free to overflow downwards (the card clips it).

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "ui/cat/cat_atlas.h"
#include "ui/cat/cat_controller.h"
#include "ui/cat/cat_motion.h"
#include "ui/cat/cat_painter.h"

namespace pelu {

class CatScopeData;

class PaintedCat : public QWidget {
  Q_OBJECT
 public:
  PaintedCat(double width, CatVariant variant, QWidget* parent = nullptr, bool follow = true, bool idle = true);
  ~PaintedCat() override;

  double catWidth() const { return width_; }
  CatVariant variant() const { return variant_; }
  QSizeF boxSize() const { return CatFrames::boxSize(variant_, width_); }

  void setCatWidth(double width);
  void setVariant(CatVariant variant);
  void setFollowAndIdle(bool follow, bool idle);
  // An outside controller (not owned; null gives the view its own again).
  void setController(CatController* controller);
  // Fixed layers in painting order (first at the bottom); none gives back a live cat.
  void setLayers(std::optional<std::vector<CatPoseLayer>> layers);
  void setElapsed(std::chrono::microseconds elapsed);
  void setPose(const CatPose& pose) { setLayers(std::vector<CatPoseLayer>{{1.0, pose}}); }

  // The controller in use (outside, else own), or null for fixed layers.
  CatController* controller() const;
  bool hasLayers() const { return layers_.has_value(); }
  // The sheets painted now.
  const std::optional<CatSheets>& sheets() const { return sheets_; }
  bool isStill() const;
  CatPainter painter() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  // New sheets arrived and are painted (tests and demos wait on it).
  void sheetsShown();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void refreshDependencies();
  void updateLease();
  void swap(const std::shared_ptr<CatAtlasLease>& lease, std::optional<CatSheets> sheets);
  void sync();
  void onPointer();
  void makeOwnController();
  void dropOwnController();
  std::vector<CatLayer> puppetLayers() const;
  bool shouldRun() const;

  double width_;
  CatVariant variant_;
  bool follow_;
  bool idle_;
  QPointer<CatController> outside_;
  std::unique_ptr<CatController> own_;
  std::optional<std::vector<CatPoseLayer>> layers_;
  std::chrono::microseconds elapsed_{0};

  QPointer<CatScopeData> scope_;
  QMetaObject::Connection pointerConnection_;
  double dpr_ = 1;
  CatAtlas* atlas_ = nullptr;
  std::shared_ptr<CatAtlasLease> current_;
  std::shared_ptr<CatAtlasLease> pending_;
  std::optional<CatSheets> sheets_;
  bool startedHere_ = false;
  mutable CatPaintCache cache_;
};

class PeekCat final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 88;
  explicit PeekCat(QWidget* parent = nullptr);
  PaintedCat* cat() const { return cat_; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  PaintedCat* cat_;
};

}  // namespace pelu
