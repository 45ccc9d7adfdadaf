#pragma once
// StickerBorder: a rounded-rectangle outline that also paints a hard shadow below the shape
// (dialogs, menus, pickers). Only the part of the moved shape that the shape does not cover
// is filled, so a translucent body never shows the shadow through it.

#include <QPointF>
#include <optional>

#include "ui/widgets/border_side.h"

class QPainter;

namespace pelu {

class PeluTokens;

class StickerBorder {
 public:
  StickerBorder() = default;
  StickerBorder(BorderSide side, CornerRadii radii, QPointF shadowOffset, QColor shadowColor)
      : side(side), borderRadius(radii), shadowOffset(shadowOffset), shadowColor(shadowColor) {}

  BorderSide side = BorderSide::none();
  CornerRadii borderRadius;
  QPointF shadowOffset;
  QColor shadowColor = QColor(0, 0, 0, 0);

  // Side 2.5 in outline, corners 16, shadow (0, 4) in tokens.shadow.
  static StickerBorder of(const PeluTokens& tokens);

  QPainterPath outerPath(const QRectF& rect) const;
  QPainterPath shadowPath(const QRectF& rect) const;
  bool paintsShadow() const { return shadowOffset != QPointF() && shadowColor.alpha() > 0; }
  // Shadow first (when it paints), then the outline drawn inside `rect`.
  void paint(QPainter* painter, const QRectF& rect) const;

  StickerBorder scale(double t) const;
  StickerBorder copyWith(std::optional<BorderSide> side = std::nullopt) const;
  // Blend towards another sticker border; from none (a == nullptr) it is b.scale(t).
  static StickerBorder lerp(const StickerBorder* a, const StickerBorder& b, double t);

  bool operator==(const StickerBorder&) const = default;
};

}  // namespace pelu
