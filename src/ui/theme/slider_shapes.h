#pragma once
// The slider's look: one flat track colour for the whole bar (no active part), an outlined
// bar, and an accent thumb with a ring and a hard crescent shadow. Used by PeluStyle for
// QSlider.

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace pelu {

class PeluTokens;

struct PeluSliderThumbShape {
  QColor outlineColor;
  QColor shadowColor;
  double diameter = 24;
  double ringWidth = 2.5;
  QPointF shadowOffset = QPointF(0, 2);

  QSizeF preferredSize() const { return QSizeF(diameter, diameter); }
  // `fill` is the thumb colour blended by the enable animation; invalid = no fill.
  void paint(QPainter* painter, const QPointF& centre, const QColor& fill) const;
};

struct PeluSliderTrackShape {
  QColor outlineColor;
  double outlineWidth = 2;
  double sideInset = 12;

  // Where the thumb centre travels, for a slider box at `offset` with `size`.
  QRectF preferredRect(const QPointF& offset, const QSizeF& size, double trackHeight = 10) const;
  // The bar that is painted: the preferred rect widened to the whole box.
  QRectF paintedRect(const QPointF& offset, const QSizeF& size, double trackHeight = 10) const;
  void paint(QPainter* painter, const QPointF& offset, const QSizeF& size, const QColor& fill,
             double trackHeight = 10) const;
};

struct PeluSliderTheme {
  double trackHeight = 10;
  QColor trackColor;          // active, inactive and disabled tracks alike
  QColor thumbColor;          // accent
  QColor disabledThumbColor;  // track
  double overlayRadius = 15;  // transparent overlay
  bool showValueIndicator = false;
  PeluSliderThumbShape thumb;
  PeluSliderTrackShape track;

  // Thumb fill at enable-animation value t (0 disabled, 1 enabled).
  QColor thumbFill(double enabledT) const;
};

PeluSliderTheme peluSliderTheme(const PeluTokens& tokens);

}  // namespace pelu
