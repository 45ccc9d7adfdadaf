#pragma once
// Shared shape values of the sticker look: an outline side and per-corner radii, with the
// rounded-rectangle path they describe.

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace pelu {

enum class BorderStyle { none, solid };

struct BorderSide {
  QColor color = QColor(0, 0, 0);
  double width = 1.0;
  BorderStyle style = BorderStyle::solid;

  static BorderSide none() { return {QColor(0, 0, 0, 0), 0.0, BorderStyle::none}; }
  bool paints() const { return style != BorderStyle::none && width > 0; }

  // Width scaled by t (clamped at 0); a side scaled to 0 or less paints nothing.
  BorderSide scale(double t) const;
  // Blend at t of colour and width; `none` counts as a zero-width side of a transparent colour.
  static BorderSide lerp(const BorderSide& a, const BorderSide& b, double t);

  bool operator==(const BorderSide&) const = default;
  QString toString() const;  // "BorderSide(color: 0xFF231A15, width: 2.5, style: solid)"
};

// Circular corner radii, clockwise from the top left.
struct CornerRadii {
  double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;

  static CornerRadii all(double r) { return {r, r, r, r}; }
  CornerRadii scaled(double t) const { return {topLeft * t, topRight * t, bottomRight * t, bottomLeft * t}; }
  // Each radius clamped to 0..limit.
  CornerRadii clamped(double limit) const;
  CornerRadii grown(double by) const { return {topLeft + by, topRight + by, bottomRight + by, bottomLeft + by}; }
  static CornerRadii lerp(const CornerRadii& a, const CornerRadii& b, double t);
  bool operator==(const CornerRadii&) const = default;
};

// The rounded rectangle of `rect` with `radii`, each reduced to at most half the shorter side
// (so 999 gives a stadium or a circle). Clockwise from the top-left corner.
QPainterPath roundedRectPath(const QRectF& rect, const CornerRadii& radii);

// Shortest decimal form of a double that reads back exactly, with ".0" on whole numbers
// ("6.0", "4.444444444444445").
QString shortestDouble(double v);

}  // namespace pelu
