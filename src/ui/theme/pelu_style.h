#pragma once
// The sticker look for Qt's stock widgets, on top of the Fusion style: sliders (outlined track,
// accent thumb with a hard crescent shadow), checkboxes and radios (2.5 outlines, accent fill),
// thin scrollbars without arrows, opaque sticker menus with their hard shadow, and tooltips. Colours come from
// PeluTokens::of(widget) at paint time, so token scopes apply to stock widgets too.

#include <QProxyStyle>

namespace pelu {

class PeluStyle : public QProxyStyle {
  Q_OBJECT
 public:
  PeluStyle();

  static constexpr int kIndicatorSize = 20;
  static constexpr int kScrollBarExtent = 6;
  static constexpr int kSliderThumb = 24;
  // Menus: opaque sticker pop-ups (radius 16, 2.5 outline) with a hard shadow this tall below.
  static constexpr int kMenuShadow = 4;

  void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override;
  void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const override;
  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                          const QWidget* w) const override;
  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                       const QWidget* w) const override;
  SubControl hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, const QPoint& pos,
                                   const QWidget* w) const override;
  int pixelMetric(PixelMetric pm, const QStyleOption* opt, const QWidget* w) const override;
  int styleHint(StyleHint sh, const QStyleOption* opt, const QWidget* w, QStyleHintReturn* ret) const override;
  QSize sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size, const QWidget* w) const override;
  void polish(QWidget* w) override;
  using QProxyStyle::polish;
};

}  // namespace pelu
