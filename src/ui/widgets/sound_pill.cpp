/*
 * Draws the ambient-sound pill and its stand-alone speaker glyphs. The pill's setters store state
 * and schedule a repaint; a new label or text scale also invalidates the size hint. A tone is
 * never painted directly: setTone() turns it into a target of 0 or 1 for the animation controller,
 * each value change repaints, and paintEvent() asks colorsAt() for the blend at that value. Both
 * the glyph widget and the pill draw through SoundGlyphPainter.
 */
#include "ui/widgets/sound_pill.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "ui/kernel/animation_controller.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu {

void SoundGlyphPainter::paint(QPainter* p, const QSizeF& size) const {
  // An empty size would give a zero or negative scale, so nothing is drawn.
  if (size.width() <= 0 || size.height() <= 0) return;
  p->save();
  // The scale comes from the width alone, which keeps the icon's proportions. At width 36 it is 2,
  // so grid point (3, 5) lands on (0, 0) and (21, 19) on (36, 28).
  const double s = size.width() / kWidth;
  p->scale(s, s);
  // Must follow scale(): the shift is then in icon grid units, not in pixels.
  p->translate(-3, -5);
  PeluIconPainter{icon, color}.paint(p, QRectF(0, 0, 24, 24));
  p->restore();
}

SoundGlyph::SoundGlyph(PeluIcons icon, const QColor& color, QWidget* parent)
    : QWidget(parent), icon_(icon), color_(color) {
  installPeluAccessibility();
  setFixedSize(18, 14);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SoundGlyph::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

Semantics SoundGlyph::semantics() const {
  Semantics s;
  s.role = QAccessible::Graphic;
  s.hidden = true;
  return s;
}

void SoundGlyph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  SoundGlyphPainter{icon_, color_}.paint(&p, size());
}

// --- SoundPill ------------------------------------------------------------------------------

SoundPill::Colors SoundPill::colorsAt(const PeluTokens& t, double x) {
  // The values are alpha first: one cream RGB at 15/255, 102/255 and 230/255 opacity. fromRgba()
  // is needed because the QColor constructor taking a QRgb ignores alpha.
  static const QColor paleFill = QColor::fromRgba(0x0FFFF1C9);
  static const QColor paleBorder = QColor::fromRgba(0x66FFF1C9);
  static const QColor paleContent = QColor::fromRgba(0xE6FFF1C9);
  return {lerpColor(t.surface, paleFill, x), lerpColor(t.outline, paleBorder, x), lerpColor(t.ink, paleContent, x)};
}

SoundPill::SoundPill(const QString& label, bool off, SoundPillTone tone, QWidget* parent)
    : QWidget(parent), label_(label), off_(off), tone_(tone), anim_(new AnimationController(kFadeMs, this)) {
  installPeluAccessibility();
  // Set before the signal is connected, so a new pill starts at its end colours without a fade.
  anim_->setValue(tone == SoundPillTone::normal ? 0.0 : 1.0);
  connect(anim_, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
  // The size hint is the widest the pill gets; it may shrink down to minimumSizeHint(), while the
  // height stays fixed.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  connect(&UiEnvironment::instance(), &UiEnvironment::textScaleChanged, this, [this] {
    updateGeometry();
    update();
  });
}

void SoundPill::setLabel(const QString& label) {
  if (label == label_) return;
  label_ = label;
  updateGeometry();
  update();
}

void SoundPill::setOff(bool off) {
  if (off == off_) return;
  off_ = off;
  update();
}

void SoundPill::setTone(SoundPillTone tone) {
  if (tone == tone_) return;
  tone_ = tone;
  const double target = tone == SoundPillTone::normal ? 0.0 : 1.0;
  // Dimmed and light share target 1, so light during a running fade jumps to its end. Leaving
  // light for normal still fades, unless motion is reduced.
  const bool instant = tone == SoundPillTone::light || UiEnvironment::instance().reducedMotion();
  anim_->animateTo(target, instant ? 0 : kFadeMs, &CubicEasing::softInOut());
}

double SoundPill::toneT() const { return anim_->value(); }

// Adds the same pieces paintEvent() lays out, so both must change together. A label 50 px wide
// gives 2 + 10 + 18 + 7 + 50 + 12 + 2 = 101. A line pitch of 30 gives a height of 30 + 4 = 34;
// anything up to 28 gives 32.
QSize SoundPill::sizeHint() const {
  PeluText t(label_, PeluTokens::hint());
  const double w = kBorder + kPadLeft + SoundGlyphPainter::kWidth + kGap + t.maxIntrinsicWidth() + kPadRight + kBorder;
  const double h = std::max<double>(kMinHeight, std::max(SoundGlyphPainter::kHeight, t.linePitch()) + 2 * kBorder);
  return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

QSize SoundPill::minimumSizeHint() const {
  // Everything but the label, 4 + 10 + 18 + 7 + 12 = 51 px, so the glyph is never squeezed.
  return QSize(static_cast<int>(std::ceil(2 * kBorder + kPadLeft + SoundGlyphPainter::kWidth + kGap + kPadRight)),
               sizeHint().height());
}

Semantics SoundPill::semantics() const {
  Semantics s;
  s.role = QAccessible::StaticText;
  s.name = QStringLiteral("Sound: ") + label_;
  return s;
}

void SoundPill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Colors c = colorsAt(PeluTokens::of(this), anim_->value());
  const QRectF box(rect());
  const double half = kBorder / 2;
  // A pen is centred on its path, so the path moves in by half the border to keep the whole stroke
  // inside the widget. A 32 px pill gets a 30 px path with radius 15.
  const QRectF line = box.adjusted(half, half, -half, -half);
  p.setPen(QPen(c.border, kBorder));
  p.setBrush(c.fill);
  p.drawRoundedRect(line, line.height() / 2, line.height() / 2);
  const double x0 = kBorder + kPadLeft;
  const double glyphTop = (box.height() - SoundGlyphPainter::kHeight) / 2;
  p.save();
  p.translate(x0, glyphTop);
  SoundGlyphPainter{off_ ? PeluIcons::soundOff : PeluIcons::soundWave, c.content}.paint(
      &p, QSizeF(SoundGlyphPainter::kWidth, SoundGlyphPainter::kHeight));
  p.restore();
  const double textLeft = x0 + SoundGlyphPainter::kWidth + kGap;
  // Clamped because a pill narrower than its fixed parts would give a negative width. At 101 px
  // wide, 101 - 37 - 12 - 2 leaves the 50 px that sizeHint() counted.
  const double textWidth = std::max(0.0, box.width() - textLeft - kPadRight - kBorder);
  PeluText whole(label_, PeluTokens::hint());
  QString shown = label_;
  if (whole.maxIntrinsicWidth() > textWidth)
    shown = QFontMetricsF(whole.font()).elidedText(label_, Qt::ElideRight, textWidth);
  PeluText t(shown, PeluTokens::hint());
  // The text is already elided to fit, so wrapping is off to keep it on one line.
  t.setWrap(false);
  t.layout(-1);
  t.paint(&p, QPointF(textLeft, (box.height() - t.size().height()) / 2), c.content);
}

}  // namespace pelu
