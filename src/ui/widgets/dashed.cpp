/*
 * Draws dashes in two ways, both spaced by DashPattern::css. The straight line fills one rectangle
 * per dash, and the divider widget is a thin shell that feeds it the theme colour and its own
 * size. The stadium border builds the centre line of its stroke, measures it, cuts out the dash
 * segments and strokes them together in one path.
 */
#include "ui/widgets/dashed.h"

#include <QPainter>

#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/path_measure.h"

namespace pelu {

void DashedLinePainter::paint(QPainter* p, const QSizeF& size) const {
  // The open form of the pattern is used, so the first and last dashes touch the ends of the box.
  const DashPattern pattern = DashPattern::css(size.width(), thickness);
  p->save();
  p->setPen(Qt::NoPen);
  p->setBrush(color);
  for (int i = 0; i < pattern.count; ++i) p->drawRect(QRectF(pattern.start(i), 0, pattern.dash, thickness));
  p->restore();
}

DashedDivider::DashedDivider(QWidget* parent) : QWidget(parent) {
  installPeluAccessibility();
  setFixedHeight(static_cast<int>(kThickness));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

Semantics DashedDivider::semantics() const {
  Semantics s;
  s.role = QAccessible::Separator;
  s.hidden = true;
  return s;
}

void DashedDivider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  DashedLinePainter{PeluTokens::of(this).divider, kThickness}.paint(&p, size());
}

QPainterPath DashedStadiumBorder::outerPath(const QRectF& rect) const {
  return roundedRectPath(rect, CornerRadii::all(std::min(rect.width(), rect.height()) / 2));
}

QPainterPath DashedStadiumBorder::centreLine(const QRectF& rect, double width) {
  // A stroke spreads half its width to each side of its path, so this inset keeps the outer edge
  // of the dashes on rect.
  const QRectF r = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
  const double s = std::min(r.width(), r.height()) / 2;
  QPainterPath p;
  if (r.width() >= r.height()) {
    p.moveTo(r.left() + s, r.top());
    p.lineTo(r.right() - s, r.top());
    // Clockwise on screen (y down): from the top of the right cap round to its bottom.
    p.arcTo(QRectF(r.right() - 2 * s, r.top(), 2 * s, 2 * s), 90, -180);
    p.lineTo(r.left() + s, r.bottom());
    // The left cap runs from its bottom (270) through the leftmost point to its top, which brings
    // the path back to where it started.
    p.arcTo(QRectF(r.left(), r.top(), 2 * s, 2 * s), 270, -180);
    p.closeSubpath();
  } else {
    p.addRoundedRect(r, s, s);
  }
  return p;
}

void DashedStadiumBorder::paint(QPainter* painter, const QRectF& rect) const {
  if (!side.paints()) return;
  const double w = side.width;
  const PathMeasure measure(centreLine(rect, w));
  QPainterPath dashes;
  for (int c = 0; c < measure.contourCount(); ++c) {
    // Each contour is fitted on its own as a loop, so the gap after its last dash leads back to
    // its first.
    const DashPattern pattern = DashPattern::css(measure.length(c), w, true);
    for (int i = 0; i < pattern.count; ++i) dashes.addPath(measure.segment(c, pattern.start(i), pattern.end(i)));
  }
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Flat caps keep each dash at its computed length; square or round ones would add w / 2 at both
  // ends and eat into the gaps.
  painter->setPen(QPen(side.color, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter->setBrush(Qt::NoBrush);
  painter->drawPath(dashes);
  painter->restore();
}

DashedStadiumBorder DashedStadiumBorder::copyWith(std::optional<BorderSide> s) const {
  return DashedStadiumBorder(s.value_or(side));
}

DashedStadiumBorder DashedStadiumBorder::lerpFrom(const DashedStadiumBorder* a, double t) const {
  if (!a) return scale(t);
  // This border is the far end: t = 0 gives a's side and t = 1 gives its own.
  return DashedStadiumBorder(BorderSide::lerp(a->side, side, t));
}

// The mirror of lerpFrom: here this border is the start and b the end.
DashedStadiumBorder DashedStadiumBorder::lerpTo(const DashedStadiumBorder& b, double t) const {
  return DashedStadiumBorder(BorderSide::lerp(side, b.side, t));
}

}  // namespace pelu
