/*
 * Flattens the contours of a path into points with a running distance at each, so that a place or
 * a piece can be looked up by distance. The constructor does the flattening; the other methods
 * only read its result. pointAt() finds the flattened edge holding a distance and interpolates on
 * it, and segment() uses it for both cut ends, copying the points between. A contour index out of
 * range yields zero, false or an empty value.
 */
#include "ui/widgets/path_measure.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace pelu {
namespace {

// Bernstein form: the four weights sum to 1, so t = 0 gives p0, t = 1 gives p1, and t = 0.5 weighs
// them 1/8, 3/8, 3/8, 1/8.
QPointF cubicAt(const QPointF& p0, const QPointF& c1, const QPointF& c2, const QPointF& p1, double t) {
  const double u = 1 - t;
  return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t);
}

}  // namespace

PathMeasure::PathMeasure(const QPainterPath& path) {
  Contour current;
  QPointF start;
  const auto finish = [&] {
    // Contours of fewer than two points, such as a bare move, are dropped and take no index. Kept
    // ones therefore have distances, which the back() calls below rely on.
    if (current.points.size() >= 2) {
      const QPointF first = current.points.front();
      const QPointF last = current.points.back();
      current.closed = current.closed || QLineF(first, last).length() < 1e-9;
      current.distances.clear();
      double d = 0;
      for (int i = 0; i < current.points.size(); ++i) {
        // Points (0,0), (3,4), (3,10) get the distances 0, 5, 11.
        if (i > 0) d += QLineF(current.points[i - 1], current.points[i]).length();
        current.distances << d;
      }
      contours_ << current;
    }
    current = Contour{};
  };
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        finish();
        start = QPointF(e.x, e.y);
        current.points << start;
        break;
      case QPainterPath::LineToElement:
        current.points << QPointF(e.x, e.y);
        break;
      case QPainterPath::CurveToElement: {
        const QPointF p0 = current.points.isEmpty() ? QPointF() : current.points.back();
        const QPointF c1(e.x, e.y);
        const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
        const QPointF p1(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
        const double hull = QLineF(p0, c1).length() + QLineF(c1, c2).length() + QLineF(c2, p1).length();
        // The control polygon is never shorter than the curve, so this gives at least two steps
        // per unit within the limits: a hull of 10 takes 20 steps, one of 2 is raised from 4 to 8.
        const int steps = std::clamp(static_cast<int>(std::ceil(hull * 2)), 8, 512);
        for (int k = 1; k <= steps; ++k) current.points << cubicAt(p0, c1, c2, p1, static_cast<double>(k) / steps);
        // A cubic takes three elements; the two data elements were read above, so skip them.
        i += 2;
        break;
      }
      case QPainterPath::CurveToDataElement:
        break;
    }
  }
  // No further move follows the last contour, so it is closed off here.
  finish();
}

double PathMeasure::length(int c) const {
  if (c < 0 || c >= contours_.size()) return 0;
  return contours_[c].distances.back();
}

bool PathMeasure::isClosed(int c) const { return c >= 0 && c < contours_.size() && contours_[c].closed; }

QPointF PathMeasure::pointAt(int c, double d) const {
  if (c < 0 || c >= contours_.size()) return {};
  const Contour& k = contours_[c];
  d = std::clamp(d, 0.0, k.distances.back());
  const auto it = std::lower_bound(k.distances.begin(), k.distances.end(), d);
  // At least 1, so that an edge from i - 1 to i exists even for d = 0. With distances 0, 5, 11 and
  // d = 8, i is 2 and t is 3/6, halfway along the second edge.
  const int i = std::max(1, static_cast<int>(it - k.distances.begin()));
  if (i >= k.points.size()) return k.points.back();
  const double seg = k.distances[i] - k.distances[i - 1];
  // Coinciding points make an edge of zero length, which must not be divided by.
  const double t = seg > 0 ? (d - k.distances[i - 1]) / seg : 0;
  return k.points[i - 1] + (k.points[i] - k.points[i - 1]) * t;
}

QPainterPath PathMeasure::segment(int c, double from, double to) const {
  QPainterPath out;
  if (c < 0 || c >= contours_.size()) return out;
  const Contour& k = contours_[c];
  from = std::clamp(from, 0.0, k.distances.back());
  to = std::clamp(to, 0.0, k.distances.back());
  // A range does not wrap past the end of a closed contour: from 10 to 2 gives an empty path.
  if (to <= from) return out;
  out.moveTo(pointAt(c, from));
  for (int i = 0; i < k.points.size(); ++i) {
    // Strict on both sides, because pointAt() already supplies the two ends.
    if (k.distances[i] > from && k.distances[i] < to) out.lineTo(k.points[i]);
  }
  out.lineTo(pointAt(c, to));
  return out;
}

}  // namespace pelu
