/*
 * Draws a row of eyes and keeps the widget's size in step with how many there are. The widget
 * holds two integers; paintEvent walks the slots, moves the painter on by one eye and a gap each
 * time, and hands a fresh BlinkSetEyePainter the open flag and the theme colours. The total is
 * floored at 0, since the size and the loop rest on it, while the open count is kept as given.
 */
#include "ui/widgets/blink_set_eyes.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/path_measure.h"

namespace pelu {
namespace {

// The eye outline as one turn from angle 0 (the rightmost point), angles increasing (clockwise
// on screen, y down).
QPainterPath eyeOutline() {
  const QRectF r = BlinkSetEyePainter::kOutline;
  QPainterPath path;
  path.moveTo(r.right(), r.center().y());
  // Qt measures positive arc angles counter-clockwise, so the negative sweep is what makes the
  // turn clockwise.
  path.arcTo(r, 0, -360);
  return path;
}

}  // namespace

void BlinkSetEyePainter::paint(QPainter* p, const QSizeF& size) const {
  if (size.width() <= 0 || size.height() <= 0) return;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->scale(size.width() / 30.0, size.height() / 24.0);
  const QPen stroke(outline, kStroke, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  if (open) {
    p->setPen(Qt::NoPen);
    p->setBrush(eyeWhite);
    p->drawEllipse(kOutline);
    p->setPen(stroke);
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(kOutline);
    p->setPen(Qt::NoPen);
    p->setBrush(pupil);
    p->drawEllipse(kPupil);
  } else {
    // The dashes are cut from the outline as separate pieces and stroked with a solid pen, which
    // keeps their lengths in grid units; a Qt dash pattern would count in pen widths.
    const PathMeasure measure(eyeOutline());
    const double length = measure.length(0);
    QPainterPath dashes;
    for (double d = 0; d < length; d += kDashStep) dashes.addPath(measure.segment(0, d, std::min(d + kDash, length)));
    p->setPen(stroke);
    p->setBrush(Qt::NoBrush);
    p->drawPath(dashes);
  }
  p->restore();
}

BlinkSetEyes::BlinkSetEyes(int count, int total, QWidget* parent)
    : QWidget(parent), count_(count), total_(std::max(0, total)) {
  installPeluAccessibility();
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BlinkSetEyes::setCount(int count) {
  if (count == count_) return;
  // The size depends on the total alone, so a repaint is enough here.
  count_ = count;
  update();
}

void BlinkSetEyes::setTotal(int total) {
  total = std::max(0, total);
  if (total == total_) return;
  total_ = total;
  updateGeometry();
  update();
}

QSize BlinkSetEyes::sizeHint() const {
  // Zero is handled apart because the formula would give 0 * 30 + (-1) * 4 = -4.
  return QSize(total_ > 0 ? total_ * kEyeWidth + (total_ - 1) * kGap : 0, kEyeHeight);
}

Semantics BlinkSetEyes::semantics() const {
  Semantics s;
  s.role = QAccessible::Graphic;
  s.hidden = true;
  return s;
}

void BlinkSetEyes::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const PeluTokens& t = PeluTokens::of(this);
  for (int i = 0; i < total_; ++i) {
    p.save();
    p.translate(i * (kEyeWidth + kGap), 0);
    BlinkSetEyePainter{isOpen(i), t.outline, t.paleFill, t.pupil}.paint(&p, QSizeF(kEyeWidth, kEyeHeight));
    p.restore();
  }
}

}  // namespace pelu
