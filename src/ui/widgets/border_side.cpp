/*
 * Computes outline sides, corner radii and the closed path that those radii describe, all as plain
 * values with no shared state. Blending works on the raw values and leaves radii unchecked;
 * roundedRectPath clamps them to the rectangle just before drawing, so callers may pass oversized
 * or negative radii. The text forms go through shortestDouble, so that equal widths print alike.
 */
#include "ui/widgets/border_side.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ui/theme/pelu_tokens.h"

namespace pelu {

BorderSide BorderSide::scale(double t) const {
  BorderSide s = *this;
  s.width = std::max(0.0, width * t);
  if (t <= 0) s.style = BorderStyle::none;
  return s;
}

BorderSide BorderSide::lerp(const BorderSide& a, const BorderSide& b, double t) {
  // The ends are returned untouched, so a `none` style survives there; a blend in between that
  // reaches the last line is solid.
  if (t <= 0) return a;
  if (t >= 1) return b;
  const double w = a.width * (1 - t) + b.width * t;
  if (w < 0) return none();
  if (a.style == BorderStyle::none && b.style == BorderStyle::none) return none();
  // A missing side borrows the other side's red, green and blue at alpha 0, so the colour fades in
  // or out without shifting towards the black stored in none().
  const QColor ca = a.style == BorderStyle::none ? QColor(b.color.red(), b.color.green(), b.color.blue(), 0) : a.color;
  const QColor cb = b.style == BorderStyle::none ? QColor(a.color.red(), a.color.green(), a.color.blue(), 0) : b.color;
  // A missing side counts as width 0 whatever it stores: from none to width 4 at t = 0.25 gives 1.
  const double wa = a.style == BorderStyle::none ? 0.0 : a.width;
  const double wb = b.style == BorderStyle::none ? 0.0 : b.width;
  return {lerpColor(ca, cb, t), wa * (1 - t) + wb * t, BorderStyle::solid};
}

QString BorderSide::toString() const {
  return QStringLiteral("BorderSide(color: %1, width: %2, style: %3)")
      .arg(colorHex(color), shortestDouble(width), style == BorderStyle::none ? "none" : "solid");
}

CornerRadii CornerRadii::clamped(double limit) const {
  // The inner max keeps the bounds in order for a negative limit; std::clamp is undefined when the
  // low bound exceeds the high one.
  const auto c = [limit](double r) { return std::clamp(r, 0.0, std::max(0.0, limit)); };
  return {c(topLeft), c(topRight), c(bottomRight), c(bottomLeft)};
}

CornerRadii CornerRadii::lerp(const CornerRadii& a, const CornerRadii& b, double t) {
  const auto l = [t](double x, double y) { return x + (y - x) * t; };
  return {l(a.topLeft, b.topLeft), l(a.topRight, b.topRight), l(a.bottomRight, b.bottomRight),
          l(a.bottomLeft, b.bottomLeft)};
}

QPainterPath roundedRectPath(const QRectF& r, const CornerRadii& radii) {
  QPainterPath p;
  if (r.isEmpty()) return p;
  // For a 40 × 20 rectangle the limit is 10, so a radius of 999 becomes 10 and the top edge runs
  // straight for 20.
  const CornerRadii c = radii.clamped(std::min(r.width(), r.height()) / 2);
  p.moveTo(r.left() + c.topLeft, r.top());
  p.lineTo(r.right() - c.topRight, r.top());
  // The arc's box is two radii wide and high, so its quarter turn starts where the edge ended. A
  // zero radius needs no arc, as the line already reached the corner.
  if (c.topRight > 0) p.arcTo(QRectF(r.right() - 2 * c.topRight, r.top(), 2 * c.topRight, 2 * c.topRight), 90, -90);
  p.lineTo(r.right(), r.bottom() - c.bottomRight);
  if (c.bottomRight > 0)
    p.arcTo(QRectF(r.right() - 2 * c.bottomRight, r.bottom() - 2 * c.bottomRight, 2 * c.bottomRight, 2 * c.bottomRight),
            0, -90);
  p.lineTo(r.left() + c.bottomLeft, r.bottom());
  if (c.bottomLeft > 0)
    p.arcTo(QRectF(r.left(), r.bottom() - 2 * c.bottomLeft, 2 * c.bottomLeft, 2 * c.bottomLeft), 270, -90);
  p.lineTo(r.left(), r.top() + c.topLeft);
  if (c.topLeft > 0) p.arcTo(QRectF(r.left(), r.top(), 2 * c.topLeft, 2 * c.topLeft), 180, -90);
  p.closeSubpath();
  return p;
}

QString shortestDouble(double v) {
  if (std::isnan(v)) return QStringLiteral("NaN");
  if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  QString s = QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
  // A whole number such as 6 comes out of to_chars without a point and gains ".0"; a form with an
  // exponent is left as it is.
  if (!s.contains('.') && !s.contains('e')) s += QStringLiteral(".0");
  return s;
}

}  // namespace pelu
