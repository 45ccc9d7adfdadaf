#include "ui/widgets/hint_chip.h"

#include <QImage>
#include <QPainter>
#include <cmath>

#include "ui/kernel/animation_controller.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu {

HintChip::HintChip(const QString& text, bool visible, double scale, QWidget* parent)
    : QWidget(parent), text_(text), shown_(visible), scale_(scale), fade_(new AnimationController(kFadeMs, this)) {
  installPeluAccessibility();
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
  const double opacity = fade_->value();
  if (opacity <= 0) return;
  // Painted whole into a layer, then faded as one.
  QImage layer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(devicePixelRatioF());
  layer.fill(Qt::transparent);
  QPainter p(&layer);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& t = PeluTokens::of(this);
  const double bw = kBorder * scale_;
  const QRectF box(rect());
  const QRectF line = box.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  p.setPen(QPen(t.outline, bw));
  p.setBrush(t.surface);
  p.drawRoundedRect(line, line.height() / 2, line.height() / 2);
  const double px = (kPadX + kBorder) * scale_, py = (kPadY + kBorder) * scale_;
  PeluText::paint(&p, box.adjusted(px, py, -px, -py), text_, PeluTokens::hint(), t.ink,
                  Qt::AlignHCenter | Qt::AlignVCenter);
  p.end();
  QPainter out(this);
  out.setOpacity(opacity);
  out.drawImage(QPointF(0, 0), layer);
}

}  // namespace pelu
