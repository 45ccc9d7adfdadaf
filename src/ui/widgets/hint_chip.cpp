/*
 * Shows a short label whose opacity is driven by an animation owned by the chip. setShown only
 * changes the target and starts the fade; each value change asks for a repaint, and paintEvent
 * reads the current value. Text, scale and the environment's text scale affect the size, so their
 * changes also update the geometry, while fading leaves the layout alone.
 */
#include "ui/widgets/hint_chip.h"

#include <cmath>

#include "ui/kernel/animation_controller.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/faded_sticker_label.h"

namespace pelu {

HintChip::HintChip(const QString& text, bool visible, double scale, QWidget* parent)
    : QWidget(parent), text_(text), shown_(visible), scale_(scale), fade_(new AnimationController(kFadeMs, this)) {
  installPeluAccessibility();
  // Set directly, so a new chip does not fade in or out on creation.
  fade_->setValue(visible ? 1.0 : 0.0);
  connect(fade_, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  connect(&UiEnvironment::instance(), &UiEnvironment::textScaleChanged, this, [this] {
    updateGeometry();
    update();
  });
}

void HintChip::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  updateGeometry();
  update();
}

void HintChip::setShown(bool visible) {
  if (visible == shown_) return;
  shown_ = visible;
  // shown_ has already flipped at this point, so isShown() tells the target while opacity() is
  // still on its way there.
  fade_->animateTo(visible ? 1.0 : 0.0, kFadeMs, &CubicEasing::softInOut());
}

void HintChip::setScale(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  updateGeometry();
  update();
}

double HintChip::opacity() const { return fade_->value(); }

QSize HintChip::sizeHint() const {
  PeluText t(text_, PeluTokens::hint());
  // Padding and outline are counted on both sides: at scale 1.5 they add 2 * 16 * 1.5 = 48 to the
  // width and 2 * 10 * 1.5 = 30 to the height. Rounding up below keeps the text from losing a
  // fraction of a pixel.
  const double w = t.maxIntrinsicWidth() + 2 * (kPadX + kBorder) * scale_;
  const double h = t.linePitch() + 2 * (kPadY + kBorder) * scale_;
  return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

Semantics HintChip::semantics() const {
  Semantics s;
  s.role = QAccessible::StaticText;
  s.hidden = true;
  return s;
}

void HintChip::paintEvent(QPaintEvent*) {
  const PeluTokens& t = PeluTokens::of(this);
  const double bw = kBorder * scale_;
  // These insets must match those in sizeHint, or the text no longer fits the box that was asked
  // for.
  const double px = (kPadX + kBorder) * scale_, py = (kPadY + kBorder) * scale_;
  paintFadedStickerLabel(this, fade_->value(), StickerDecoration::of(t, t.surface, height() / 2.0, std::nullopt, bw),
                         QPointF(px, py), text_, PeluTokens::hint(), t.ink);
}

}  // namespace pelu
