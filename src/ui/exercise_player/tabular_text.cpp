/*
 * Lays text out character by character so that digits share one cell width while other characters
 * keep their natural advance. paint() resolves the scale once, asks size() for the natural box at
 * that scale, derives a shrink factor, and then walks the text with the same advances that size()
 * summed, so measured and painted widths agree.
 */
#include "ui/exercise_player/tabular_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "ui/kernel/ui_environment.h"

namespace pelu {

namespace TabularText {

namespace {

double scaleOf(double textScale) { return textScale < 0 ? UiEnvironment::instance().textScale() : textScale; }

double digitCell(const QFontMetricsF& m) {
  double w = 0;
  for (QChar c = u'0'; c <= u'9'; c = QChar(c.unicode() + 1)) w = std::max(w, m.horizontalAdvance(c));
  return w;
}

double advanceOf(const QFontMetricsF& m, double cell, QChar c) { return c.isDigit() ? cell : m.horizontalAdvance(c); }

}  // namespace

QSizeF size(const QString& text, const PeluTextStyle& style, double textScale) {
  const double scale = scaleOf(textScale);
  const QFontMetricsF m(style.font(scale));
  const double cell = digitCell(m);
  double w = 0;
  for (QChar c : text) w += advanceOf(m, cell, c);
  return {w, style.line * scale};
}

void paint(QPainter* painter, const QRectF& rect, const QString& text, const PeluTextStyle& style, const QColor& color,
           double textScale) {
  if (rect.width() <= 0 || rect.height() <= 0 || text.isEmpty()) return;
  const double scale = scaleOf(textScale);
  const QFont font = style.font(scale);
  const QFontMetricsF m(font);
  const double cell = digitCell(m);
  const QSizeF box = size(text, style, scale);
  // The leading 1.0 forbids enlarging: a 120x20 box in a 60x40 rect gives min(1, 0.5, 2) = 0.5.
  // The inner max() calls keep a zero-sized box from dividing by zero.
  const double fit =
      std::min({1.0, rect.width() / std::max(1.0, box.width()), rect.height() / std::max(1.0, box.height())});
  painter->save();
  painter->setRenderHint(QPainter::TextAntialiasing);
  painter->translate(rect.center());
  painter->scale(fit, fit);
  painter->setFont(font);
  painter->setPen(color);
  // The origin is now the rect's centre. With a box height of 20, ascent 12 and descent 4, this is
  // -10 + 2 + 12 = 4 below it.
  const double baseline = -box.height() / 2 + (box.height() - (m.ascent() + m.descent())) / 2 + m.ascent();
  double x = -box.width() / 2;
  for (QChar c : text) {
    const double a = advanceOf(m, cell, c);
    const double glyph = m.horizontalAdvance(c);
    // A narrow digit is centred in its cell: a 6-wide glyph in a 10-wide cell shifts by 2. Other
    // characters shift by 0.
    painter->drawText(QPointF(x + (a - glyph) / 2, baseline), QString(c));
    x += a;
  }
  painter->restore();
}

}  // namespace TabularText

}  // namespace pelu
