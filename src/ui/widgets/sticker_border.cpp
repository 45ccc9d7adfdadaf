/*
 * Paints a rounded outline with an unblurred, offset shadow, and blends such borders for
 * animation. Every path is derived from the rect passed in, and the shadow falls outside that
 * rect, so callers must leave room for it. Scaling, copying and blending return new values and
 * leave their operands unchanged.
 */
#include "ui/widgets/sticker_border.h"

#include <QPainter>

#include "ui/theme/pelu_tokens.h"

namespace pelu {

StickerBorder StickerBorder::of(const PeluTokens& tokens) {
  return StickerBorder(BorderSide{tokens.outline, 2.5, BorderStyle::solid}, CornerRadii::all(16), QPointF(0, 4),
                       tokens.shadow);
}

QPainterPath StickerBorder::outerPath(const QRectF& rect) const { return roundedRectPath(rect, borderRadius); }

QPainterPath StickerBorder::shadowPath(const QRectF& rect) const {
  // With offset (0, 4), a box 50 px tall leaves a strip at y 50..54 that curves up around the
  // bottom corners.
  const QPainterPath shape = outerPath(rect);
  return outerPath(rect.translated(shadowOffset)).subtracted(shape);
}

void StickerBorder::paint(QPainter* p, const QRectF& rect) const {
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  if (paintsShadow()) {
    p->setPen(Qt::NoPen);
    p->setBrush(shadowColor);
    p->drawPath(shadowPath(rect));
  }
  if (side.paints()) {
    const double w = side.width;
    p->setPen(QPen(side.color, w));
    p->setBrush(Qt::NoBrush);
    // Rect and radii shrink together, so the stroke's outer edge follows outerPath(). At width 2.5
    // the inset is 1.25 and a radius of 16 becomes 14.75.
    p->drawPath(roundedRectPath(rect.adjusted(w / 2, w / 2, -w / 2, -w / 2), borderRadius.grown(-w / 2)));
  }
  p->restore();
}

StickerBorder StickerBorder::scale(double t) const {
  // The colour is kept; at t = 0 the zero offset alone stops the shadow from painting.
  return StickerBorder(side.scale(t), borderRadius.scaled(t), shadowOffset * t, shadowColor);
}

StickerBorder StickerBorder::copyWith(std::optional<BorderSide> s) const {
  StickerBorder b = *this;
  if (s) b.side = *s;
  return b;
}

StickerBorder StickerBorder::lerp(const StickerBorder* a, const StickerBorder& b, double t) {
  if (!a) return b.scale(t);
  return StickerBorder(BorderSide::lerp(a->side, b.side, t), CornerRadii::lerp(a->borderRadius, b.borderRadius, t),
                       a->shadowOffset + (b.shadowOffset - a->shadowOffset) * t,
                       lerpColor(a->shadowColor, b.shadowColor, t));
}

}  // namespace pelu
