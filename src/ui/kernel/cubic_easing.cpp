/*
 * Evaluates easing curves by finding the parameter s at which the curve's x equals the given time,
 * then returning y at that s. transform() tries fast Newton steps first and bisects when they fail
 * to settle. The named curves are function-local statics, so references and pointers to them stay
 * valid during animations.
 */
#include "ui/kernel/cubic_easing.h"

#include <cmath>

namespace pelu {
namespace {

// One coordinate of the Bézier with end points 0 and 1 and controls a, b, at parameter s.
double bez(double a, double b, double s) {
  const double u = 1 - s;
  return 3 * a * u * u * s + 3 * b * u * s * s + s * s * s;
}

// Derivative of bez() with respect to s, the divisor in the Newton step.
double bezSlope(double a, double b, double s) {
  const double u = 1 - s;
  return 3 * a * u * u + 6 * (b - a) * u * s + 3 * (1 - b) * s * s;
}

}  // namespace

double CubicEasing::transform(double t) const {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // Newton steps from t, falling back to bisection; x(s) is monotonic for controls in [0, 1].
  double s = t;
  // For linear() at t = 0.25, x(s) is 0.15625 and the slope 1.125, so the first step moves s to
  // about 0.333.
  for (int i = 0; i < 8; ++i) {
    const double err = bez(x1_, x2_, s) - t;
    if (std::fabs(err) < 1e-12) return bez(y1_, y2_, s);
    const double d = bezSlope(x1_, x2_, s);
    // A nearly flat slope would throw s far away; that, or leaving 0..1, hands over to bisection.
    if (std::fabs(d) < 1e-9) break;
    s -= err / d;
    if (s < 0 || s > 1) break;
  }
  double lo = 0, hi = 1;
  s = t;
  // The root stays between lo and hi: for linear() at t = 0.25, the first midpoint 0.5 has x =
  // 0.5, so hi becomes 0.5.
  for (int i = 0; i < 100; ++i) {
    s = (lo + hi) / 2;
    const double x = bez(x1_, x2_, s);
    if (std::fabs(x - t) < 1e-12) break;
    (x < t ? lo : hi) = s;
  }
  return bez(y1_, y2_, s);
}

const CubicEasing& CubicEasing::easeOutCubic() {
  static constexpr CubicEasing c(0.33, 1.0, 0.68, 1.0);
  return c;
}
const CubicEasing& CubicEasing::ease() {
  static constexpr CubicEasing c(0.25, 0.1, 0.25, 1.0);
  return c;
}
const CubicEasing& CubicEasing::easeInOut() {
  static constexpr CubicEasing c(0.42, 0.0, 0.58, 1.0);
  return c;
}
const CubicEasing& CubicEasing::easeIn() {
  static constexpr CubicEasing c(0.42, 0.0, 1.0, 1.0);
  return c;
}
const CubicEasing& CubicEasing::easeOut() {
  static constexpr CubicEasing c(0.0, 0.0, 0.58, 1.0);
  return c;
}
const CubicEasing& CubicEasing::easeInOutSine() {
  static constexpr CubicEasing c(0.445, 0.05, 0.55, 0.95);
  return c;
}
const CubicEasing& CubicEasing::softInOut() {
  static constexpr CubicEasing c(0.37, 0.0, 0.63, 1.0);
  return c;
}
const CubicEasing& CubicEasing::strongInOut() {
  static constexpr CubicEasing c(0.65, 0.0, 0.35, 1.0);
  return c;
}
const CubicEasing& CubicEasing::linear() {
  static constexpr CubicEasing c(0.0, 0.0, 1.0, 1.0);
  return c;
}

}  // namespace pelu
