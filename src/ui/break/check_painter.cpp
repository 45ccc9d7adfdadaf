/*
 * Draws a disc, its ring and a partly drawn tick. Progress becomes a stroke length, the length
 * becomes a path, and paint scales the design square to fit the target.
 */
#include "ui/break/check_painter.h"

#include <QPainter>

#include <algorithm>

namespace pelu {

double CheckPainter::visibleLength(double progress) {
  return std::min(std::clamp(progress, 0.0, 1.0) * 40.0, kTickLength);
}

QPainterPath CheckPainter::tickPath(double length) {
  const QPointF a(20, 33);
  const QPointF b(28, 41);
  const QPointF c(44, 23);
  QPainterPath path(a);
  if (length > kShortLeg) {
    path.lineTo(b);
    const double f = std::clamp((length - kShortLeg) / kLongLeg, 0.0, 1.0);
    path.lineTo(b + (c - b) * f);
  } else {
    path.lineTo(a + (b - a) * (std::max(0.0, length) / kShortLeg));
  }
  return path;
}

void CheckPainter::paint(QPainter* painter, const QRectF& rect) const {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  const double s = std::min(rect.width(), rect.height());
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Centres the square: a 128 × 64 rectangle gives s = 64 and a left offset of 32.
  painter->translate(rect.left() + (rect.width() - s) / 2, rect.top() + (rect.height() - s) / 2);
  painter->scale(s / 64.0, s / 64.0);
  painter->setPen(Qt::NoPen);
  painter->setBrush(fill);
  painter->drawEllipse(QPointF(32, 32), 28, 28);
  painter->setBrush(Qt::NoBrush);
  painter->setPen(QPen(ring, 3));
  painter->drawEllipse(QPointF(32, 32), 28, 28);
  const double length = visibleLength(progress);
  if (length > 0) {
    painter->setPen(QPen(tick, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(tickPath(length));
  }
  painter->restore();
}

}  // namespace pelu
