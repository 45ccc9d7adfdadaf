#include "ui/painters/far_scene_painter.h"

#include <QElapsedTimer>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegion>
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
  sky_ = QImage();
  skyOf_ = nullptr;
  skyRuns_ = LayerRuns();
  runs_.clear();
  runsOf_ = nullptr;
  approach_ = QImage();
  building_.reset();
  cloudsOf_ = nullptr;
  clouds_ = QImage();
}

qsizetype FarSceneCache::bytes() const {
  qsizetype n = clouds_.sizeInBytes() + corner_.bufferBytes() + approach_.sizeInBytes() + sky_.sizeInBytes();
  for (const Settled& s : settled_) {
    // The back of every phase may share the sky's pixels.
    n += s.whole.sizeInBytes() + s.front.sizeInBytes();
    if (!s.back.isDetached()) continue;
    n += s.back.sizeInBytes();
  }
  return n;
}

void FarScenePainter::paint(QPainter& p, QSizeF size, FarSceneCache* cache) const {
  if (!(size.width() > 0) || !(size.height() > 0) || !images_ || !images_->layers) return;
  if (cache != nullptr && approach_ == 1) {
    paintSettled(p, size, *cache);
    return;
  }
  if (cache != nullptr) {
    // Approaching: every layer is drawn without filtering, which costs a fraction of a filtered
    // draw while the scene is in motion.
    paintApproach(p, size, *cache);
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

const LayerRuns& FarSceneCache::runsOf(const void* set, const SharedImage& image) {
  if (runsOf_ != set) {
    runs_.clear();
    runsOf_ = set;
  }
  auto it = runs_.find(image.get());
  if (it == runs_.end()) it = runs_.emplace(image.get(), LayerRuns(*image)).first;
  return it->second;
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
  buildSettled(cache, size, dpr, phase, nullptr);
  return &cache.settled_.back();
}

void FarScenePainter::buildAhead(FarSceneCache& cache, QSizeF size, double dpr) const {
  const QSize pixels = (size * dpr).toSize();
  const void* set = images_->layers.get();
  std::erase_if(cache.settled_, [&](const FarSceneCache::Settled& s) { return s.set != set || s.pixels != pixels; });
  QElapsedTimer spent;
  spent.start();
  for (long long phase = 0; phase < 3; ++phase) {
    if (std::any_of(cache.settled_.begin(), cache.settled_.end(),
                    [&](const FarSceneCache::Settled& s) { return s.phase == phase; }))
      continue;
    if (!buildSettled(cache, size, dpr, phase, &spent)) return;
  }
}

bool FarScenePainter::buildSettled(FarSceneCache& cache, QSizeF size, double dpr, long long phase,
                                   const QElapsedTimer* spent) const {
  using Building = FarSceneCache::Building;
  const QSize pixels = (size * dpr).toSize();
  const void* set = images_->layers.get();
  // The composition shows the settled scene (approach 1) of that phase, whatever this painter's
  // approach and frame.
  FarScenePainter settled(*this, 1.0);
  settled.frameTick_ = phase;
  const SceneFit fit = LandscapeLayout::fit(size);
  const bool skyReady = cache.skyOf_ == set && cache.skyPixels_ == pixels;
  if (!cache.building_ || cache.building_->set != set || cache.building_->pixels != pixels ||
      cache.building_->phase != phase)
    cache.building_ = Building{set, pixels, phase, skyReady ? Building::Step::stars : Building::Step::sky, 0, {}};
  Building& b = *cache.building_;
  FarSceneCache::Settled& s = b.settled;
  // Paints `paint` over the rows [row, end) of `image` a strip at a time until done or the time
  // is up; false when the time ran out first.
  const auto strips = [&](QImage& image, int end, double shift, auto paint) {
    while (b.row < end) {
      const int to = std::min(end, b.row + FarSceneCache::kStripRows);
      {
        QPainter q(&image);
        q.translate(0, -shift);
        q.setClipRect(QRectF(0, shift + b.row / dpr, size.width(), (to - b.row) / dpr));
        paint(q);
      }
      b.row = to;
      if (spent != nullptr && spent->nsecsElapsed() > FarSceneCache::kBuildAheadNs && b.row < end) return false;
    }
    b.row = 0;
    return true;
  };
  if (b.step == Building::Step::sky) {
    // The sky has one frame: it is scaled once for every phase, into a picture without alpha when
    // it covers the box opaquely (a plain copy to blit).
    if (b.row == 0) {
      const SharedImage* sky = frameOf(SceneLayer::sky);
      const QRectF r = LandscapeLayout::layerRect(SceneLayer::sky, 1);
      const bool opaque =
          sky != nullptr && cache.runsOf(set, *sky).opaqueFrom() == 0 &&
          QRectF(LandscapeLayout::toStage(fit, r.topLeft()), LandscapeLayout::toStage(fit, r.bottomRight()))
              .contains(QRectF(QPointF(0, 0), size));
      cache.sky_ = QImage(pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
      cache.sky_.setDevicePixelRatio(dpr);
      cache.sky_.fill(opaque ? Qt::black : Qt::transparent);
      cache.skyOf_ = nullptr;
      cache.skyRuns_ = LayerRuns();
    }
    if (!strips(cache.sky_, pixels.height(), 0, [&](QPainter& q) { settled.paintLayers(q, size, SceneLayer::sky); }))
      return false;
    cache.skyOf_ = set;
    cache.skyPixels_ = pixels;
    cache.skyRuns_ = LayerRuns(cache.sky_);
    b.step = Building::Step::stars;
  }
  if (b.step == Building::Step::stars) {
    if (b.row == 0) {
      s = FarSceneCache::Settled{set, pixels, phase, cache.sky_, QImage(), QImage(), QRectF()};
      if (sceneLayerFrameCount(SceneLayer::stars, images_->theme) > 0) {
        s.back = cache.sky_.copy();
        s.back.setDevicePixelRatio(dpr);
      }
    }
    if (sceneLayerFrameCount(SceneLayer::stars, images_->theme) > 0 &&
        !strips(s.back, pixels.height(), 0, [&](QPainter& q) { settled.paintLayers(q, size, SceneLayer::stars); }))
      return false;
    b.step = Building::Step::whole;
  }
  if (b.step == Building::Step::whole) {
    if (b.row == 0) {
      s.whole = s.back.copy();
      s.whole.setDevicePixelRatio(dpr);
    }
    if (!strips(s.whole, pixels.height(), 0, [&](QPainter& q) { settled.paintFront(q, size, dpr, cache); }))
      return false;
    b.step = Building::Step::front;
  }
  // The cloud band in whole device pixels: only these rows need the layers apart.
  const QRectF clouds = LandscapeLayout::layerRect(SceneLayer::clouds, 1);
  const int top = std::clamp(
      static_cast<int>(std::floor(LandscapeLayout::toStage(fit, clouds.topLeft()).y() * dpr)) - 1, 0, pixels.height());
  const int bottom =
      std::clamp(static_cast<int>(std::ceil(LandscapeLayout::toStage(fit, clouds.bottomLeft()).y() * dpr)) + 1, top,
                 pixels.height());
  if (b.row == 0) {
    s.band = QRectF(0, top / dpr, size.width(), (bottom - top) / dpr);
    s.front = QImage(pixels.width(), bottom - top, QImage::Format_ARGB32_Premultiplied);
    s.front.setDevicePixelRatio(dpr);
    s.front.fill(Qt::transparent);
  }
  if (!s.front.isNull() &&
      !strips(s.front, bottom - top, s.band.top(), [&](QPainter& q) { settled.paintFront(q, size, dpr, cache); }))
    return false;
  cache.settled_.push_back(std::move(s));
  cache.building_.reset();
  return true;
}

// The layers in front of the clouds, each only over the rows where it can show: from its first
// row with coverage down to where a layer in front of it turns opaque across the whole box (two
// device pixels of margin for the filter).
void FarScenePainter::paintFront(QPainter& q, QSizeF size, double dpr, FarSceneCache& cache) const {
  const SceneFit fit = LandscapeLayout::fit(size);
  const void* set = images_->layers.get();
  struct Rows {
    SceneLayer layer;
    double top;
    double opaque;
  };
  std::vector<Rows> rows;
  for (SceneLayer layer : sceneLayersOf(images_->theme)) {
    if (!inFront(layer)) continue;
    const SharedImage* frame = frameOf(layer);
    if (frame == nullptr) continue;
    const LayerRuns& runs = cache.runsOf(set, *frame);
    if (runs.height() == 0) continue;
    const QRectF r = LandscapeLayout::layerRect(layer, approach_);
    const double top = LandscapeLayout::toStage(fit, r.topLeft()).y();
    const double rowHeight = r.height() * fit.scale / runs.height();
    const bool fullWidth = r.left() <= 0 && r.right() >= LandscapeLayout::kStageWidth;
    rows.push_back({layer, top + runs.visibleFrom() * rowHeight,
                    fullWidth && runs.opaqueFrom() < runs.height() ? top + runs.opaqueFrom() * rowHeight
                                                                   : std::numeric_limits<double>::infinity()});
  }
  const double margin = 2 / dpr;
  double hidden = std::numeric_limits<double>::infinity();
  std::vector<std::pair<double, double>> spans(rows.size());
  for (std::size_t i = rows.size(); i-- > 0;) {
    spans[i] = {std::max(0.0, rows[i].top - margin), std::min(size.height(), hidden + margin)};
    hidden = std::min(hidden, rows[i].opaque);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (spans[i].second <= spans[i].first) continue;
    q.save();
    q.setClipRect(QRectF(0, spans[i].first, size.width(), spans[i].second - spans[i].first), Qt::IntersectClip);
    paintLayers(q, size, rows[i].layer, true);
    q.restore();
  }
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
    cloudRect =
        QRectF(QPointF(std::round(at.x() * dpr) / dpr, std::round(at.y() * dpr) / dpr), QSizeF(cloudPixels) / dpr);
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
    q.drawImage(
        band.topLeft(), settled.back,
        QRectF(band.topLeft() * settled.back.devicePixelRatio(), band.size() * settled.back.devicePixelRatio()));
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

namespace {

// The raster picture a painter paints on, when our own scaler may write to it directly: a 32-bit
// picture of its own, reached through a transform that only scales evenly and moves, clipped
// (if at all) to a rectangle. `clip` is where the painter may paint, in the picture's pixels.
struct DirectTarget {
  QImage* image = nullptr;
  QTransform transform;
  QRegion clip;
};

std::optional<DirectTarget> directTarget(QPainter& p, QSizeF box) {
  QPaintEngine* engine = p.paintEngine();
  if (engine == nullptr || engine->paintDevice() == nullptr || engine->paintDevice()->devType() != QInternal::Image)
    return std::nullopt;
  auto* image = static_cast<QImage*>(engine->paintDevice());
  if ((image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32) ||
      !image->isDetached())
    return std::nullopt;
  const QTransform t = p.deviceTransform();
  if (t.type() > QTransform::TxScale || !(t.m11() > 0) || t.m11() != t.m22()) return std::nullopt;
  const auto pixels = [&t](const QRectF& r) {
    const QRectF d = t.mapRect(r);
    return QRect(QPoint(qRound(d.left()), qRound(d.top())), QPoint(qRound(d.right()) - 1, qRound(d.bottom()) - 1));
  };
  QRegion clip(image->rect() & pixels(QRectF(QPointF(0, 0), box)));
  if (const QRegion system = engine->systemClip(); !system.isEmpty()) clip &= system;
  if (p.hasClipping()) {
    if (p.clipRegion().rectCount() > 1) return std::nullopt;
    clip &= pixels(p.clipBoundingRect());
  }
  return DirectTarget{image, t, clip};
}

}  // namespace

void FarScenePainter::paintApproach(QPainter& p, QSizeF size, FarSceneCache& cache) const {
  paintApproachFrame(p, size, cache);
  // The time left of the frame goes to the compositions of the settled scene.
  if (cache.buildingAhead_) buildAhead(cache, size, dprOf(p) * std::sqrt(std::abs(p.worldTransform().determinant())));
}

void FarScenePainter::paintApproachFrame(QPainter& p, QSizeF size, FarSceneCache& cache) const {
  const QSize devicePixels = (size * dprOf(p) * std::sqrt(std::abs(p.worldTransform().determinant()))).toSize();
  const auto runsOf = [&](const SharedImage& image) -> const LayerRuns& {
    return cache.runsOf(images_->layers.get(), image);
  };
  const SceneFit fit = LandscapeLayout::fit(size);
  constexpr double kNever = std::numeric_limits<double>::infinity();
  // The turning sails, drawn by QPainter (turned, unfiltered) into a small picture on whole pixels
  // of the target, which then joins the other layers as one more drawn 1:1.
  std::optional<std::pair<QTransform, QRectF>> sailsMade;  // for the last transform
  const auto sailsFor = [&](const QTransform& t) -> std::optional<QRectF> {
    const SharedImage* frame = frameOf(SceneLayer::sails);
    if (frame == nullptr) return std::nullopt;
    if (sailsMade && sailsMade->first == t) return sailsMade->second;
    const QRectF r = LandscapeLayout::layerRect(SceneLayer::sails, approach_);
    const QPointF c = t.map(LandscapeLayout::toStage(fit, r.center()));
    const double reach = std::hypot(r.width(), r.height()) / 2 * fit.scale * t.m11() + 2;
    const QRect box(QPoint(static_cast<int>(std::floor(c.x() - reach)), static_cast<int>(std::floor(c.y() - reach))),
                    QPoint(static_cast<int>(std::ceil(c.x() + reach)), static_cast<int>(std::ceil(c.y() + reach))));
    if (cache.sails_.size() != box.size()) cache.sails_ = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    cache.sails_.fill(Qt::transparent);
    {
      QPainter q(&cache.sails_);
      q.setTransform(t * QTransform::fromTranslate(-box.left(), -box.top()));
      q.setRenderHint(QPainter::SmoothPixmapTransform, false);
      q.setRenderHint(QPainter::Antialiasing, false);
      drawLayer(q, fit, SceneLayer::sails);
    }
    cache.sailRuns_ = LayerRuns(cache.sails_);
    sailsMade.emplace(t, QRectF(box.topLeft(), QSizeF(box.size())));
    return sailsMade->second;
  };
  // Every layer placed in a picture's pixels through `t`, with the rows where it can show: from
  // its first row with coverage down to where the layers in front of it hide everything.
  struct Placed {
    std::vector<NearestLayer> layers;
    bool opaque = false;  // the first layer covers the whole box opaquely
  };
  const auto place = [&](const QTransform& t) {
    struct Layer {
      NearestLayer draw;
      double top;     // its first row with coverage
      double opaque;  // where it turns opaque across the whole box (+inf: never)
    };
    const auto device = [&](QPointF stage) { return t.map(LandscapeLayout::toStage(fit, stage)); };
    const QRectF box = t.mapRect(QRectF(QPointF(0, 0), size));
    std::vector<Layer> layers;
    Placed placed;
    // The sky does not move: once the settled compositions have it scaled (with filtering), it
    // comes from there, a plain copy of rows at the device size.
    const bool scaledSky =
        cache.skyOf_ == images_->layers.get() && !cache.skyRuns_.isNull() && cache.skyPixels_ == devicePixels;
    const int rows = std::numeric_limits<int>::max();
    for (SceneLayer layer : sceneLayersOf(images_->theme)) {
      if (layer == SceneLayer::sails) {
        if (const std::optional<QRectF> at = sailsFor(t))
          layers.push_back(
              {NearestLayer{&cache.sailRuns_, *at, std::numeric_limits<int>::min(), rows}, at->top(), kNever});
        continue;
      }
      const SharedImage* frame = frameOf(layer);
      if (frame == nullptr) continue;
      const bool fromScaled = layer == SceneLayer::sky && scaledSky;
      const LayerRuns& runs = fromScaled ? cache.skyRuns_ : runsOf(*frame);
      if (runs.height() == 0) continue;
      const QRectF r = LandscapeLayout::layerRect(layer, approach_);
      const double shift = layer == SceneLayer::clouds ? cloudOffset_ : 0;
      const QRectF rect = fromScaled ? box
                                     : QRectF(device(QPointF(r.left() + shift, r.top())),
                                              device(QPointF(r.right() + shift, r.bottom())));
      const double rowHeight = rect.height() / runs.height();
      // Only a layer as wide as the box hides what lies behind it.
      const bool fullWidth = rect.left() <= box.left() && rect.right() >= box.right() && layer != SceneLayer::clouds;
      const double opaque =
          fullWidth && runs.opaqueFrom() < runs.height() ? rect.top() + runs.opaqueFrom() * rowHeight : kNever;
      if (layers.empty())
        placed.opaque = fullWidth && runs.opaqueFrom() == 0 && rect.top() <= box.top() && rect.bottom() >= box.bottom();
      const double top = rect.top() + runs.visibleFrom() * rowHeight;
      layers.push_back({NearestLayer{&runs, rect, std::numeric_limits<int>::min(), rows}, top, opaque});
      // The cloud band wraps: once more, moved left by its own width.
      if (layer == SceneLayer::clouds)
        layers.push_back({NearestLayer{&runs, rect.translated(-rect.width(), 0), std::numeric_limits<int>::min(), rows},
                          top, opaque});
    }
    if (cache.culling_) {
      // Two rows of margin keep the cut clear of rounding.
      double hidden = kNever;
      for (std::size_t i = layers.size(); i-- > 0;) {
        NearestLayer& draw = layers[i].draw;
        draw.fromRow = static_cast<int>(std::floor(layers[i].top)) - 2;
        if (hidden != kNever) draw.toRow = static_cast<int>(std::ceil(std::min(hidden, 1e9))) + 2;
        hidden = std::min(hidden, layers[i].opaque);
      }
    }
    for (const Layer& l : layers) placed.layers.push_back(l.draw);
    return placed;
  };
  const double dpr = dprOf(p) * std::sqrt(std::abs(p.worldTransform().determinant()));
  const QSize pixels = (size * dpr).toSize();
  if (pixels.isEmpty()) return;
  // Composes the scene in `picture` (cleared first where nothing opaque covers it) at `scale`
  // pixels per box unit.
  const auto compose = [&](QImage& picture, const Placed& placed, double scale) {
    picture.setDevicePixelRatio(1);
    drawNearest(picture, picture.rect(), placed.layers, true);
    picture.setDevicePixelRatio(scale);
  };
  if (pixels.width() * pixels.height() >= FarSceneCache::kHalvedFrom && cache.halving_) {
    // A large box: composed at half the device size (a quarter of the pixels), then doubled with
    // bilinear filtering straight into the painter's picture.
    const Placed placed = place(QTransform::fromScale(dpr / 2, dpr / 2));
    if (placed.opaque) {
      const QSize half((pixels.width() + 1) / 2, (pixels.height() + 1) / 2);
      if (cache.approach_.size() != half || cache.approach_.format() != QImage::Format_RGB32)
        cache.approach_ = QImage(half, QImage::Format_RGB32);
      compose(cache.approach_, placed, dpr / 2);
      const QImage& picture = cache.approach_;
      withRoundedCorners(p, size, cache.corner_, [&](QPainter& q) {
        const std::optional<DirectTarget> target = directTarget(q, size);
        const QTransform& t = target ? target->transform : QTransform();
        if (target && std::abs(t.m11() - dpr) < 1e-9 && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy())) {
          const QPoint origin(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
          for (const QRect& r : target->clip) drawDoubled(*target->image, r, picture, origin);
          return;
        }
        q.save();
        q.setRenderHint(QPainter::SmoothPixmapTransform, true);
        q.drawImage(QRectF(QPointF(0, 0), QSizeF(half * 2) / dpr), picture, QRectF(picture.rect()));
        q.restore();
      });
      return;
    }
  }
  if (directTarget(p, size)) {
    // Straight into the painter's picture.
    withRoundedCorners(p, size, cache.corner_, [&](QPainter& q) {
      const std::optional<DirectTarget> target = directTarget(q, size);
      if (!target) return;
      const Placed placed = place(target->transform);
      for (const QRect& r : target->clip) drawNearest(*target->image, r, placed.layers);
    });
    cache.approach_ = QImage();
    return;
  }
  // Otherwise composed in a picture of the box's pixels, then blitted. An opaque scene is
  // composed in a picture without alpha, which blits as a plain copy.
  const Placed placed = place(QTransform::fromScale(dpr, dpr));
  const QImage::Format format = placed.opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
  if (cache.approach_.size() != pixels || cache.approach_.format() != format) cache.approach_ = QImage(pixels, format);
  compose(cache.approach_, placed, dpr);
  const QImage& picture = cache.approach_;
  withRoundedCorners(p, size, cache.corner_, [&](QPainter& q) { q.drawImage(QPointF(0, 0), picture); });
}

void FarScenePainter::paintLayers(QPainter& p, QSizeF size, SceneLayer only, bool smooth) const {
  const SceneFit fit = LandscapeLayout::fit(size);
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  p.setRenderHint(QPainter::Antialiasing, smooth);
  drawLayer(p, fit, only);
  p.restore();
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
    const QRectF dst(map(QPointF(r.left() + cloudOffset_, r.top())),
                     map(QPointF(r.right() + cloudOffset_, r.bottom())));
    p.drawImage(dst, image, source);
    p.drawImage(dst.translated(-dst.width(), 0), image, source);
  } else {
    p.drawImage(QRectF(map(r.topLeft()), map(r.bottomRight())), image, source);
  }
}

}  // namespace pelu
