/*
 * Draws a cat by scaling its sprite parts to device pixels once and then copying them to the
 * screen. paint drops invisible layers, lays the shadow, then the rim, then the cat itself through
 * drawComposite, which calls drawFrame for each layer. With a cache, sprites and rims are looked
 * up by sheet, source rectangle, pixel size, colour and ratio, and the least recently used ones
 * are dropped. Without one, sprites are drawn straight from the sheet and the rim is built in an
 * offscreen layer on each paint. References returned by the cache hold only until a later call
 * evicts the entry.
 */
#include "ui/cat/cat_painter.h"

#include <QPaintDevice>
#include <cmath>

#include "ui/cat/cat_controller.h"

namespace pelu {

const QImage* CatPaintCache::find(const SharedImage& image, const QRectF& src, QSize pixels, QRgb rim, double ratio) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->image == image.get() && it->src == src && it->pixels == pixels && it->rim == rim &&
        it->scaled.devicePixelRatio() == ratio) {
      // Splicing relinks the list node without copying the image, so the entry found is now the
      // front one and the back stays the oldest.
      if (it != entries_.begin()) entries_.splice(entries_.begin(), entries_, it);
      return &entries_.front().scaled;
    }
  }
  return nullptr;
}

// The new entry goes to the front and eviction takes from the back, so the returned reference is
// good as long as the capacity is at least 1.
const QImage& CatPaintCache::keep(Entry entry) {
  entries_.push_front(std::move(entry));
  while (static_cast<int>(entries_.size()) > capacity_) entries_.pop_back();
  return entries_.front().scaled;
}

const QImage& CatPaintCache::scaled(const SharedImage& image, const QRectF& src, QSize pixels, double ratio) {
  if (const QImage* hit = find(image, src, pixels, 0, ratio)) return *hit;
  // The source is widened to whole sheet pixels and cut out before scaling, so smoothing cannot
  // mix in sprites beyond the cut.
  QImage cut = image->copy(src.toAlignedRect());
  QImage out = cut.size() == pixels ? cut : cut.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  out.setDevicePixelRatio(ratio);
  return keep(Entry{image.get(), src, pixels, 0, image, std::move(out)});
}

// margin and offset are not part of the lookup key, so a caller must derive them from ratio, as
// drawPartRim does; otherwise a rim made with other values could be returned.
const QImage& CatPaintCache::rim(const SharedImage& image, const QRectF& src, QSize pixels, const QColor& color,
                                 int margin, double offset, double ratio) {
  const QRgb key = color.rgba() | 0x01000000u;  // never 0, even for a transparent colour
  if (const QImage* hit = find(image, src, pixels, key, ratio)) return *hit;
  // At ratio 1 a painter unit is one image pixel, which is what margin and offset are measured in
  // below.
  QImage picture = scaled(image, src, pixels, 1.0).copy();  // the cache may move on
  picture.setDevicePixelRatio(1.0);
  QImage out(pixels + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (double dy : {-offset, 0.0, offset})
    for (double dx : {-offset, 0.0, offset})
      if (dx != 0 || dy != 0) p.drawImage(QPointF(margin + dx, margin + dy), picture);
  // SourceIn keeps the alpha of the eight shifted copies and replaces their colours, leaving a
  // flat silhouette. The middle is filled too, since the cat is drawn over it.
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(out.rect(), color);
  // Painting has to end before the image is moved into the cache.
  p.end();
  out.setDevicePixelRatio(ratio);
  return keep(Entry{image.get(), src, pixels, key, image, std::move(out)});
}

namespace {

// Draws a picture made for the device at `dst`: with a plain translation it is a blit at the
// nearest device pixel (no resampling); otherwise it is drawn scaled into `dst`.
void blitAt(QPainter& p, const QImage& picture, const QRectF& dst, double dpr) {
  const QTransform& t = p.worldTransform();
  if (t.type() <= QTransform::TxTranslate && dpr > 0) {
    const QPointF at = dst.topLeft() + QPointF(t.dx(), t.dy());
    // Rounds to the device grid: at a ratio of 2, x = 10.3 is 20.6 pixels, goes to 21 and comes
    // back as 10.5. The translation is included for the rounding and taken off again because the
    // painter adds it itself.
    const QPointF snapped(std::round(at.x() * dpr) / dpr, std::round(at.y() * dpr) / dpr);
    p.drawImage(snapped - QPointF(t.dx(), t.dy()), picture);
    return;
  }
  p.drawImage(dst, picture, QRectF(0, 0, picture.width(), picture.height()));
}

}  // namespace

void drawSpritePart(QPainter& p, const SharedImage& image, const QRectF& src, const QRectF& dst, CatPaintCache* cache) {
  if (!image || image->isNull() || dst.width() <= 0 || dst.height() <= 0) return;
  if (cache == nullptr) {
    p.drawImage(dst, *image, src);
    return;
  }
  const double dpr = p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0;
  const QTransform& t = p.worldTransform();
  // The root of the determinant is the painter's scale by area. A painter scaled by 2 on a 1.5
  // ratio device gives k = 3, so a 40 unit part is cached 120 pixels wide. The minimum of 1 keeps
  // very small parts from rounding to an empty image.
  const double k = dpr * std::sqrt(std::abs(t.determinant()));
  const QSize pixels(std::max(1, static_cast<int>(std::lround(dst.width() * k))),
                     std::max(1, static_cast<int>(std::lround(dst.height() * k))));
  const QImage& scaled = cache->scaled(image, src, pixels, k);
  blitAt(p, scaled, dst, dpr);
}

CatPainter::CatPainter(CatVariant variant, std::vector<CatLayer> layers, std::optional<CatSheets> sheets,
                       std::optional<QColor> outline, QColor shadow)
    : variant_(variant), layers_(std::move(layers)), sheets_(std::move(sheets)), outline_(outline), shadow_(shadow) {}

CatPainter CatPainter::controlled(CatController* controller, std::optional<QColor> outline, QColor shadow,
                                  std::optional<CatSheets> sheets) {
  // Without a controller this is a full cat with no layers, which paints nothing.
  CatPainter painter(controller != nullptr ? controller->variant() : CatVariant::full, {}, std::move(sheets), outline,
                     shadow);
  painter.controller_ = controller;
  return painter;
}

std::vector<CatLayer> CatPainter::layers() const {
  if (controller_ != nullptr) return {CatLayer{controller_->frameNow(), 1.0}};
  return layers_;
}

void CatPainter::paint(QPainter& p, QSizeF size, CatPaintCache* cache) const {
  // Written as a negated comparison so that a NaN size is refused as well.
  if (!sheets_ || !sheets_->head || !(size.width() > 0) || !(size.height() > 0)) return;
  std::vector<CatLayer> visible;
  for (const CatLayer& layer : layers())
    if (layer.opacity > 0) visible.push_back(layer);
  if (visible.empty()) return;
  const QRectF box(QPointF(0, 0), size);
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.setRenderHint(QPainter::Antialiasing, true);
  if (variant_ == CatVariant::full && shadow_.alpha() > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(shadow_);
    p.drawEllipse(CatFrames::shadowDst(size.width()));
  }
  if (outline_ && outline_->alpha() != 0 && cache != nullptr) {
    // The rim of every visible layer from the cache (a rim is the union of the rims of the
    // parts), clipped to the box, then the cat over it.
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    // Layer opacity is not applied here: during a cross-fade both silhouettes get a full-strength
    // rim.
    for (const CatLayer& l : visible) drawRim(p, box, l.frame, *cache);
    p.restore();
    drawComposite(p, box, visible, cache);
  } else if (outline_ && outline_->alpha() != 0) {
    OffscreenLayer local;
    OffscreenLayer& layer = cache != nullptr ? cache->rimLayer : local;
    // Room for the 1.5 unit shift in each direction, with one unit to spare.
    const QRectF grown = box.adjusted(-2.5, -2.5, 2.5, 2.5);
    QPainter& lp = layer.begin(p, grown);
    lp.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (double dy : {-1.5, 0.0, 1.5}) {
      for (double dx : {-1.5, 0.0, 1.5}) {
        if (dx == 0 && dy == 0) continue;
        lp.save();
        lp.translate(dx, dy);
        // Set after the translation, so the clip moves with the copy and trims each one to the
        // cat's own box before the shift.
        lp.setClipRect(box, Qt::IntersectClip);
        for (const CatLayer& l : visible) drawFrame(lp, box, l.frame, cache);
        lp.restore();
      }
    }
    // The tint has to come before the cat is drawn, so that it recolours the shifted copies and
    // not the cat.
    layer.tint(*outline_);
    drawComposite(lp, box, visible, cache);
    layer.end(p, 1.0);
  } else {
    drawComposite(p, box, visible, cache);
  }
  p.restore();
}

void CatPainter::drawComposite(QPainter& p, const QRectF& box, const std::vector<CatLayer>& visible,
                               CatPaintCache* cache) const {
  p.save();
  p.setClipRect(box, Qt::IntersectClip);
  for (std::size_t i = 0; i < visible.size(); ++i) {
    // Two layers at 0.5 would cover only 0.75 between them and let the background through halfway.
    // An opaque first layer keeps the cat solid while the next fades in over it.
    const double opacity = (i == 0 && visible.size() >= 2) ? 1.0 : visible[i].opacity;
    if (opacity >= 1) {
      drawFrame(p, box, visible[i].frame, cache);
      continue;
    }
    // The frame is put together at full strength and faded as a whole; fading the parts one by one
    // would show the body through the head where they overlap.
    OffscreenLayer local;
    OffscreenLayer& layer = cache != nullptr ? cache->fade : local;
    QPainter& lp = layer.begin(p, box);
    lp.setRenderHint(QPainter::SmoothPixmapTransform, true);
    drawFrame(lp, box, visible[i].frame, cache);
    layer.end(p, opacity);
  }
  p.restore();
}

void CatPainter::drawFrame(QPainter& p, const QRectF& box, const CatFrame& frame, CatPaintCache* cache) const {
  const CatSheets& sheets = *sheets_;
  const double headScale = sheets.scaleOf(CatSheet::head);
  if (variant_ == CatVariant::head) {
    drawSpritePart(p, sheets.head, CatFrames::headVariantSrc(frame.head, headScale), box, cache);
    return;
  }
  const double width = box.width();
  // The body goes first so that the head lies over it; with no body sheet the head is drawn alone.
  if (sheets.body)
    drawSpritePart(p, sheets.body, CatFrames::srcRect(frame.body, sheets.scaleOf(CatSheet::body)),
                   CatFrames::bodyDst(width), cache);
  drawSpritePart(p, sheets.head, CatFrames::srcRect(frame.head, headScale), CatFrames::headDst(width, frame.lift()),
                 cache);
}

namespace {

// Draws the cached rim of one sprite part placed at `dst`.
void drawPartRim(QPainter& p, const SharedImage& image, const QRectF& src, const QRectF& dst, const QColor& color,
                 CatPaintCache& cache) {
  if (!image || image->isNull() || dst.width() <= 0 || dst.height() <= 0) return;
  const double dpr = p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0;
  // The same scale and rounding as in drawSpritePart, so the rim is made from a picture of the
  // size the sprite is drawn at.
  const double k = dpr * std::sqrt(std::abs(p.worldTransform().determinant()));
  const QSize pixels(std::max(1, static_cast<int>(std::lround(dst.width() * k))),
                     std::max(1, static_cast<int>(std::lround(dst.height() * k))));
  const double offset = 1.5 * k;
  // One pixel more than the rounded-up offset. With k = 2 the offset is 3 and the margin 4 pixels,
  // so dst grows by 2 units on each side and the silhouette stays aligned with the sprite.
  const int margin = static_cast<int>(std::ceil(offset)) + 1;
  const QImage& rim = cache.rim(image, src, pixels, color, margin, offset, k);
  const double m = margin / k;
  blitAt(p, rim, dst.adjusted(-m, -m, m, m), dpr);
}

}  // namespace

// Uses the same source and target rectangles as drawFrame; a change to one needs the same change
// in the other, or rim and cat drift apart.
void CatPainter::drawRim(QPainter& p, const QRectF& box, const CatFrame& frame, CatPaintCache& cache) const {
  const CatSheets& sheets = *sheets_;
  const double headScale = sheets.scaleOf(CatSheet::head);
  if (variant_ == CatVariant::head) {
    drawPartRim(p, sheets.head, CatFrames::headVariantSrc(frame.head, headScale), box, *outline_, cache);
    return;
  }
  const double width = box.width();
  if (sheets.body)
    drawPartRim(p, sheets.body, CatFrames::srcRect(frame.body, sheets.scaleOf(CatSheet::body)),
                CatFrames::bodyDst(width), *outline_, cache);
  drawPartRim(p, sheets.head, CatFrames::srcRect(frame.head, headScale), CatFrames::headDst(width, frame.lift()),
              *outline_, cache);
}

bool CatPainter::shouldRepaint(const CatPainter& previous) const {
  if (variant_ != previous.variant_ || sheets_ != previous.sheets_ || outline_ != previous.outline_ ||
      shadow_ != previous.shadow_ || controller_ != previous.controller_)
    return true;
  // The controller announces new frames itself, so a fresh painter on the same one gives no reason
  // to repaint. Fixed layers have to be compared.
  if (controller_ != nullptr) return false;
  return layers_ != previous.layers_;
}

}  // namespace pelu
