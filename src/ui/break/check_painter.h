#pragma once
// The check mark that draws itself in a disc: the completion view's tick at the cat's lower
// right, and the rest ring's own check. Drawn in a 64 × 64 design square centred in the
// rectangle it is given: a disc of radius 28 with a 3-wide ring, and a 5-wide round tick from
// (20, 33) to (28, 41) to (44, 23), shown up to `visibleLength(progress)`.

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace pelu {

struct CheckPainter {
  double progress = 0;
  QColor fill;
  QColor ring;
  QColor tick;

  // |(28, 41) - (20, 33)| + |(44, 23) - (28, 41)|.
  static constexpr double kShortLeg = 11.313708498984761;
  static constexpr double kLongLeg = 24.083189157584592;
  static constexpr double kTickLength = kShortLeg + kLongLeg;

  // min(clamp(progress, 0, 1) × 40, tickLength): whole from a progress of about 0.885 on.
  static double visibleLength(double progress);
  // The tick's path up to a drawn length, in design units.
  static QPainterPath tickPath(double length);

  void paint(QPainter* painter, const QRectF& rect) const;
  bool shouldRepaint(const CheckPainter& old) const { return !(*this == old); }
  bool operator==(const CheckPainter&) const = default;
};

}  // namespace pelu
