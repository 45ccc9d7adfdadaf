#include "ui/painters/far_scene_painter.h"

#include <QPaintDevice>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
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

QRectF FarScenePainter::changedRect(const FarScenePainter& previous, QSizeF size, double dpr) const {
  const QRectF box(QPointF(0, 0), size);
  if (images_ != previous.images_ || approach_ != previous.approach_ || frameTick_ != previous.frameTick_ ||
      approach_ != 1 || !images_)
    return box;
  const SceneFit fit = LandscapeLayout::fit(size);
  QRectF changed;
  // The clouds are placed on whole device pixels (see paintSettled).
  const QRectF clouds = LandscapeLayout::layerRect(SceneLayer::clouds, 1);
  const auto cloudPixel = [&](double offset) {
    return std::round(LandscapeLayout::toStage(fit, QPointF(clouds.left() + offset, clouds.top())).x() * dpr);
  };
  if (cloudPixel(cloudOffset_) != cloudPixel(previous.cloudOffset_)) {
    const double top = std::floor(LandscapeLayout::toStage(fit, clouds.topLeft()).y() * dpr) / dpr;
    const double bottom = std::ceil(LandscapeLayout::toStage(fit, clouds.bottomLeft()).y() * dpr) / dpr;
    changed |= QRectF(0, top - 1, size.width(), bottom - top + 2);
  }
  if (sailAngle_ != previous.sailAngle_) {
    const QRectF sails = LandscapeLayout::layerRect(SceneLayer::sails, 1);
    const QPointF c = LandscapeLayout::toStage(fit, sails.center());
    const double r = std::hypot(sails.width(), sails.height()) / 2 * fit.scale + 2;
    changed |= QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
  }
  return changed & box;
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
  for (const Settled& s : settled_) n += s.back.sizeInBytes() + s.whole.sizeInBytes() + s.front.sizeInBytes();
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
    paintApproach(p, size, *cache, *settled);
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
  FarSceneCache::Settled s{set, pixels, phase, QImage(pixels, QImage::Format_ARGB32_Premultiplied), QImage(),
                           QImage(pixels, QImage::Format_ARGB32_Premultiplied), QRectF()};
  // Both compositions show the settled scene (approach 1), whatever this painter's approach.
  const FarScenePainter settled(*this, 1.0);
  for (QImage* image : {&s.back, &s.front}) {
    image->setDevicePixelRatio(dpr);
    image->fill(Qt::transparent);
    QPainter q(image);
    settled.paintLayers(q, size, image == &s.back ? behindClouds : inFront);
  }
  s.whole = s.back;
  {
    QPainter q(&s.whole);
    q.drawImage(QPointF(0, 0), s.front);
  }
  // The cloud band in whole device pixels: only these rows need the layers apart.
  const SceneFit fit = LandscapeLayout::fit(size);
  const QRectF clouds = LandscapeLayout::layerRect(SceneLayer::clouds, 1);
  const int top = std::clamp(static_cast<int>(std::floor(LandscapeLayout::toStage(fit, clouds.topLeft()).y() * dpr)) - 1,
                             0, pixels.height());
  const int bottom = std::clamp(
      static_cast<int>(std::ceil(LandscapeLayout::toStage(fit, clouds.bottomLeft()).y() * dpr)) + 1, top, pixels.height());
  s.band = QRectF(0, top / dpr, size.width(), (bottom - top) / dpr);
  s.front = s.front.copy(0, top, pixels.width(), bottom - top);
  s.front.setDevicePixelRatio(dpr);
  // An opaque sky makes the back and the whole composition plain copies.
  const QImage& b = s.back;
  const int w = b.width() - 1;
  const int h = b.height() - 1;
  if (qAlpha(b.pixel(0, 0)) == 255 && qAlpha(b.pixel(w, 0)) == 255 && qAlpha(b.pixel(0, h)) == 255 &&
      qAlpha(b.pixel(w, h)) == 255 && qAlpha(b.pixel(w / 2, h / 2)) == 255) {
    s.back = std::move(s.back).convertToFormat(QImage::Format_RGB32);
    s.back.setDevicePixelRatio(dpr);
    s.whole = std::move(s.whole).convertToFormat(QImage::Format_RGB32);
    s.whole.setDevicePixelRatio(dpr);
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
  const QRectF band = settled.band;
  withRoundedCorners(p, size, cache.corner_, [&](QPainter& q) {
    // Outside the cloud band: the whole composition in one blit.
    for (const QRectF rows : {QRectF(0, 0, size.width(), band.top()),
                              QRectF(0, band.bottom(), size.width(), size.height() - band.bottom())}) {
      if (rows.height() <= 0) continue;
      q.save();
      q.setClipRect(rows, Qt::IntersectClip);
      q.drawImage(QPointF(0, 0), settled.whole);
      q.restore();
    }
    // Within it: the back, the clouds and the front.
    q.save();
    q.setClipRect(band, Qt::IntersectClip);
    q.drawImage(band.topLeft(), settled.back, QRectF(band.topLeft() * settled.back.devicePixelRatio(),
                                                     band.size() * settled.back.devicePixelRatio()));
    if (!cloudRect.isEmpty()) {
      q.drawImage(cloudRect.topLeft(), cache.clouds_);
      q.drawImage(cloudRect.topLeft() - QPointF(cloudRect.width(), 0), cache.clouds_);
    }
    q.drawImage(band.topLeft(), settled.front);
    q.restore();
    q.save();
    q.setRenderHint(QPainter::SmoothPixmapTransform, true);
    q.setRenderHint(QPainter::Antialiasing, true);
    drawLayer(q, fit, SceneLayer::sails);
    q.restore();
  });
}

void FarScenePainter::paintApproach(QPainter& p, QSizeF size, FarSceneCache& cache,
                                    const FarSceneCache::Settled& settled) const {
  if (cache.rowsOf_ != images_->layers.get()) {
    cache.rows_.clear();
    cache.rowsOf_ = images_->layers.get();
  }
  const auto rowsOf = [&cache](const QImage& image) {
    auto it = cache.rows_.find(&image);
    if (it != cache.rows_.end()) return it->second;
    FarSceneCache::Rows rows{image.height(), image.height()};
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool opaqueFormat = !image.hasAlphaChannel();
    for (int y = argb.height() - 1; y >= 0; --y) {
      const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      bool any = opaqueFormat;
      bool all = true;
      for (int x = 0; x < argb.width() && !(any && !all); ++x) {
        const int a = opaqueFormat ? 255 : qAlpha(line[x]);
        any = any || a != 0;
        all = all && a == 255;
      }
      if (all && rows.opaqueFrom == y + 1) rows.opaqueFrom = y;
      if (any) rows.visibleFrom = y;
    }
    if (argb.height() == 0) rows = {0, 0};
    cache.rows_.emplace(&image, rows);
    return rows;
  };
  const SceneFit fit = LandscapeLayout::fit(size);
  const double dpr = dprOf(p) * std::sqrt(std::abs(p.worldTransform().determinant()));
  // A margin of two device pixels keeps the cut clear of the rows unfiltered scaling may pick.
  const double margin = 2 / dpr;
  struct Band {
    SceneLayer layer;
    double top;     // its first row with coverage, in the box
    double opaque;  // where it turns opaque across the whole box (+inf: never)
  };
  std::vector<Band> bands;
  for (SceneLayer layer : sceneLayersOf(images_->theme)) {
    if (!movesWhileApproaching(layer)) continue;
    const SharedImage* frame = frameOf(layer);
    if (frame == nullptr) continue;
    const QImage& image = **frame;
    const QRectF r = LandscapeLayout::layerRect(layer, approach_);
    const double top = LandscapeLayout::toStage(fit, r.topLeft()).y();
    const double height = r.height() * fit.scale;
    const FarSceneCache::Rows rows = cache.culling_ ? rowsOf(image) : FarSceneCache::Rows{0, image.height()};
    const double rowHeight = image.height() > 0 ? height / image.height() : 0;
    // Only a layer as wide as the stage hides what lies behind it (the sails do not).
    const bool fullWidth = r.left() <= 0 && r.right() >= LandscapeLayout::kStageWidth;
    const double opaque = fullWidth && rows.opaqueFrom < image.height() ? top + rows.opaqueFrom * rowHeight
                                                                         : std::numeric_limits<double>::infinity();
    bands.push_back({layer, top + rows.visibleFrom * rowHeight, opaque});
  }
  // Where the layers from index i on hide everything behind them.
  std::vector<double> hiddenFrom(bands.size() + 1, std::numeric_limits<double>::infinity());
  for (std::size_t i = bands.size(); i-- > 0;) hiddenFrom[i] = std::min(hiddenFrom[i + 1], bands[i].opaque);
  withRoundedCorners(p, size, cache.corner_, [&](QPainter& q) {
    const auto rows = [&](double top, double bottom, auto draw) {
      top = std::max(0.0, top - margin);
      bottom = std::min(size.height(), bottom + margin);
      if (bottom <= top) return;
      q.save();
      q.setClipRect(QRectF(0, top, size.width(), bottom - top), Qt::IntersectClip);
      draw();
      q.restore();
    };
    rows(0, hiddenFrom[0], [&] { q.drawImage(QPointF(0, 0), settled.back); });
    q.save();
    q.setRenderHint(QPainter::SmoothPixmapTransform, false);
    q.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t i = 0; i < bands.size(); ++i)
      rows(bands[i].top, hiddenFrom[i + 1], [&] { drawLayer(q, fit, bands[i].layer); });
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
