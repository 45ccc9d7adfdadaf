#pragma once
// The sticker look's box decoration: flat fill, opaque outline, one blur-free hard shadow
// straight below. Widgets reserve room for the shadow inside their own rect.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <optional>

#include "ui/widgets/border_side.h"

class QPainter;

namespace pelu {

class PeluTokens;

struct HardShadow {
  QColor color;
  QPointF offset;
  bool operator==(const HardShadow&) const = default;
};

struct StickerDecoration {
  QColor fill;
  BorderSide border;
  double radius = 20;
  std::optional<HardShadow> shadow;

  // fill: `fill` or tokens.surface; border `width` in tokens.outline; corners `radius`; a hard
  // shadow in tokens.shadow at `shadow` unless it is passed as std::nullopt (views inside a
  // StickerPress, which draws the shadow itself).
  static StickerDecoration of(const PeluTokens& tokens, std::optional<QColor> fill = std::nullopt, double radius = 20,
                              std::optional<QPointF> shadow = QPointF(0, 4), double width = 2.5);

  static HardShadow hardShadow(const QColor& color, const QPointF& offset) { return {color, offset}; }

  // Paints shadow, fill and outline for the box `rect` (the shadow falls outside it). The
  // outline is drawn inside the box.
  void paint(QPainter* painter, const QRectF& rect) const;

  bool operator==(const StickerDecoration&) const = default;
};

// Paints a hard shadow of the rounded box `rect` (radii, or a circle when `circle`).
void paintHardShadow(QPainter* painter, const QRectF& rect, const CornerRadii& radii, bool circle,
                     const HardShadow& shadow);

}  // namespace pelu
