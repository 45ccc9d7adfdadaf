#pragma once
// Countdowns in fixed digit cells. Qt 6.4 cannot switch a font's tabular figures on, so digits
// are laid one by one in cells as wide as the widest digit of the style: "1:11" and "0:00" take
// the same width and a running countdown never jitters.

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "ui/theme/pelu_text_style.h"

class QPainter;

namespace pelu {

namespace TabularText {

// The text's box at `textScale` (< 0: the UI environment's): digit cells plus the other
// characters' own advances, one line of the style's pitch.
QSizeF size(const QString& text, const PeluTextStyle& style, double textScale = -1);
// Paints the text centred in `rect`, scaled down uniformly when it does not fit.
void paint(QPainter* painter, const QRectF& rect, const QString& text, const PeluTextStyle& style, const QColor& color,
           double textScale = -1);

}  // namespace TabularText

}  // namespace pelu
