/*
 * Picks a dash count by rounding, then stretches or shrinks the gap so the dashes fit the length
 * exactly; the dash itself keeps its size.
 */
#include "ui/widgets/dash_pattern.h"

#include <algorithm>
#include <cmath>

#include "ui/widgets/border_side.h"

namespace pelu {

DashPattern DashPattern::css(double length, double thickness, bool closed) {
  // Written as a negation so that NaN is caught too.
  if (!(thickness > 0) || !std::isfinite(thickness) || !std::isfinite(length)) {
    // Without a stroke there is nothing to space; never divide by a zero period.
    return {0, 0, 0};
  }
  const double d = thickness >= 3 ? 2 * thickness : 3 * thickness;
  const double g = thickness >= 3 ? thickness : 2 * thickness;
  if (length <= 0) return {d, g, 0};
  if (closed) {
    // A loop has as many gaps as dashes: length 100 at thickness 3 gives round(100 / 9) = 11
    // dashes and gaps of about 3.09.
    const int n = std::max(1, static_cast<int>(std::lround(length / (d + g))));
    return {d, length / n - d, n};
  }
  // An open line has one gap fewer than dashes, hence the added g: length 96 at thickness 2 gives
  // 100 / 10 = 10 dashes and gaps of 36 / 9 = 4.
  const int n = std::max(2, static_cast<int>(std::lround((length + g) / (d + g))));
  const double gap = (length - n * d) / (n - 1);
  // Two dashes do not fit, so the whole line becomes one dash: length 10 at thickness 2 would need
  // a gap of -2.
  if (gap < 0) return {length, 0, 1};
  return {d, gap, n};
}

QString DashPattern::toString() const {
  return QStringLiteral("DashPattern(dash: %1, gap: %2, count: %3)")
      .arg(shortestDouble(dash), shortestDouble(gap))
      .arg(count);
}

}  // namespace pelu
