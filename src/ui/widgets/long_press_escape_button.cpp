/*
 * Runs an action once the button has been held long enough by mouse or key. A single animation
 * from 0 to 1 is both the hold timer and the visible fill: down() runs it forward, release() runs
 * it back, and reaching 1 leads to complete(), which assistive technology can also call directly.
 * The completed_ flag makes completion happen once and turns later input into a no-op. Painting,
 * hit testing and the focus ring all use bodyRect(), so they agree on where the button is inside a
 * wider widget.
 */
#include "ui/widgets/long_press_escape_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/kernel/animation_controller.h"
#include "ui/kernel/ui_environment.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/pelu_focus_ring.h"

namespace pelu {

QRectF HoldFillPainter::fillRect(const QSizeF& size, double progress) {
  // The negated test also sends NaN to the empty rectangle.
  if (!(progress > 0)) return {};
  const QRectF in = QRectF(QPointF(0, 0), size).adjusted(kOutline, kOutline, -kOutline, -kOutline);
  return QRectF(in.left(), in.top(), in.width() * std::min(progress, 1.0), in.height());
}

void HoldFillPainter::paint(QPainter* p, const QSizeF& size) const {
  if (size.width() <= 0 || size.height() <= 0) return;
  const double h = size.height();
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  if (progress > 0) {
    const QRectF in = QRectF(QPointF(0, 0), size).adjusted(kOutline, kOutline, -kOutline, -kOutline);
    QPainterPath clip;
    // The fill lies inside the outline, so its corner radius is smaller by the outline's width;
    // the clip rounds off the ends of the otherwise square-edged fill.
    const double r = std::max(0.0, h / 2 - kOutline);
    clip.addRoundedRect(in, r, r);
    p->save();
    p->setClipPath(clip);
    p->fillRect(fillRect(size, progress), fill);
    p->restore();
  }
  // The pen is centred on its path, so an inset of half its width keeps the whole outline inside
  // the box.
  const double half = kOutline / 2;
  const QRectF line = QRectF(QPointF(0, 0), size).adjusted(half, half, -half, -half);
  const double r = std::max(0.0, h / 2 - half);
  p->setPen(QPen(outline, kOutline));
  p->setBrush(Qt::NoBrush);
  p->drawRoundedRect(line, r, r);
  p->restore();
}

QRectF HoldLabelClipper::clip(const QSizeF& size) const {
  // Both sides split the box at the same x, so the two clips meet without overlap or gap.
  const double x = edge(size.width(), progress);
  return filledSide ? QRectF(0, 0, x, size.height()) : QRectF(x, 0, size.width() - x, size.height());
}

// --- LongPressEscapeButton ------------------------------------------------------------------

LongPressEscapeButton::LongPressEscapeButton(std::function<void()> onComplete, const QString& label,
                                             std::chrono::milliseconds holdDuration, QWidget* parent)
    : QWidget(parent),
      onComplete_(std::move(onComplete)),
      label_(label),
      hold_(holdDuration),
      fill_(new AnimationController(static_cast<int>(holdDuration.count()), this)),
      ring_(nullptr) {
  installPeluAccessibility();
  // The fill is also the timer. If reduced motion made it jump to its end, a brief tap would count
  // as a full hold.
  fill_->setIgnoresReducedMotion(true);
  connect(fill_, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
  connect(fill_, &AnimationController::finished, this, [this] {
    // The run back to 0 finishes as well, so the value tells a completed hold from an abandoned
    // one.
    if (fill_->value() >= 1.0) complete();
  });
  // Focus comes by Tab and not by click.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // A narrower button can wrap its label onto more lines, so the height has to follow the width.
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
  ring_ = new PeluFocusRing(this, CornerRadii::all(999));
  ring_->setOutlineRect([this] { return bodyRect(); });
  connect(&UiEnvironment::instance(), &UiEnvironment::textScaleChanged, this, [this] {
    updateGeometry();
    update();
  });
}

LongPressEscapeButton::~LongPressEscapeButton() = default;

double LongPressEscapeButton::progress() const { return fill_->value(); }

double LongPressEscapeButton::bodyWidth(double available) const {
  PeluText t(label_, PeluTokens::label());
  const double natural = std::clamp(t.maxIntrinsicWidth() + 2 * kPadX, double(kMinWidth), double(kMaxWidth));
  // Zero or less means no limit is known, and the natural width is used. Otherwise the body
  // shrinks to the space offered, but not below kMinWidth.
  return available > 0 ? std::min(natural, std::max(available, double(kMinWidth))) : natural;
}

double LongPressEscapeButton::bodyHeight(double w) const {
  PeluText t(label_, PeluTokens::label());
  t.setAlignment(Qt::AlignHCenter);
  // The layout width is kept at 1 or more, since a narrow body can be smaller than its two
  // paddings.
  t.layout(std::max(1.0, w - 2 * kPadX));
  return std::max(double(kMinHeight), t.size().height() + 2 * kPadY);
}

QRectF LongPressEscapeButton::bodyRect() const {
  // bodyWidth may answer kMinWidth for a widget narrower than that, so the width is capped again
  // to keep the body inside the widget.
  const double w = std::min<double>(bodyWidth(width()), width());
  return QRectF((width() - w) / 2, 0, w, bodyHeight(w));
}

QSize LongPressEscapeButton::sizeHint() const {
  const double w = bodyWidth(-1);
  return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(bodyHeight(w))));
}

int LongPressEscapeButton::heightForWidth(int w) const { return static_cast<int>(std::ceil(bodyHeight(bodyWidth(w)))); }

Semantics LongPressEscapeButton::semantics() const {
  Semantics s;
  s.role = QAccessible::Button;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(hold_).count();
  s.name = QStringLiteral("%1. Press and hold for %2 seconds.").arg(label_).arg(seconds);
  s.focusable = true;
  s.actions = {kLongPressAction};
  return s;
}

bool LongPressEscapeButton::doSemanticsAction(const QString& action) {
  if (action != kLongPressAction) return false;
  complete();  // at once, without running the fill
  return true;
}

void LongPressEscapeButton::down() {
  if (completed_) return;
  // A press during the run back picks up from the current fill instead of starting over.
  fill_->forward();  // linear, over what is left of the hold time
}

void LongPressEscapeButton::release() {
  if (completed_) return;
  // focusOutEvent calls this without checking for a hold, so an idle button must not start an
  // animation from 0 to 0.
  if (fill_->value() == 0.0 && !fill_->isAnimating()) return;  // nothing to run back
  fill_->animateTo(0.0, kReleaseMs, &CubicEasing::easeOutCubic());
}

void LongPressEscapeButton::complete() {
  if (completed_) return;
  // Set before the signal and the action, so that a call coming back in from either of them
  // returns at the top.
  completed_ = true;
  pointerDown_ = false;
  emit completed();
  // Copy first: the action may delete this widget.
  auto action = onComplete_;
  if (action) action();
}

bool LongPressEscapeButton::isHoldKey(int key) {
  return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

void LongPressEscapeButton::mousePressEvent(QMouseEvent* e) {
  // Presses beside the body, in the spare width of the widget, go to the base class.
  if (e->button() == Qt::LeftButton && bodyRect().contains(e->position())) {
    e->accept();
    if (pointerDown_) return;
    pointerDown_ = true;
    down();
    return;
  }
  QWidget::mousePressEvent(e);
}

void LongPressEscapeButton::mouseMoveEvent(QMouseEvent* e) {
  // Dragging off the button cancels the hold.
  if (pointerDown_ && !bodyRect().contains(e->position())) {
    // Clearing the flag means that moving back onto the button does not resume the hold; a new
    // press is needed.
    pointerDown_ = false;
    release();
  }
  QWidget::mouseMoveEvent(e);
}

void LongPressEscapeButton::mouseReleaseEvent(QMouseEvent* e) {
  // After a drag off the button the flag is already false, so the late release falls through to
  // the base class.
  if (e->button() == Qt::LeftButton && pointerDown_) {
    pointerDown_ = false;
    e->accept();
    release();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

void LongPressEscapeButton::keyPressEvent(QKeyEvent* e) {
  if (!isHoldKey(e->key())) {
    QWidget::keyPressEvent(e);
    return;
  }
  e->accept();
  // A held key sends repeated press events, and only the first may start the hold.
  if (!e->isAutoRepeat()) down();
}

void LongPressEscapeButton::keyReleaseEvent(QKeyEvent* e) {
  if (!isHoldKey(e->key())) {
    QWidget::keyReleaseEvent(e);
    return;
  }
  e->accept();
  // On some platforms auto-repeat also sends release events while the key is still down; acting on
  // them would cancel the hold.
  if (!e->isAutoRepeat()) release();
}

void LongPressEscapeButton::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  // The key release goes to whichever widget has focus by then, so a hold by key must be abandoned
  // here or it would run to completion.
  release();
}

void LongPressEscapeButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& t = PeluTokens::of(this);
  const QRectF body = bodyRect();
  const double progress = fill_->value();
  // From here the origin is the body's corner, which is what the painter and the clipper expect,
  // as they are given only a size.
  p.translate(body.topLeft());
  HoldFillPainter{progress, t.accent, t.outline}.paint(&p, body.size());
  PeluText text(label_, PeluTokens::label());
  text.setAlignment(Qt::AlignHCenter);
  // The same width as in bodyHeight, so the lines break as they did when the height was measured.
  text.layout(std::max(1.0, body.width() - 2 * kPadX));
  const QPointF origin(kPadX, (body.height() - text.size().height()) / 2);
  // The label is drawn twice in the same place, first in ink for the part outside the fill and
  // then in onAccent for the part over it. The clips split it at the fill's edge, so a letter can
  // change colour partway through.
  for (bool filled : {false, true}) {
    const QRectF clip = HoldLabelClipper{progress, filled}.clip(body.size());
    // A side with no width is skipped, as there is nothing of the label to show in it.
    if (clip.width() <= 0) continue;
    p.save();
    p.setClipRect(clip);
    text.paint(&p, origin, filled ? t.onAccent : t.ink);
    p.restore();
  }
}

}  // namespace pelu
