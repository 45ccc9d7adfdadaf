#include "ui/painters/far_scene_painter.h"

#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "core/util/floor_mod.h"

namespace pelu {

FarScenePainter::FarScenePainter(std::chrono::microseconds elapsed, std::optional<SceneImages> images, bool still,
                                 double approach)
    : images_(std::move(images)), approach_(approach) {
  if (!still) {
    cloudOffset_ = LandscapeLayout::cloudOffset(elapsed);
    sailAngle_ = LandscapeLayout::sailAngle(elapsed);
    frameTick_ = floorDiv<long long>(elapsed.count() * 4, 1'000'000);
  }
}

bool FarScenePainter::shouldRepaint(const FarScenePainter& previous) const {
  return images_ != previous.images_ || approach_ != previous.approach_ || cloudOffset_ != previous.cloudOffset_ ||
         sailAngle_ != previous.sailAngle_ || frameTick_ != previous.frameTick_;
}

void FarScenePainter::paint(QPainter& p, QSizeF size, OffscreenLayer* layer) const {
  if (!(size.width() > 0) || !(size.height() > 0) || !images_ || !images_->layers) return;
  const QRectF box(QPointF(0, 0), size);
  if (layer != nullptr) {
    QPainter& lp = layer->begin(p, box);
    paintLayers(lp, size);
    layer->maskRounded(box, kCornerRadius);
    layer->end(p, 1.0);
    return;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath clip;
  clip.addRoundedRect(box, kCornerRadius, kCornerRadius);
  p.setClipPath(clip, Qt::IntersectClip);
  paintLayers(p, size);
  p.restore();
}

void FarScenePainter::paintLayers(QPainter& p, QSizeF size) const {
  const SceneFit fit = LandscapeLayout::fit(size);
  const auto map = [&fit](QPointF stage) { return LandscapeLayout::toStage(fit, stage); };
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.setRenderHint(QPainter::Antialiasing, true);
  const SceneLayerFrames& frames = *images_->layers;
  for (SceneLayer layer : sceneLayersOf(images_->theme)) {
    const int n = sceneLayerFrameCount(layer, images_->theme);
    const long long number = n >= 2 ? floorMod<long long>(frameTick_, n) : 0;
    const auto it = frames.find(layer);
    if (it == frames.end() || it->second.empty()) continue;
    const SharedImage& image = it->second[static_cast<std::size_t>(number % static_cast<long long>(it->second.size()))];
    if (!image || image->isNull()) continue;
    const QRectF source(0, 0, image->width(), image->height());
    const QRectF r = LandscapeLayout::layerRect(layer, approach_);
    if (layer == SceneLayer::sails) {
      const QPointF c = map(r.center());
      const double w = r.width() * fit.scale;
      const double h = r.height() * fit.scale;
      p.save();
      p.translate(c);
      p.rotate(sailAngle_ * 180 / std::numbers::pi);
      p.drawImage(QRectF(-w / 2, -h / 2, w, h), *image, source);
      p.restore();
    } else if (layer == SceneLayer::clouds) {
      const QRectF dst(map(QPointF(r.left() + cloudOffset_, r.top())), map(QPointF(r.right() + cloudOffset_, r.bottom())));
      p.drawImage(dst, *image, source);
      p.drawImage(dst.translated(-dst.width(), 0), *image, source);
    } else {
      p.drawImage(QRectF(map(r.topLeft()), map(r.bottomRight())), *image, source);
    }
  }
  p.restore();
}

}  // namespace pelu
