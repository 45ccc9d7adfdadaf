/*
 * Paints an on/off switch and turns a press into a request for the opposite value. A press reaches
 * toggle(), which only hands !value_ to the callback; the look changes once setValue() is called
 * and starts the animation. Each animation step repaints through painter(), which maps the linear
 * position to a track colour and a knob offset.
 */
#include "ui/widgets/pelu_switch.h"

#include <QAccessibleActionInterface>
#include <QPainter>

#include "ui/kernel/animation_controller.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/pelu_focus_ring.h"

namespace pelu {

void PeluSwitchPainter::paint(QPainter* p, const QSizeF& size) const {
  const double w = size.width(), h = size.height();
  if (w <= 0 || h <= 0) return;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  const QRectF box(0, 0, w, h);
  p->setPen(Qt::NoPen);
  p->setBrush(track);
  p->drawRoundedRect(box, h / 2, h / 2);
  const double half = kOutline / 2;
  // A pen straddles its path, so insetting by half of 2.5 keeps the whole stroke inside the track;
  // the knob's outline below does the same.
  const QRectF line = box.adjusted(half, half, -half, -half);
  const QPen pen(outline, kOutline);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  p->drawRoundedRect(line, line.height() / 2, line.height() / 2);
  const QRectF k = knobRect(knobOffset);
  p->setPen(Qt::NoPen);
  p->setBrush(knob);
  p->drawEllipse(k);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  p->drawEllipse(k.adjusted(half, half, -half, -half));
  p->restore();
}

PeluSwitch::PeluSwitch(bool value, std::function<void(bool)> onChanged, std::optional<QString> semanticLabel,
                       QWidget* parent)
    : PeluControl(parent),
      value_(value),
      label_(std::move(semanticLabel)),
      anim_(new AnimationController(kDurationMs, this)),
      ring_(nullptr) {
  // Set directly instead of with animateTo(), so the first paint already shows the end position.
  anim_->setValue(value ? 1.0 : 0.0);
  connect(anim_, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedSize(kWidth, kHeight);
  ring_ = new PeluFocusRing(this, CornerRadii::all(999));
  setOnChanged(std::move(onChanged));
}

void PeluSwitch::setOnChanged(std::function<void(bool)> onChanged) {
  onChanged_ = std::move(onChanged);
  if (onChanged_)
    setOnPressed([this] { toggle(); });
  else
    setOnPressed({});
}

void PeluSwitch::toggle() {
  if (!onChanged_) return;
  // The callback may call setOnChanged(); running a copy keeps the function alive until it
  // returns.
  auto f = onChanged_;
  f(!value_);
}

void PeluSwitch::setValue(bool value) {
  if (value == value_) return;
  // value_ changes at once while the position follows, so semantics() reports the new state during
  // the animation.
  value_ = value;
  anim_->animateTo(value ? 1.0 : 0.0, kDurationMs, nullptr);
}

double PeluSwitch::position() const { return anim_->value(); }

PeluSwitchPainter PeluSwitch::painter() const {
  const PeluTokens& t = PeluTokens::of(this);
  const double x = anim_->value();
  // At position 1 the offset is 22, so the knob spans 27.5 to 48.5 and leaves 5.5 of the 54 width,
  // as on the left when off.
  return {lerpColor(t.track, t.accent, CubicEasing::ease()(x)), t.outline, t.surface,
          kTravel * CubicEasing::easeOutCubic()(x)};
}

Semantics PeluSwitch::semantics() const {
  Semantics s = PeluControl::semantics();
  s.checkable = true;
  s.checked = value_;
  s.name = label_.value_or(QString());
  s.hidden = merged_;
  s.actions = {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()};
  return s;
}

bool PeluSwitch::doSemanticsAction(const QString& action) {
  if (action != QAccessibleActionInterface::pressAction() && action != QAccessibleActionInterface::toggleAction())
    return false;
  if (!hasAction()) return false;
  activate();
  return true;
}

void PeluSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  painter().paint(&p, size());
}

}  // namespace pelu
