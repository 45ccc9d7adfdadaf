#pragma once
// Measures the contours of a QPainterPath and cuts pieces out of them by distance along the
// contour, for placing dashes along straight edges and arcs alike. Curves are flattened finely
// (well under a tenth of a pixel of error at screen sizes).

#include <QList>
#include <QPainterPath>
#include <QPointF>

namespace pelu {

class PathMeasure {
 public:
  explicit PathMeasure(const QPainterPath& path);

  int contourCount() const { return static_cast<int>(contours_.size()); }
  double length(int contour) const;
  bool isClosed(int contour) const;
  // The point at distance `d` along a contour (clamped to its ends).
  QPointF pointAt(int contour, double d) const;
  // The piece of a contour from distance `from` to `to` (clamped), started with a move.
  QPainterPath segment(int contour, double from, double to) const;

 private:
  struct Contour {
    QList<QPointF> points;
    QList<double> distances;  // running length at each point
    bool closed = false;
  };
  QList<Contour> contours_;
};

}  // namespace pelu
