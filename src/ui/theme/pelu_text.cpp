/*
 * Lays out text with QTextLayout but places each line itself at a fixed pitch, whatever the font's
 * own line height. The constructor makes a first, unbounded layout, so layout_ is never null. The
 * setters rebuild it at the last width, and size, lineCount and paint read that stored result,
 * while the intrinsic widths use a temporary layout and leave it alone.
 */
#include "ui/theme/pelu_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <cmath>
#include <limits>

#include "ui/kernel/ui_environment.h"

namespace pelu {

PeluText::PeluText(QString text, PeluTextStyle style, double textScale) : text_(std::move(text)), style_(style) {
  const double scale = textScale < 0 ? UiEnvironment::instance().textScale() : textScale;
  font_ = style_.font(scale);
  pitch_ = style_.line * scale;
  const QFontMetricsF fm(font_);
  // With a pitch of 24 and ascent plus descent of 20, 2 px go above and 2 below. A font taller
  // than the pitch makes this negative, and lines then overlap instead of spreading.
  half_leading_ = (pitch_ - (fm.ascent() + fm.descent())) / 2;
  layout(-1);
}

PeluText::~PeluText() = default;

void PeluText::setAlignment(Qt::Alignment horizontal) {
  align_ = horizontal & Qt::AlignHorizontal_Mask;
  layout(width_);
}

void PeluText::setUnderline(bool on) {
  font_.setUnderline(on);
  layout(width_);
}

void PeluText::setWrap(bool on) {
  wrap_ = on;
  layout(width_);
}

void PeluText::build(QTextLayout& l, double width) const {
  QString t = text_;
  // QTextLayout handles one paragraph and does not break at a newline; the line separator forces
  // the break.
  t.replace(QLatin1Char('\n'), QChar::LineSeparator);
  l.setText(t);
  l.setFont(font_);
  QTextOption opt(align_ ? align_ : Qt::AlignLeft);
  const bool bounded = width > 0 && std::isfinite(width);
  opt.setWrapMode(wrap_ && bounded ? QTextOption::WordWrap : QTextOption::ManualWrap);
  l.setTextOption(opt);
  l.setCacheEnabled(true);
  l.beginLayout();
  int i = 0;
  for (;;) {
    QTextLine line = l.createLine();
    if (!line.isValid()) break;
    if (bounded)
      line.setLineWidth(width);
    else
      line.setLineWidth(std::numeric_limits<qreal>::max() / 4);
    line.setPosition(QPointF(0, i * pitch_ + half_leading_));
    ++i;
  }
  l.endLayout();
}

void PeluText::layout(double maxWidth) {
  width_ = maxWidth;
  layout_ = std::make_unique<QTextLayout>();
  build(*layout_, maxWidth);
}

// Empty text still counts as one line, so its box keeps the height of a line.
int PeluText::lineCount() const { return text_.isEmpty() ? 1 : layout_->lineCount(); }

QSizeF PeluText::size() const {
  double w = 0;
  for (int i = 0; i < layout_->lineCount(); ++i) w = std::max(w, layout_->lineAt(i).naturalTextWidth());
  const bool bounded = width_ > 0 && std::isfinite(width_);
  // Centred or right-aligned text is placed relative to the full layout width, so the box must
  // span it.
  if (bounded && (align_ & (Qt::AlignHCenter | Qt::AlignRight))) w = width_;
  return QSizeF(std::ceil(w), lineCount() * pitch_);
}

double PeluText::maxIntrinsicWidth() const {
  QTextLayout l;
  build(l, -1);
  double w = 0;
  for (int i = 0; i < l.lineCount(); ++i) w = std::max(w, l.lineAt(i).naturalTextWidth());
  return std::ceil(w);
}

double PeluText::minIntrinsicWidth() const {
  if (!wrap_) return maxIntrinsicWidth();
  QTextLayout l;
  // A tiny but positive width still counts as bounded, so the text breaks at every word boundary
  // and the widest line is the widest word.
  build(l, 1e-3);
  double w = 0;
  for (int i = 0; i < l.lineCount(); ++i) w = std::max(w, l.lineAt(i).naturalTextWidth());
  return std::ceil(w);
}

double PeluText::baseline(int line) const {
  const QFontMetricsF fm(font_);
  return line * pitch_ + half_leading_ + fm.ascent();
}

void PeluText::paint(QPainter* painter, const QPointF& topLeft, const QColor& color) const {
  painter->save();
  painter->setPen(color);
  painter->setFont(font_);
  layout_->draw(painter, topLeft);
  painter->restore();
}

QSizeF PeluText::measure(const QString& text, const PeluTextStyle& style, double maxWidth) {
  PeluText t(text, style);
  t.layout(maxWidth);
  return t.size();
}

void PeluText::paint(QPainter* painter, const QRectF& rect, const QString& text, const PeluTextStyle& style,
                     const QColor& color, Qt::Alignment align, bool underline) {
  PeluText t(text, style);
  t.setUnderline(underline);
  t.setAlignment(align & Qt::AlignHorizontal_Mask);
  t.layout(rect.width());
  const double h = t.size().height();
  double y = rect.top();
  if (align & Qt::AlignVCenter)
    y = rect.top() + (rect.height() - h) / 2;
  else if (align & Qt::AlignBottom)
    y = rect.bottom() - h;
  t.paint(painter, QPointF(rect.left(), y), color);
}

}  // namespace pelu
