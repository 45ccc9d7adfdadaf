/*
 * Builds line icons as paths and strokes them in a colour resolved at paint time.
 * PeluIcon::paintEvent() picks the colour and hands it with the icon to PeluIconPainter, which
 * combines iconStroke() and iconPath() and scales both from grid units to the target box.
 * PeluIconTheme keeps its colour as a dynamic property on a widget, and find() walks up the
 * parents to it, so a whole subtree can share one colour. The resolved colour is not cached, so a
 * colour change needs only a repaint.
 */
#include "ui/widgets/pelu_icons.h"

#include <QPainter>
#include <QVariant>

#include "ui/theme/pelu_tokens.h"

namespace pelu {
namespace {

void circle(QPainterPath& p, double cx, double cy, double r) { p.addEllipse(QPointF(cx, cy), r, r); }
void line(QPainterPath& p, double x1, double y1, double x2, double y2) {
  p.moveTo(x1, y1);
  p.lineTo(x2, y2);
}

// The key of a dynamic property: set(), clear() and find() must all use this same name.
constexpr const char* kIconColorProperty = "_pelu_iconColor";

}  // namespace

// The width is in grid units and is scaled with the path: 2.4 becomes 2.2 px in a 22 px box. The
// return after the switch serves a value outside the enumerators.
PeluIconStroke iconStroke(PeluIcons icon) {
  using enum PeluIcons;
  switch (icon) {
    case settings:
      return {2.4, Qt::RoundCap, Qt::MiterJoin};
    case stats:
      return {2.4, Qt::RoundCap, Qt::RoundJoin};
    case eye:
      return {2.4, Qt::FlatCap, Qt::RoundJoin};
    case chevronRight:
      return {2.4, Qt::RoundCap, Qt::MiterJoin};
    case back:
      return {2.6, Qt::RoundCap, Qt::RoundJoin};
    case bolt:
      return {2.4, Qt::RoundCap, Qt::RoundJoin};
    case apps:
      return {2.4, Qt::RoundCap, Qt::RoundJoin};
    case play:
      return {2.4, Qt::RoundCap, Qt::RoundJoin};
    case shuffle:
      return {2.4, Qt::RoundCap, Qt::RoundJoin};
    case tree:
      return {1.8, Qt::FlatCap, Qt::RoundJoin};
    case soundWave:
      return {2.0, Qt::RoundCap, Qt::RoundJoin};
    case soundOff:
      return {2.0, Qt::RoundCap, Qt::RoundJoin};
  }
  return {2.4, Qt::RoundCap, Qt::RoundJoin};
}

QPainterPath iconPath(PeluIcons icon) {
  QPainterPath p;
  using enum PeluIcons;
  switch (icon) {
    case settings:
      line(p, 4, 7, 13, 7);
      line(p, 17, 7, 20, 7);
      line(p, 4, 17, 7, 17);
      line(p, 11, 17, 20, 17);
      circle(p, 15, 7, 2.3);
      circle(p, 9, 17, 2.3);
      break;
    case stats:
      line(p, 4, 19, 4, 11);
      line(p, 10, 19, 10, 5);
      line(p, 16, 19, 16, 13);
      line(p, 22, 19, 2, 19);
      break;
    case eye:
      p.moveTo(2, 12);
      // The first control point equals the start point, and the curves that reach a corner end the
      // same way, so the lids meet in points at (2, 12) and (22, 12) instead of rounding off.
      p.cubicTo(2, 12, 6, 5, 12, 5);
      p.cubicTo(18, 5, 22, 12, 22, 12);
      p.cubicTo(22, 12, 18, 19, 12, 19);
      p.cubicTo(6, 19, 2, 12, 2, 12);
      p.closeSubpath();
      circle(p, 12, 12, 3);
      break;
    case chevronRight:
      p.moveTo(9, 6);
      p.lineTo(15, 12);
      p.lineTo(9, 18);
      break;
    case back:
      p.moveTo(15, 6);
      p.lineTo(9, 12);
      p.lineTo(15, 18);
      break;
    case bolt:
      p.moveTo(13, 2);
      p.lineTo(4, 14);
      p.lineTo(11, 14);
      p.lineTo(10, 22);
      p.lineTo(19, 10);
      p.lineTo(12, 10);
      p.lineTo(13, 2);
      p.closeSubpath();
      break;
    case apps:
      // Tiles of 6 units at 4 and 14 leave 4 units between them and 4 at each edge of the grid;
      // the 2.4 stroke takes 1.2 from each side, so 1.6 units of the gap stay visible.
      for (const QPointF& tl : {QPointF(4, 4), QPointF(14, 4), QPointF(4, 14), QPointF(14, 14)})
        p.addRoundedRect(QRectF(tl, QSizeF(6, 6)), 1.5, 1.5);
      break;
    case play:
      p.moveTo(8, 5.5);
      p.lineTo(8, 18.5);
      p.lineTo(18.5, 12);
      p.closeSubpath();
      break;
    case shuffle:
      p.moveTo(3, 7);
      p.lineTo(6.5, 7);
      p.cubicTo(8.5, 7, 9.7, 8, 10.8, 9.7);
      p.lineTo(13.2, 14.3);
      p.cubicTo(14.3, 16, 15.5, 17, 17.5, 17);
      p.lineTo(21, 17);
      // The rising strand is two separate pieces, ending at (9.4, 15.9) and resuming at (14.6,
      // 8.1), so the falling strand crosses through an open gap.
      p.moveTo(3, 17);
      p.lineTo(6.5, 17);
      p.cubicTo(7.7, 17, 8.6, 16.6, 9.4, 15.9);
      p.moveTo(14.6, 8.1);
      p.cubicTo(15.4, 7.4, 16.3, 7, 17.5, 7);
      p.lineTo(21, 7);
      p.moveTo(18, 4);
      p.lineTo(21, 7);
      p.lineTo(18, 10);
      p.moveTo(18, 14);
      p.lineTo(21, 17);
      p.lineTo(18, 20);
      break;
    case tree:
      circle(p, 12, 9, 6);
      line(p, 12, 15, 12, 21.75);
      line(p, 8.25, 21.75, 15.75, 21.75);
      break;
    case soundWave:
      line(p, 4, 12, 5.5, 12);
      line(p, 8, 9, 8, 15);
      line(p, 12, 6, 12, 18);
      line(p, 16, 9, 16, 15);
      line(p, 19.5, 12, 20, 12);
      break;
    case soundOff:
      // Four dashes of one unit, starting at 4, 8.5, 13 and 17.5. The round caps of the 2.0 stroke
      // add one unit at each end, so each is painted 3 units long.
      for (double x : {1.0, 5.5, 10.0, 14.5}) line(p, x + 3, 12, x + 4, 12);
      break;
  }
  return p;
}

void PeluIconPainter::paint(QPainter* painter, const QRectF& box) const {
  const PeluIconStroke s = iconStroke(icon);
  // Callers go on painting in their own coordinates, so the transform, pen and brush set here must
  // be undone.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->translate(box.topLeft());
  // The pen is scaled along with the path, so a box that is not square distorts the stroke width
  // too.
  painter->scale(box.width() / 24.0, box.height() / 24.0);
  QPen pen(color, s.width, Qt::SolidLine, s.cap, s.join);
  // Matters only to the icons with a miter join, settings and chevronRight.
  pen.setMiterLimit(4);
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  painter->drawPath(iconPath(icon));
  painter->restore();
}

void PeluIconTheme::set(QWidget* root, const QColor& color) {
  root->setProperty(kIconColorProperty, color);
  root->update();
  // Descendants look the colour up when they paint and get no notice of the new property, so each
  // one is asked to repaint.
  for (QWidget* w : root->findChildren<QWidget*>()) w->update();
}

void PeluIconTheme::clear(QWidget* root) {
  // Setting an invalid QVariant removes a dynamic property, so find() then goes on to the next
  // scope further up.
  root->setProperty(kIconColorProperty, QVariant());
  root->update();
  for (QWidget* w : root->findChildren<QWidget*>()) w->update();
}

std::optional<QColor> PeluIconTheme::find(const QWidget* widget) {
  // The search starts at the widget itself, so a scope set directly on an icon wins over one set
  // on its parents.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(kIconColorProperty);
    if (v.isValid()) return v.value<QColor>();
  }
  return std::nullopt;
}

PeluIcon::PeluIcon(PeluIcons icon, int size, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), icon_(icon), size_(size), color_(color) {
  installPeluAccessibility();
  setFixedSize(size, size);
  // Clicks pass through to the widget below, so an icon placed on a control does not block it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PeluIcon::setIcon(PeluIcons icon) {
  if (icon_ == icon) return;
  icon_ = icon;
  update();
}

void PeluIcon::setColor(std::optional<QColor> color) {
  color_ = color;
  update();
}

QColor PeluIcon::effectiveColor() const {
  if (color_) return *color_;
  if (auto themed = PeluIconTheme::find(this)) return *themed;
  return PeluTokens::of(this).ink;
}

Semantics PeluIcon::semantics() const {
  Semantics s;
  s.role = QAccessible::Graphic;
  // The icon is decoration for assistive technology; whatever contains it has to carry the name.
  s.hidden = true;
  return s;
}

void PeluIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PeluIconPainter{icon_, effectiveColor()}.paint(&p, QRectF(0, 0, size_, size_));
}

}  // namespace pelu
