/*
 * Animates a sticker sinking onto its hard shadow. One controller runs from 0 to 1 for every press
 * or release, and the body's move and the shadow's shrinking are each interpolated between their
 * own endpoints with their own curve. Each step emits changed(), on which StickerPressBox places
 * its child again and repaints the shadow.
 */
#include "ui/widgets/sticker_press.h"

#include <QPainter>
#include <cmath>

#include "ui/kernel/cubic_easing.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/sticker_decoration.h"

namespace pelu {

StickerPress::StickerPress(StickerPressConfig config, bool pressed, QObject* parent)
    : QObject(parent), config_(config), controller_(kDurationMs, this), pressed_(pressed) {
  const double x = pressed ? 1.0 : 0.0;
  moveFrom_ = moveTo_ = shadowFrom_ = shadowTo_ = x;
  // Progress 1 means at rest: from and to are equal, so no motion is pending.
  controller_.setValue(1.0);
  connect(&controller_, &AnimationController::valueChanged, this, &StickerPress::changed);
}

void StickerPress::setConfig(const StickerPressConfig& config) {
  config_ = config;
  emit changed();
}

double StickerPress::move() const {
  return moveFrom_ + (moveTo_ - moveFrom_) * CubicEasing::easeOutCubic()(controller_.value());
}

double StickerPress::shadowT() const {
  return shadowFrom_ + (shadowTo_ - shadowFrom_) * CubicEasing::ease()(controller_.value());
}

void StickerPress::setPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  const double x = pressed ? 1.0 : 0.0;
  if (UiEnvironment::instance().reducedMotion()) {
    // Endpoints go first, since setting the controller can already notify listeners that read
    // them. The explicit emit below reports the jump even if the controller's value stays at 1.
    moveFrom_ = moveTo_ = shadowFrom_ = shadowTo_ = x;
    controller_.setValue(1.0);
    emit changed();
    return;
  }
  // Both positions must be read before any endpoint or the controller changes, as they are
  // computed from those. A release at move 0.6 then runs from 0.6 to 0 without a jump, over the
  // full duration.
  const double m = move();
  const double s = shadowT();
  moveFrom_ = m;
  shadowFrom_ = s;
  moveTo_ = x;
  shadowTo_ = x;
  controller_.setValue(0.0);
  controller_.forward(0.0);
  emit changed();
}

std::optional<QPointF> StickerPress::shadowOffset() const {
  if (!config_.shadowOffset) return std::nullopt;
  const double t = shadowT();
  // From (0, 4) to (0, 1), t = 0.5 gives (0, 2.5). Fully pressed, a depth of 3 plus the offset of
  // 1 puts the shadow's bottom at 4, the same as at rest.
  return *config_.shadowOffset + (config_.pressedShadowOffset - *config_.shadowOffset) * t;
}

void StickerPress::paintShadow(QPainter* p, const QRectF& rect, const QColor& shadowColor) const {
  const auto offset = shadowOffset();
  if (!offset) return;
  paintHardShadow(p, rect.translated(0, translation()), config_.borderRadius, config_.circle,
                  StickerDecoration::hardShadow(shadowColor, *offset));
}

// --- StickerPressBox ------------------------------------------------------------------------

StickerPressBox::StickerPressBox(QWidget* child, StickerPressConfig config, QWidget* parent)
    : QWidget(parent), child_(child), press_(new StickerPress(config, false, this)) {
  child_->setParent(this);
  connect(press_, &StickerPress::changed, this, [this] {
    place();
    update();
  });
  place();
}

int StickerPressBox::shadowSpace() const {
  const auto& c = press_->config();
  // The larger of depth + 1 and the resting offset: depth 3 with offset 4 reserves 4 px, with
  // offset 6 it reserves 6.
  double s = c.depth + 1;
  if (c.shadowOffset) s = std::max(s, c.shadowOffset->y());
  return static_cast<int>(std::ceil(s));
}

QSize StickerPressBox::sizeHint() const { return child_->sizeHint() + QSize(0, shadowSpace()); }
QSize StickerPressBox::minimumSizeHint() const { return child_->minimumSizeHint() + QSize(0, shadowSpace()); }
bool StickerPressBox::hasHeightForWidth() const { return child_->hasHeightForWidth(); }
int StickerPressBox::heightForWidth(int w) const { return child_->heightForWidth(w) + shadowSpace(); }

void StickerPressBox::place() {
  // The child's height does not depend on the press, so pressing only moves it and never resizes
  // its content.
  const int h = std::max(0, height() - shadowSpace());
  child_->setGeometry(0, static_cast<int>(std::lround(press_->translation())), width(), h);
}

void StickerPressBox::resizeEvent(QResizeEvent*) { place(); }

void StickerPressBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF body(0, 0, width(), std::max(0, height() - shadowSpace()));
  // The child sits on whole pixels; draw the shadow where the child is.
  const double dy = std::lround(press_->translation()) - press_->translation();
  // paintShadow() adds the unrounded translation itself, so dy only corrects the fraction: at 1.4
  // the child sits at 1, dy is -0.4 and the shadow's body lands on 1.0.
  press_->paintShadow(&p, body.translated(0, dy), PeluTokens::of(this).shadow);
}

}  // namespace pelu
