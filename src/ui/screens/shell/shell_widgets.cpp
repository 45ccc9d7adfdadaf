/*
 * Wraps the app's own controls and text painting in stock Qt widgets. A button delegates its
 * looks, size and input to a child body, while the push button around it emits clicked. A label
 * measures and paints through the same text class with the same line limit, so the height that
 * layouts reserve matches what is drawn.
 */
#include "ui/screens/shell/shell_widgets.h"

#include <QPainter>

#include <cmath>

#include "ui/kernel/pelu_control.h"
#include "ui/theme/pelu_text.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/sticker_decoration.h"

namespace pelu {

// --- ShellButton -------------------------------------------------------------------------------

ShellButton::ShellButton(Kind kind, const QString& label, QWidget* parent) : QPushButton(label, parent), kind_(kind) {
  // The body takes focus and keys; the push button is only the handle callers hold.
  setFocusPolicy(Qt::NoFocus);
  setFlat(true);
  // The body's activation goes through the push button's click, so callers need to connect only to
  // clicked.
  auto click = [this] { this->click(); };
  if (kind == Kind::primary) body_ = new PeluPrimaryButton(label, click, this);
  else body_ = new PeluTextButton(label, click, false, this);
  setSizePolicy(body_->sizePolicy());
}

void ShellButton::setLabel(const QString& label) {
  // The push button's own text is never painted, but it serves as the record of the current label.
  if (label == text()) return;
  setText(label);
  if (auto* primary = qobject_cast<PeluPrimaryButton*>(body_)) primary->setLabel(label);
  else if (auto* text = qobject_cast<PeluTextButton*>(body_)) text->setLabel(label);
  // The size hints come from the body, so layouts must ask again after its label changes.
  updateGeometry();
}

QSize ShellButton::sizeHint() const { return body_->sizeHint(); }
QSize ShellButton::minimumSizeHint() const { return body_->minimumSizeHint(); }

void ShellButton::resizeEvent(QResizeEvent* e) {
  QPushButton::resizeEvent(e);
  // The body covers the whole button, whose own paintEvent draws nothing.
  body_->setGeometry(rect());
}

// --- ShellLabel --------------------------------------------------------------------------------

ShellLabel::ShellLabel(const PeluTextStyle& style, PeluColorRole role, QWidget* parent)
    : QLabel(parent), style_(style), role_(role) {
  setWordWrap(true);
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Without this flag layouts would not ask heightForWidth, and wrapped text would get the wrong
  // height.
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

void ShellLabel::setMaxLines(int lines) {
  // Negative limits become 0, meaning no limit.
  maxLines_ = std::max(0, lines);
  updateGeometry();
  update();
}

QSize ShellLabel::sizeHint() const {
  PeluText t(text(), style_);
  t.layout(-1);
  return QSize(static_cast<int>(std::ceil(t.maxIntrinsicWidth())),
               static_cast<int>(std::ceil(shownLines(t.lineCount()) * t.linePitch())));
}

QSize ShellLabel::minimumSizeHint() const {
  PeluText t(text(), style_);
  return QSize(static_cast<int>(std::ceil(t.minIntrinsicWidth())), static_cast<int>(std::ceil(t.linePitch())));
}

// Five wrapped lines with a limit of 2 and a pitch of 20 need 40 px.
int ShellLabel::heightForWidth(int w) const {
  PeluText t(text(), style_);
  t.layout(w);
  return static_cast<int>(std::ceil(shownLines(t.lineCount()) * t.linePitch()));
}

void ShellLabel::paintEvent(QPaintEvent*) {
  if (text().isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  PeluText t(text(), style_);
  t.setAlignment(alignment() & Qt::AlignHorizontal_Mask);
  t.layout(width());
  // Lines past the limit are cut whole.
  const double h = shownLines(t.lineCount()) * t.linePitch();
  double y = 0;
  // In a label 60 px high, 40 px of text starts at y = 10.
  if (alignment() & Qt::AlignVCenter) y = (height() - h) / 2;
  else if (alignment() & Qt::AlignBottom) y = height() - h;
  // PeluText lays out all the lines, so the clip is what hides those past the limit.
  p.setClipRect(QRectF(0, y, width(), h));
  t.paint(&p, QPointF(0, y), PeluTokens::of(this).*role_);
}

// --- ShellCard ---------------------------------------------------------------------------------

ShellCard::ShellCard(QWidget* parent) : QWidget(parent) {}

void ShellCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The box ends kShadow above the widget's bottom edge, leaving room for its shadow.
  StickerDecoration::of(PeluTokens::of(this)).paint(&p, QRectF(rect()).adjusted(0, 0, 0, -kShadow));
}

}  // namespace pelu
