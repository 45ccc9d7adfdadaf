#pragma once
// Cubic Bézier easing curves from (0, 0) to (1, 1) with two control points, evaluated exactly
// (the curve's x is inverted numerically to 1e-9).

namespace pelu {

class CubicEasing {
 public:
  constexpr CubicEasing(double x1, double y1, double x2, double y2) : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

  // y at x = t, for t in [0, 1]; t outside is clamped.
  double transform(double t) const;
  double operator()(double t) const { return transform(t); }

  // The named curves of the program, all in one place.
  static const CubicEasing& easeOutCubic();   // (0.33, 1.0), (0.68, 1.0): the cat's "quick out"
  static const CubicEasing& ease();           // (0.25, 0.1), (0.25, 1.0)
  static const CubicEasing& easeIn();         // (0.42, 0.0), (1.0, 1.0)
  static const CubicEasing& easeOut();        // (0.0, 0.0), (0.58, 1.0)
  static const CubicEasing& easeInOut();      // (0.42, 0.0), (0.58, 1.0)
  static const CubicEasing& easeInOutSine();  // (0.445, 0.05), (0.55, 0.95)
  static const CubicEasing& softInOut();      // (0.37, 0.0), (0.63, 1.0)
  static const CubicEasing& strongInOut();    // (0.65, 0.0), (0.35, 1.0)
  static const CubicEasing& linear();         // (0, 0), (1, 1)

 private:
  double x1_, y1_, x2_, y2_;
};

}  // namespace pelu
