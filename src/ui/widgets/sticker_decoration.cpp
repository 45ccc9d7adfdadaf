/*
 * Paints sticker boxes and their hard shadows. StickerDecoration::paint() cuts the box out of its
 * shadow before filling and outlining it, while paintHardShadow() fills the whole moved shape, for
 * callers that draw a body over it.
 */
#include "ui/widgets/sticker_decoration.h"

#include <QPainter>

#include "ui/theme/pelu_tokens.h"

namespace pelu {

StickerDecoration StickerDecoration::of(const PeluTokens& tokens, std::optional<QColor> fill, double radius,
                                        std::optional<QPointF> shadow, double width) {
  StickerDecoration d;
  d.fill = fill.value_or(tokens.surface);
  d.border = BorderSide{tokens.outline, width, BorderStyle::solid};
  d.radius = radius;
  if (shadow) d.shadow = hardShadow(tokens.shadow, *shadow);
  return d;
}

void paintHardShadow(QPainter* p, const QRectF& rect, const CornerRadii& radii, bool circle, const HardShadow& shadow) {
  if (shadow.color.alpha() == 0) return;
  const QRectF moved = rect.translated(shadow.offset);
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(Qt::NoPen);
  p->setBrush(shadow.color);
  if (circle)
    p->drawEllipse(moved);
  else
    p->drawPath(roundedRectPath(moved, radii));
  p->restore();
}

void StickerDecoration::paint(QPainter* p, const QRectF& rect) const {
  const CornerRadii radii = CornerRadii::all(radius);
  // With a zero offset the box would cover its whole shadow, so the path work is skipped.
  if (shadow && shadow->offset != QPointF()) {
    // Only the part of the shadow the box does not cover, so a translucent fill stays clean.
    const QPainterPath box = roundedRectPath(rect, radii);
    const QPainterPath moved = roundedRectPath(rect.translated(shadow->offset), radii);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(shadow->color);
    p->drawPath(moved.subtracted(box));
    p->restore();
  }
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  // A side that does not paint counts as width 0, which turns off both the inset and the stroke
  // below.
  const double w = border.paints() ? border.width : 0;
  const QRectF inner = rect.adjusted(w / 2, w / 2, -w / 2, -w / 2);
  if (fill.alpha() > 0) {
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    // The fill uses the full rect, not `inner`, so it runs under the outline and leaves no gap
    // between them.
    p->drawPath(roundedRectPath(rect, radii));
  }
  if (w > 0) {
    QPen pen(border.color, w);
    pen.setJoinStyle(Qt::MiterJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    // The radius shrinks with the inset to keep the corners concentric: 20 with a 2.5 outline
    // becomes 18.75.
    p->drawPath(roundedRectPath(inner, radii.grown(-w / 2)));
  }
  p->restore();
}

}  // namespace pelu
