/*
 * Computes the geometry of three vector graphics from the box size and strokes them with
 * antialiasing, restoring the painter's state afterwards. The static size functions hold the
 * proportions, and each paint() builds its shapes from them after rejecting an empty box. Progress
 * and breath values are clamped to 0..1 when painted, so callers may overshoot.
 */
#include "ui/painters/ring_painters.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/util/floor_mod.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu {

namespace {

double minSide(QSizeF s) { return std::min(s.width(), s.height()); }
// The negated comparisons also count a NaN side as empty.
bool empty(QSizeF s) { return !(s.width() > 0) || !(s.height() > 0); }

}  // namespace

// --- ProgressRingPainter ---

double ProgressRingPainter::radiusFor(QSizeF size) { return minSide(size) * 24 / 56; }

void ProgressRingPainter::paint(QPainter& p, QSizeF size) const {
  if (empty(size)) return;
  const double r = radiusFor(size);
  if (!(r > 0)) return;
  // With a smaller side of 112 and stroke width 6, the radius is 48 and the stroke 12, so the ring
  // ends 54 from the centre, inside the half side of 56.
  const double b = minSide(size) / 56 * strokeWidth_;
  if (!(b > 0)) return;
  const QPointF c(size.width() / 2, size.height() / 2);
  const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(track_, b));
  p.drawEllipse(circle);
  const double progress = std::clamp(progress_, 0.0, 1.0);
  // At zero the arc is skipped, since round caps could still leave a dot. A progress of 0.25
  // sweeps -1440 sixteenths, a quarter turn clockwise.
  if (progress > 0) {
    QPen pen(color_, b);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Qt's angles are in 1/16 degree, counter-clockwise: start at the top, sweep clockwise.
    p.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(progress * 360 * 16)));
  }
  p.restore();
}

// --- BreathRingPainter ---

BreathRingPainter BreathRingPainter::themed(const PeluTokens& tokens, double breath) {
  return BreathRingPainter(breath, tokens.accent, tokens.outline, 2.5);
}

double BreathRingPainter::radius(QSizeF size, double breath) {
  const double m = minSide(size);
  return m * (0.18 + (0.32 - 0.18) * breath);
}

double BreathRingPainter::fillAlpha(double breath) { return 0.25 + (0.45 - 0.25) * breath; }

double BreathRingPainter::breathAt(std::chrono::microseconds t) {
  // Works on the position within a 10 s cycle: at 7 s the falling branch eases (7 - 4) / 6 = 0.5.
  const long long a = floorMod<long long>(t.count(), 10'000'000);
  if (a < 4'000'000) return CubicEasing::easeInOutSine()(a / 4'000'000.0);
  return 1 - CubicEasing::easeInOutSine()((a - 4'000'000) / 6'000'000.0);
}

void BreathRingPainter::paint(QPainter& p, QSizeF size) const {
  if (empty(size)) return;
  const double v = std::clamp(breath_, 0.0, 1.0);
  // Takes off half of the default 2.5 stroke, so the outline's outer edge lands on radius(). In a
  // tiny box this goes negative and nothing is drawn.
  const double r = radius(size, v) - 1.25;
  if (!(r > 0)) return;
  const QPointF c(size.width() / 2, size.height() / 2);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QColor fill = fill_;
  // Scales the colour's own alpha instead of replacing it.
  fill.setAlphaF(static_cast<float>(fill_.alphaF() * fillAlpha(v)));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawEllipse(c, r, r);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(stroke_, strokeWidth_));
  p.drawEllipse(c, r, r);
  p.restore();
}

// --- ThumbPainter ---

ThumbPainter ThumbPainter::themed(const PeluTokens& tokens) {
  return ThumbPainter(tokens.surface, tokens.paleFill, tokens.outline, 2.5);
}

double ThumbPainter::thumbWidth(QSizeF size) { return std::clamp(0.22 * minSide(size), 34.0, 60.0); }

QRectF ThumbPainter::thumbRRect(QSizeF size) {
  const double tw = thumbWidth(size);
  // The second term keeps the thumb off the left edge in narrow boxes: for 100 x 200 the width is
  // 34 and the centre 27.2 instead of 22, leaving 10.2 before the tilt.
  const double cx = std::max(0.22 * size.width(), 0.8 * tw);
  return QRectF(QPointF(cx - tw / 2, size.height() - 2.6 * tw), QPointF(cx + tw / 2, size.height() + tw));
}

QRectF ThumbPainter::nailRRect(QSizeF size) {
  const double tw = thumbWidth(size);
  const QRectF thumb = thumbRRect(size);
  return QRectF(thumb.center().x() - 0.3 * tw, thumb.top() + 0.14 * tw, 0.6 * tw, 0.62 * tw);
}

void ThumbPainter::paint(QPainter& p, QSizeF size) const {
  if (empty(size)) return;
  // Strokes straddle their path, so shapes are inset by half the stroke and radii cut equally. A
  // 44 wide thumb gets radius 20.75 and body width 41.5, so its two corner arcs meet in a
  // semicircle.
  const double half = strokeWidth_ / 2;
  const QRectF thumb = thumbRRect(size);
  const double tr = std::max(0.0, thumbRadius(size) - half);
  const QRectF nail = nailRRect(size);
  const double nr = std::max(0.0, nailRadius(size) - half);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // Turns about the point where the thumb's axis crosses the box's bottom edge; the negative angle
  // leans the tip left.
  p.translate(thumb.center().x(), size.height());
  p.rotate(kTilt * 180 / std::numbers::pi);
  p.translate(-thumb.center().x(), -size.height());
  // Rounded top corners, square bottom corners.
  const QRectF t = thumb.adjusted(half, half, -half, -half);
  QPainterPath body;
  body.moveTo(t.left(), t.bottom());
  body.lineTo(t.left(), t.top() + tr);
  // Arc angles run counter-clockwise from the right, so this goes from the leftmost point up to
  // the top.
  body.arcTo(QRectF(t.left(), t.top(), 2 * tr, 2 * tr), 180, -90);
  body.lineTo(t.right() - tr, t.top());
  body.arcTo(QRectF(t.right() - 2 * tr, t.top(), 2 * tr, 2 * tr), 90, -90);
  body.lineTo(t.right(), t.bottom());
  body.closeSubpath();
  const QPen pen(stroke_, strokeWidth_);
  p.setPen(pen);
  p.setBrush(fill_);
  p.drawPath(body);
  p.setBrush(nail_);
  p.drawRoundedRect(nail.adjusted(half, half, -half, -half), nr, nr);
  p.restore();
}

}  // namespace pelu
