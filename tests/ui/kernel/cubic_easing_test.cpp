/*
 * Compares easing curves with a separate evaluation of their Bezier polynomials. A curve maps x to
 * y while the polynomial takes a parameter s, so x and y are computed from the same s.
 */
#include <gtest/gtest.h>

#include "ui/kernel/cubic_easing.h"

using namespace pelu;

namespace {

// One coordinate of a cubic Bezier from 0 to 1 with inner control values a and b. The start term
// drops out because it is multiplied by 0.
double bez(double a, double b, double s) {
  const double u = 1 - s;
  return 3 * a * u * u * s + 3 * b * u * s * s + s * s * s;
}

TEST(CubicEasing, PassesThroughPointsOfItsCurve) {
  struct Case {
    const char* name;
    const CubicEasing& curve;
    double x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"easeOutCubic", CubicEasing::easeOutCubic(), 0.33, 1.0, 0.68, 1.0},
      {"ease", CubicEasing::ease(), 0.25, 0.1, 0.25, 1.0},
      {"easeInOut", CubicEasing::easeInOut(), 0.42, 0.0, 0.58, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.curve(0), 0);
    EXPECT_EQ(c.curve(1), 1);
    EXPECT_EQ(c.curve(-0.5), 0);
    EXPECT_EQ(c.curve(1.5), 1);
    for (double s = 0.05; s < 1; s += 0.05) {
      const double x = bez(c.x1, c.x2, s);
      EXPECT_NEAR(c.curve(x), bez(c.y1, c.y2, s), 1e-9) << "s=" << s;
    }
  }
  // Published value of the standard "ease" curve at its midpoint.
  EXPECT_NEAR(CubicEasing::ease()(0.5), 0.8024033877, 1e-6);
  EXPECT_NEAR(CubicEasing::linear()(0.37), 0.37, 1e-9);
}

}  // namespace
