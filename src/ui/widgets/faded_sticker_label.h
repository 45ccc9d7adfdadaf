#pragma once
// A short text on a sticker box, faded as one: the box and the text are painted into a layer
// first, so the fill and the outline never show through each other while the label fades.

#include <QColor>
#include <QPointF>
#include <QString>

#include "ui/widgets/sticker_decoration.h"

class QWidget;

namespace pelu {

struct PeluTextStyle;

// Paints `decoration` over the whole of `widget` with `text` centred inside it, `padding` in
// from each side, at `opacity` (nothing at 0 or less). Call from the widget's paintEvent.
void paintFadedStickerLabel(QWidget* widget, double opacity, const StickerDecoration& decoration,
                            const QPointF& padding, const QString& text, const PeluTextStyle& style,
                            const QColor& textColor);

}  // namespace pelu
