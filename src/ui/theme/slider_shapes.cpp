/*
 * Draws the slider's track and thumb and derives their colours and sizes from a token set.
 * peluSliderTheme fills the theme, the track shape supplies both the thumb's travel range and the
 * wider painted bar, and thumbFill gives the colour to pass to the thumb's paint. Both paint
 * methods restore the painter's state when done.
 */
#include "ui/theme/slider_shapes.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/theme/pelu_tokens.h"

namespace pelu {

void PeluSliderThumbShape::paint(QPainter* p, const QPointF& c, const QColor& fill) const {
  const double r = diameter / 2;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(Qt::NoPen);
  QPainterPath disc;
  disc.addEllipse(c, r, r);
  QPainterPath moved;
  moved.addEllipse(c + shadowOffset, r, r);
  p->setBrush(shadowColor);
  // Cutting the disc out of the moved copy leaves only the crescent. A translucent fill, such as
  // the disabled thumb's, would otherwise show the shadow through it.
  p->drawPath(moved.subtracted(disc));
  if (fill.isValid()) {
    p->setBrush(fill);
    p->drawEllipse(c, r, r);
  }
  p->setBrush(Qt::NoBrush);
  p->setPen(QPen(outlineColor, ringWidth));
  // A pen is centred on its path, so the ring is drawn half its width inwards: with diameter 24
  // and width 2.5 the radius is 10.75 and the stroke covers 9.5 to 12.
  const double rr = r - ringWidth / 2;
  p->drawEllipse(c, rr, rr);
  p->restore();
}

QRectF PeluSliderTrackShape::preferredRect(const QPointF& o, const QSizeF& size, double t) const {
  const double left = o.x() + sideInset;
  double right = o.x() + size.width() - sideInset;
  // A box narrower than both insets collapses to zero width instead of a negative one: width 20
  // with inset 12 gives 12 for both ends.
  if (right < left) right = left;
  const double top = o.y() + (size.height() - t) / 2;
  return QRectF(QPointF(left, top), QPointF(right, top + t));
}

QRectF PeluSliderTrackShape::paintedRect(const QPointF& o, const QSizeF& size, double t) const {
  const QRectF pr = preferredRect(o, size, t);
  return QRectF(QPointF(o.x(), pr.top()), QPointF(o.x() + size.width(), pr.bottom()));
}

void PeluSliderTrackShape::paint(QPainter* p, const QPointF& o, const QSizeF& size, const QColor& fill,
                                 double t) const {
  const QRectF r = paintedRect(o, size, t);
  if (r.height() <= 0 || r.width() <= 0) return;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  if (fill.isValid()) {
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    p->drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }
  // Inset by half the pen so the outline stays within the bar: a height of 10 with width 2 leaves
  // a path 8 high.
  const QRectF in = r.adjusted(outlineWidth / 2, outlineWidth / 2, -outlineWidth / 2, -outlineWidth / 2);
  p->setPen(QPen(outlineColor, outlineWidth));
  p->setBrush(Qt::NoBrush);
  p->drawRoundedRect(in, in.height() / 2, in.height() / 2);
  p->restore();
}

QColor PeluSliderTheme::thumbFill(double enabledT) const {
  // With no disabled colour set, both ends of the blend are thumbColor and the fill stays
  // constant.
  const QColor from = disabledThumbColor.isValid() ? disabledThumbColor : thumbColor;
  return lerpColor(from, thumbColor, enabledT);
}

PeluSliderTheme peluSliderTheme(const PeluTokens& t) {
  PeluSliderTheme s;
  s.trackHeight = 10;
  s.trackColor = t.track;
  s.thumbColor = t.accent;
  s.disabledThumbColor = t.track;
  s.thumb = PeluSliderThumbShape{t.outline, t.shadow, 24, 2.5, QPointF(0, 2)};
  // The inset of 12 is half the thumb diameter of 24, so a thumb at either end just touches the
  // box edge. Change the two together.
  s.track = PeluSliderTrackShape{t.outline, 2, 12};
  return s;
}

}  // namespace pelu
