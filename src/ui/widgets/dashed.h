#pragma once
// Dashed lines and outlines: the look's sign for what is not available yet, and for light
// separation. All use DashPattern::css.

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>
#include <optional>

#include "ui/kernel/semantics.h"
#include "ui/widgets/border_side.h"
#include "ui/widgets/dash_pattern.h"

class QPainter;

namespace pelu {

// A horizontal dashed line in a w × h box: rectangles `thickness` tall at the top of the box.
struct DashedLinePainter {
  QColor color;
  double thickness = 2;
  void paint(QPainter* painter, const QSizeF& size) const;
  bool operator==(const DashedLinePainter&) const = default;
};

// A 2 px dashed line in the token set's divider colour, as wide as its parent allows.
// Excluded from semantics.
class DashedDivider : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  static constexpr double kThickness = 2;
  explicit DashedDivider(QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(16, 2); }
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A stadium outline drawn in dashes (the disabled primary button).
class DashedStadiumBorder {
 public:
  DashedStadiumBorder() = default;
  explicit DashedStadiumBorder(BorderSide side) : side(side) {}

  BorderSide side = BorderSide::none();

  // The stadium of rect: radii half its shorter side.
  QPainterPath outerPath(const QRectF& rect) const;
  // The line the dashes run along: the middle of a stroke `width` wide inside rect; clockwise
  // from the top-left end of the straight top edge (for wide rects).
  static QPainterPath centreLine(const QRectF& rect, double width);
  void paint(QPainter* painter, const QRectF& rect) const;

  DashedStadiumBorder copyWith(std::optional<BorderSide> side = std::nullopt) const;
  DashedStadiumBorder scale(double t) const { return DashedStadiumBorder(side.scale(t)); }
  // From another dashed stadium (or from none: scale(t)); nullopt where the blend is not this kind's.
  DashedStadiumBorder lerpFrom(const DashedStadiumBorder* a, double t) const;
  DashedStadiumBorder lerpTo(const DashedStadiumBorder& b, double t) const;

  bool operator==(const DashedStadiumBorder&) const = default;
  QString toString() const { return QStringLiteral("DashedStadiumBorder(%1)").arg(side.toString()); }
};

}  // namespace pelu
