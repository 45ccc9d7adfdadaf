#include "ui/painters/far_scene_painter.h"

#include <QPaintDevice>
#include <QPainterPath>
#include <algorithm>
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

namespace {

bool anyLayer(SceneLayer) { return true; }
bool behindClouds(SceneLayer l) { return l == SceneLayer::sky || l == SceneLayer::stars; }
bool movesWhileApproaching(SceneLayer l) { return !behindClouds(l); }
bool inFront(SceneLayer l) {
  return l == SceneLayer::mountainsFar || l == SceneLayer::mountainsMid || l == SceneLayer::hills ||
         l == SceneLayer::meadow;
}

double dprOf(const QPainter& p) { return p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0; }

// Draws `draw` with the box's corners rounded: the inside under a plain clip, each corner
// through a small masked layer.
template <typename Draw>
void withRoundedCorners(QPainter& p, QSizeF size, OffscreenLayer& layer, Draw draw) {
  const double r = FarScenePainter::kCornerRadius;
  const QRectF box(QPointF(0, 0), size);
  if (size.width() <= 2 * r || size.height() <= 2 * r) {
    QPainter& lp = layer.begin(p, box);
    draw(lp);
    layer.maskRounded(box, r);
    layer.end(p, 1.0);
    return;
  }
  // Three plain rectangles (a simple clip keeps the blits on Qt's fast paths).
  for (const QRectF band : {QRectF(0, r, size.width(), size.height() - 2 * r), QRectF(r, 0, size.width() - 2 * r, r),
                            QRectF(r, size.height() - r, size.width() - 2 * r, r)}) {
    p.save();
    p.setClipRect(band, Qt::IntersectClip);
    draw(p);
    p.restore();
  }
  for (const QPointF corner : {QPointF(0, 0), QPointF(size.width() - r, 0), QPointF(0, size.height() - r),
                               QPointF(size.width() - r, size.height() - r)}) {
    const QRectF piece(corner, QSizeF(r, r));
    QPainter& lp = layer.begin(p, piece);
    draw(lp);
    layer.maskRounded(box, r);
    layer.end(p, 1.0);
  }
}

}  // namespace

void FarSceneCache::clear() {
  settled_.clear();
  cloudsOf_ = nullptr;
  clouds_ = QImage();
}

qsizetype FarSceneCache::bytes() const {
  qsizetype n = clouds_.sizeInBytes() + corner_.bufferBytes();
  for (const Settled& s : settled_) n += s.back.sizeInBytes() + s.front.sizeInBytes();
  return n;
}

void FarScenePainter::paint(QPainter& p, QSizeF size, FarSceneCache* cache) const {
  if (!(size.width() > 0) || !(size.height() > 0) || !images_ || !images_->layers) return;
  if (cache != nullptr && approach_ == 1) {
    paintSettled(p, size, *cache);
    return;
  }
  if (cache != nullptr) {
    // Approaching: the sky and stars do not move, so they come from the settled composition;
    // every other layer is drawn at full resolution without filtering, which costs a fraction
    // of a filtered draw while the scene is in motion.
    const FarSceneCache::Settled* settled = settledFor(p, size, *cache);
    withRoundedCorners(p, size, cache->corner_, [&](QPainter& q) {
      q.drawImage(QPointF(0, 0), settled->back);
      paintLayers(q, size, movesWhileApproaching, false);
    });
    return;
  }
  OffscreenLayer local;
  withRoundedCorners(p, size, local, [&](QPainter& q) { paintLayers(q, size, anyLayer); });
}

const SharedImage* FarScenePainter::frameOf(SceneLayer layer) const {
  const int n = sceneLayerFrameCount(layer, images_->theme);
  const long long number = n >= 2 ? floorMod<long long>(frameTick_, n) : 0;
  const auto it = images_->layers->find(layer);
  if (it == images_->layers->end() || it->second.empty()) return nullptr;
  const SharedImage& image = it->second[static_cast<std::size_t>(number % static_cast<long long>(it->second.size()))];
  if (!image || image->isNull()) return nullptr;
  return &image;
}

const FarSceneCache::Settled* FarScenePainter::settledFor(QPainter& p, QSizeF size, FarSceneCache& cache) const {
  const double dpr = dprOf(p) * std::sqrt(std::abs(p.worldTransform().determinant()));
  const QSize pixels = (size * dpr).toSize();
  const void* set = images_->layers.get();
  const long long phase = floorMod<long long>(frameTick_, 3);
  std::erase_if(cache.settled_, [&](const FarSceneCache::Settled& s) { return s.set != set || s.pixels != pixels; });
  auto it = std::find_if(cache.settled_.begin(), cache.settled_.end(),
                         [&](const FarSceneCache::Settled& s) { return s.phase == phase; });
  if (it != cache.settled_.end()) return &*it;
  FarSceneCache::Settled s{set, pixels, phase, QImage(pixels, QImage::Format_ARGB32_Premultiplied),
                           QImage(pixels, QImage::Format_ARGB32_Premultiplied)};
  // Both compositions show the settled scene (approach 1), whatever this painter's approach.
  const FarScenePainter settled(*this, 1.0);
  for (QImage* image : {&s.back, &s.front}) {
    image->setDevicePixelRatio(dpr);
    image->fill(Qt::transparent);
    QPainter q(image);
    settled.paintLayers(q, size, image == &s.back ? behindClouds : inFront);
  }
  // An opaque sky makes the back a plain copy.
  const QImage& b = s.back;
  const int w = b.width() - 1;
  const int h = b.height() - 1;
  if (qAlpha(b.pixel(0, 0)) == 255 && qAlpha(b.pixel(w, 0)) == 255 && qAlpha(b.pixel(0, h)) == 255 &&
      qAlpha(b.pixel(w, h)) == 255 && qAlpha(b.pixel(w / 2, h / 2)) == 255) {
    s.back = std::move(s.back).convertToFormat(QImage::Format_RGB32);
    s.back.setDevicePixelRatio(dpr);
  }
  cache.settled_.push_back(std::move(s));
  return &cache.settled_.back();
}

void FarScenePainter::paintSettled(QPainter& p, QSizeF size, FarSceneCache& cache) const {
  const double dpr = dprOf(p) * std::sqrt(std::abs(p.worldTransform().determinant()));
  const FarSceneCache::Settled* it = settledFor(p, size, cache);
  const SceneFit fit = LandscapeLayout::fit(size);
  const SharedImage* clouds = frameOf(SceneLayer::clouds);
  QRectF cloudRect;
  if (clouds != nullptr) {
    const QRectF r = LandscapeLayout::layerRect(SceneLayer::clouds, 1);
    const QSize cloudPixels = (r.size() * fit.scale * dpr).toSize();
    if (cache.cloudsOf_ != clouds->get() || cache.cloudsPixels_ != cloudPixels) {
      cache.clouds_ = (*clouds)->scaled(cloudPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      cache.clouds_.setDevicePixelRatio(dpr);
      cache.cloudsOf_ = clouds->get();
      cache.cloudsPixels_ = cloudPixels;
    }
    // Whole device pixels: a plain blit.
    const QPointF at = LandscapeLayout::toStage(fit, QPointF(r.left() + cloudOffset_, r.top()));
    cloudRect = QRectF(QPointF(std::round(at.x() * dpr) / dpr, std::round(at.y() * dpr) / dpr),
                       QSizeF(cloudPixels) / dpr);
  }
  const FarSceneCache::Settled& settled = *it;
  withRoundedCorners(p, size, cache.corner_, [&](QPainter& q) {
    q.drawImage(QPointF(0, 0), settled.back);
    if (!cloudRect.isEmpty()) {
      q.drawImage(cloudRect.topLeft(), cache.clouds_);
      q.drawImage(cloudRect.topLeft() - QPointF(cloudRect.width(), 0), cache.clouds_);
    }
    q.drawImage(QPointF(0, 0), settled.front);
    q.save();
    q.setRenderHint(QPainter::SmoothPixmapTransform, true);
    q.setRenderHint(QPainter::Antialiasing, true);
    drawLayer(q, fit, SceneLayer::sails);
    q.restore();
  });
}

void FarScenePainter::paintLayers(QPainter& p, QSizeF size, bool (*which)(SceneLayer), bool smooth) const {
  const SceneFit fit = LandscapeLayout::fit(size);
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  p.setRenderHint(QPainter::Antialiasing, smooth);
  for (SceneLayer layer : sceneLayersOf(images_->theme))
    if (which(layer)) drawLayer(p, fit, layer);
  p.restore();
}

void FarScenePainter::drawLayer(QPainter& p, const SceneFit& fit, SceneLayer layer) const {
  const SharedImage* frame = frameOf(layer);
  if (frame == nullptr) return;
  const QImage& image = **frame;
  const auto map = [&fit](QPointF stage) { return LandscapeLayout::toStage(fit, stage); };
  const QRectF source(0, 0, image.width(), image.height());
  const QRectF r = LandscapeLayout::layerRect(layer, approach_);
  if (layer == SceneLayer::sails) {
    const QPointF c = map(r.center());
    const double w = r.width() * fit.scale;
    const double h = r.height() * fit.scale;
    p.save();
    p.translate(c);
    p.rotate(sailAngle_ * 180 / std::numbers::pi);
    p.drawImage(QRectF(-w / 2, -h / 2, w, h), image, source);
    p.restore();
  } else if (layer == SceneLayer::clouds) {
    const QRectF dst(map(QPointF(r.left() + cloudOffset_, r.top())), map(QPointF(r.right() + cloudOffset_, r.bottom())));
    p.drawImage(dst, image, source);
    p.drawImage(dst.translated(-dst.width(), 0), image, source);
  } else {
    p.drawImage(QRectF(map(r.topLeft()), map(r.bottomRight())), image, source);
  }
}

}  // namespace pelu
