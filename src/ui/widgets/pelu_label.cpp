/*
 * Measures and paints one text, building a temporary PeluText for each size query and each paint
 * instead of keeping a layout. Setters that affect size go through changed(), which tells the
 * parent layout and repaints, while colour and alignment setters only repaint. Size hints,
 * heightForWidth() and paintEvent() must use the same text, style and wrap mode, or the space
 * given will not match what is drawn.
 */
#include "ui/widgets/pelu_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_text.h"

namespace pelu {

PeluLabel::PeluLabel(const QString& text, const PeluTextStyle& style, PeluColorRole color, QWidget* parent)
    : QWidget(parent), text_(text), style_(style), role_(color) {
  installPeluAccessibility();
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
  // The text scale affects the measured size, so a repaint alone would leave the old geometry in
  // the layout.
  connect(&UiEnvironment::instance(), &UiEnvironment::textScaleChanged, this, [this] { changed(); });
}

void PeluLabel::changed() {
  updateGeometry();
  update();
}

void PeluLabel::setText(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  changed();
}

void PeluLabel::setStyle(const PeluTextStyle& style) {
  style_ = style;
  changed();
}

void PeluLabel::setColorRole(PeluColorRole role) {
  role_ = role;
  update();
}

void PeluLabel::setColor(std::optional<QColor> color) {
  color_ = color;
  update();
}

void PeluLabel::setAlignment(Qt::Alignment align) {
  align_ = align;
  update();
}

void PeluLabel::setWrap(bool on) {
  wrap_ = on;
  QSizePolicy sp = sizePolicy();
  // The policy has to agree with hasHeightForWidth(), which returns wrap_.
  sp.setHeightForWidth(on);
  setSizePolicy(sp);
  changed();
}

void PeluLabel::setHeader(bool on) { header_ = on; }

QSize PeluLabel::sizeHint() const {
  PeluText t(text_, style_);
  return QSize(static_cast<int>(t.maxIntrinsicWidth()), static_cast<int>(std::ceil(t.size().height())));
}

QSize PeluLabel::minimumSizeHint() const {
  PeluText t(text_, style_);
  t.setWrap(wrap_);
  // Without wrapping the label may shrink to zero width, because paintEvent() elides what does not
  // fit.
  return QSize(static_cast<int>(wrap_ ? t.minIntrinsicWidth() : 0), static_cast<int>(std::ceil(t.linePitch())));
}

int PeluLabel::heightForWidth(int w) const {
  PeluText t(text_, style_);
  t.setWrap(wrap_);
  t.layout(w);
  return static_cast<int>(std::ceil(t.size().height()));
}

Semantics PeluLabel::semantics() const {
  Semantics s;
  s.role = header_ ? QAccessible::Heading : QAccessible::StaticText;
  s.name = text_;
  s.header = header_;
  s.hidden = semanticsHidden_;
  return s;
}

void PeluLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The role is a pointer to a PeluTokens member, read at each paint, so the colour follows the
  // tokens in force for this widget.
  const QColor c = color_.value_or(PeluTokens::of(this).*role_);
  QString shown = text_;
  if (!wrap_) {
    // One line that does not fit ends in an ellipsis instead of being cut.
    PeluText whole(text_, style_);
    if (whole.maxIntrinsicWidth() > width())
      shown = QFontMetricsF(whole.font()).elidedText(text_, Qt::ElideRight, width());
  }
  PeluText t(shown, style_);
  t.setWrap(wrap_);
  // PeluText gets only the horizontal part; the vertical part is applied below as an offset. Text
  // 24 px high in a 40 px label starts at y = 8 when centred.
  t.setAlignment(align_ & Qt::AlignHorizontal_Mask);
  t.layout(width());
  const double h = t.size().height();
  double y = 0;
  if (align_ & Qt::AlignVCenter)
    y = (height() - h) / 2;
  else if (align_ & Qt::AlignBottom)
    y = height() - h;
  t.paint(&p, QPointF(0, y), c);
}

void PeluLabel::changeEvent(QEvent* e) { QWidget::changeEvent(e); }

}  // namespace pelu
