/*
 * Sizes and paints three kinds of button on top of PeluControl, which supplies the states and the
 * action. Sizes and colours are worked out from the current tokens whenever they are needed, so no
 * style is cached. The two sticker buttons get their shadow and vertical shift from a
 * StickerPress: state changes feed it, and its changed signal repaints the button and refreshes
 * the focus ring. The constructors hand over the action last, once the objects that
 * onStatesChanged() dereferences exist.
 */
#include "ui/widgets/pelu_buttons.h"

#include <QAccessibleActionInterface>
#include <QPainter>
#include <cmath>

#include "ui/theme/pelu_button_styles.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/dashed.h"
#include "ui/widgets/pelu_focus_ring.h"
#include "ui/widgets/sticker_press.h"

namespace pelu {
namespace {

// Without an action there is no shadow. The numbers belong together: depth 3 plus the pressed
// shadow offset 1 equals the resting offset 4, so change them as a set.
StickerPressConfig primaryPressConfig(bool enabled) {
  StickerPressConfig c;
  c.shadowOffset = enabled ? std::optional<QPointF>(QPointF(0, 4)) : std::nullopt;
  c.pressedShadowOffset = QPointF(0, 1);
  c.depth = 3;
  c.borderRadius = CornerRadii::all(999);
  c.circle = false;
  return c;
}

// Room below the body for the resting shadow; it has to match the vertical shadowOffset above, or
// the shadow is cut off at the widget's edge.
constexpr int kPrimaryShadowSpace = 4;

}  // namespace

// --- PeluPrimaryButton ----------------------------------------------------------------------

PeluPrimaryButton::PeluPrimaryButton(const QString& label, std::function<void()> onPressed, QWidget* parent)
    : PeluControl(parent),
      label_(label),
      press_(new StickerPress(primaryPressConfig(static_cast<bool>(onPressed)), false, this)),
      ring_(nullptr),
      colorAnim_(new AnimationController(peluFilledButtonStyle(PeluTokens::dark()).animationMs, this)) {
  // Start at the end of the blend, so that the target colours show until a first change restarts
  // it.
  colorAnim_->setValue(1.0);
  connect(colorAnim_, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  ring_ = new PeluFocusRing(this, CornerRadii::all(999));
  // Evaluated on request, so the ring follows the body as it shifts; the changed handler below has
  // to refresh the ring for that.
  ring_->setOutlineRect([this] { return bodyRect().translated(0, press_->translation()); });
  connect(press_, &StickerPress::changed, this, [this] {
    update();
    ring_->refresh();
  });
  setOnPressed(std::move(onPressed));
  syncPress();
}

void PeluPrimaryButton::setLabel(const QString& label) {
  if (label == label_) return;
  label_ = label;
  updateGeometry();
  update();
}

// One line of text plus vertical padding, but no less than the style's minimum height.
double PeluPrimaryButton::bodyHeight() const {
  const PeluButtonStyle st = peluFilledButtonStyle(PeluTokens::of(this));
  PeluText t(label_, st.textStyle);
  return std::max(st.minimumSize.height(), t.linePitch() + st.padding.top() + st.padding.bottom());
}

// In a slot 400 px wide the body is 320 px wide and starts at x = 40; in one of 300 px it fills
// the width. It sits at the top, which leaves the shadow space below it.
QRectF PeluPrimaryButton::bodyRect() const {
  const double w = std::min<double>(width(), kMaxWidth);
  return QRectF((width() - w) / 2, 0, w, bodyHeight());
}

QSize PeluPrimaryButton::sizeHint() const {
  // It takes the full width offered, up to kMaxWidth.
  return QSize(kMaxWidth, static_cast<int>(std::ceil(bodyHeight())) + kPrimaryShadowSpace);
}

QSize PeluPrimaryButton::minimumSizeHint() const {
  const PeluButtonStyle st = peluFilledButtonStyle(PeluTokens::of(this));
  PeluText t(label_, st.textStyle);
  return QSize(static_cast<int>(std::ceil(t.maxIntrinsicWidth() + st.padding.left() + st.padding.right())),
               static_cast<int>(std::ceil(bodyHeight())) + kPrimaryShadowSpace);
}

void PeluPrimaryButton::syncPress() {
  const bool enabled = hasAction();
  // Replace the configuration only when having an action has changed, since this runs on every
  // state change. The optional shadow offset doubles as the record of the last enabled state.
  if (press_->config().shadowOffset.has_value() != enabled) press_->setConfig(primaryPressConfig(enabled));
  // Losing the action while held down also releases the sticker.
  press_->setPressed(enabled && isPressedDown());
}

void PeluPrimaryButton::onStatesChanged() {
  syncPress();
  update();
  ring_->refresh();
}

Semantics PeluPrimaryButton::semantics() const {
  Semantics s = PeluControl::semantics();
  s.name = label_;
  return s;
}

// Called from each paint with the colours the state asks for, and starts a blend when they differ
// from the current target. The first call has no valid target yet and adopts the colours without a
// blend.
std::pair<QColor, QColor> PeluPrimaryButton::animatedColors(const QColor& bg, const QColor& fg) {
  if (!toBg_.isValid()) {
    fromBg_ = toBg_ = bg;
    fromFg_ = toFg_ = fg;
  } else if (bg != toBg_ || fg != toFg_) {
    const double t = colorAnim_->value();
    // The mix now on screen becomes the new start, so a change in mid-blend doesn't jump: a
    // channel halfway from 0 to 100 goes on from 50 towards a new target of 200. This must come
    // before the targets are overwritten and the controller restarts.
    fromBg_ = lerpColor(fromBg_, toBg_, t);
    fromFg_ = lerpColor(fromFg_, toFg_, t);
    toBg_ = bg;
    toFg_ = fg;
    colorAnim_->forward(0.0);  // jumps to the end under reduced motion
  }
  // Read again, because forward() may have moved the value.
  const double t = colorAnim_->value();
  return {lerpColor(fromBg_, toBg_, t), lerpColor(fromFg_, toFg_, t)};
}

void PeluPrimaryButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& tokens = PeluTokens::of(this);
  const PeluButtonStyle st = peluFilledButtonStyle(tokens);
  const ControlStates s = states();
  const QRectF body = bodyRect();
  // Painted before the translate, which then shifts everything drawn after it: fill, outline and
  // label.
  press_->paintShadow(&p, body, tokens.shadow);
  p.translate(0, press_->translation());
  const double r = body.height() / 2;
  const auto [bg, fg] = animatedColors(st.background(s), st.foreground(s));
  if (bg.alpha() > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(body, r, r);
  }
  const double w = st.side.width;
  if (s.testFlag(ControlState::disabled)) {
    DashedStadiumBorder(st.side).paint(&p, body);
  } else {
    p.setPen(QPen(st.side.color, w));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so moving in by half its width keeps the whole outline inside
    // the body.
    const QRectF in = body.adjusted(w / 2, w / 2, -w / 2, -w / 2);
    p.drawRoundedRect(in, in.height() / 2, in.height() / 2);
  }
  const QRectF textBox = body.marginsRemoved(st.padding);
  // Only the vertical padding of the style applies here. Sideways the label gets all but 4 px at
  // each end, so 312 px in a 320 px body.
  PeluText::paint(&p, QRectF(body.left() + 4, textBox.top(), body.width() - 8, textBox.height()), label_, st.textStyle,
                  fg, Qt::AlignHCenter | Qt::AlignVCenter);
}

// --- PeluTextButton -------------------------------------------------------------------------

PeluTextButton::PeluTextButton(const QString& label, std::function<void()> onPressed, bool link, QWidget* parent)
    : PeluControl(parent), label_(label), link_(link), ring_(nullptr) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The ring of the plain variant follows its stadium-shaped fill; a link has no fill and gets 12
  // px corners.
  ring_ = new PeluFocusRing(this, CornerRadii::all(link ? 12 : 999));
  setOnPressed(std::move(onPressed));
}

void PeluTextButton::setLabel(const QString& label) {
  if (label == label_) return;
  label_ = label;
  updateGeometry();
  update();
}

QSize PeluTextButton::sizeHint() const {
  const PeluButtonStyle st = peluTextButtonStyle(PeluTokens::of(this));
  PeluText t(label_, st.textStyle);
  // A link is painted across the whole widget, so it asks for no side padding, though the style's
  // minimum size still holds.
  const double pad = link_ ? 0 : st.padding.left() + st.padding.right();
  return QSize(static_cast<int>(std::ceil(std::max(st.minimumSize.width(), t.maxIntrinsicWidth() + pad))),
               static_cast<int>(std::ceil(std::max(st.minimumSize.height(), t.linePitch()))));
}

Semantics PeluTextButton::semantics() const {
  Semantics s = PeluControl::semantics();
  s.name = label_;
  if (link_) {
    s.role = QAccessible::Link;
    s.link = true;
  }
  return s;
}

void PeluTextButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& tokens = PeluTokens::of(this);
  const PeluButtonStyle st = peluTextButtonStyle(tokens);
  const ControlStates s = states();
  // A link takes its colour straight from the tokens and has no background; it is also the one
  // variant drawn underlined.
  if (link_) {
    const QColor fg = s.testFlag(ControlState::disabled) ? tokens.inkMuted : tokens.ink;
    PeluText::paint(&p, QRectF(rect()), label_, st.textStyle, fg, Qt::AlignHCenter | Qt::AlignVCenter, true);
    return;
  }
  const QColor bg = st.background(s);
  // A fully transparent background needs no drawing.
  if (bg.alpha() > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  }
  PeluText::paint(&p, QRectF(rect()).marginsRemoved(st.padding), label_, st.textStyle, st.foreground(s),
                  Qt::AlignHCenter | Qt::AlignVCenter);
}

// --- PeluIconButton -------------------------------------------------------------------------

PeluIconButton::PeluIconButton(PeluIcons icon, const QString& tooltip, std::function<void()> onPressed, QWidget* parent)
    : PeluControl(parent), icon_(icon), tooltip_(tooltip), ring_(nullptr) {
  StickerPressConfig c;
  c.shadowOffset = QPointF(0, 3);
  c.pressedShadowOffset = QPointF(0, 1);
  c.depth = 2;
  c.circle = true;
  c.borderRadius = CornerRadii::all(999);
  press_ = new StickerPress(c, false, this);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The size depends on constants alone, so it is fixed once and setIcon() needs only a repaint.
  setFixedSize(sizeHint());
  setToolTip(tooltip);
  ring_ = new PeluFocusRing(this, CornerRadii::all(999));
  ring_->setOutlineRect([this] { return bodyRect().translated(0, press_->translation()); });
  connect(press_, &StickerPress::changed, this, [this] {
    update();
    ring_->refresh();
  });
  setOnPressed(std::move(onPressed));
}

void PeluIconButton::setIcon(PeluIcons icon) {
  icon_ = icon;
  update();
}

// The 3 px extra hold the resting shadow below the circle, making the widget 44 × 47.
QSize PeluIconButton::sizeHint() const { return QSize(kSize, kSize + 3); }

void PeluIconButton::onStatesChanged() {
  press_->setPressed(isPressedDown());
  update();
  ring_->refresh();
}

Semantics PeluIconButton::semantics() const {
  Semantics s = PeluControl::semantics();
  s.name = tooltip_;
  return s;
}

void PeluIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& tokens = PeluTokens::of(this);
  const QRectF body = bodyRect();
  press_->paintShadow(&p, body, tokens.shadow);
  p.translate(0, press_->translation());
  const double w = 2.5;
  p.setPen(Qt::NoPen);
  p.setBrush(tokens.surface);
  p.drawEllipse(body);
  p.setPen(QPen(tokens.outline, w));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(body.adjusted(w / 2, w / 2, -w / 2, -w / 2));
  // Centres the icon: (44 - 22) / 2 = 11 px from the left and top of the body.
  const double o = (kSize - kIconSize) / 2.0;
  PeluIconPainter{icon_, tokens.ink}.paint(&p, QRectF(o, o, kIconSize, kIconSize));
}

}  // namespace pelu
