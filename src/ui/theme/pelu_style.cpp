/*
 * Draws and measures check boxes, radio buttons, sliders, scroll bars, menus and tooltips in the
 * app's own look, and hands whatever it does not handle to the Fusion base. Painting, hit testing
 * and sizing have to agree on geometry, so they share helpers: scrollSlider and sliderHandle place
 * the moving part for both drawing and subControlRect, and hitTestComplexControl asks
 * subControlRect in turn. Menus depend on three steps that must match: polish reserves room for
 * the shadow, drawPrimitive paints body and shadow, and styleHint cuts the window to that same
 * outline.
 */
#include "ui/theme/pelu_style.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleHintReturnMask>
#include <QStyleOption>

#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/theme/slider_shapes.h"

namespace pelu {
namespace {

// Pen width of the indicator and menu outlines. A pen straddles its path, so shapes are inset by
// half of it (1.25) to keep the whole stroke inside the widget's rect.
constexpr double kOutline = 2.5;
// Used for both painting and the window mask; if the two differed, the mask would clip the outline
// or show bare corners.
constexpr double kMenuRadius = 16;

// A menu's body lies above its hard shadow, which takes the bottom PeluStyle::kMenuShadow px.
QRectF menuBody(const QRect& rect) { return QRectF(rect).adjusted(0, 0, 0, -PeluStyle::kMenuShadow); }

const PeluTokens& tokensFor(const QWidget* w) { return PeluTokens::of(w); }

// The slider's share of the bar equals the page's share of the whole content. With a bar of 200
// px, range 300 and page step 100, it is 100 * 200 / 400 = 50 px long and travels over the other
// 150 px, so position 150 puts it at 75.
QRect scrollSlider(const QStyleOptionSlider* sb) {
  const bool horizontal = sb->orientation == Qt::Horizontal;
  const int len = horizontal ? sb->rect.width() : sb->rect.height();
  const int range = sb->maximum - sb->minimum;
  int sliderLen = len;
  if (range > 0) {
    // The product is taken in 64 bits, because page step times length can exceed an int for long
    // documents.
    sliderLen = static_cast<int>(static_cast<qint64>(sb->pageStep) * len / (range + sb->pageStep));
    // Keeps the slider easy to grab: 2 px computed for a very long document becomes 24. On a bar
    // shorter than 24 px the lower bound drops to the bar's length, which keeps the clamp's bounds
    // in order.
    sliderLen = std::clamp(sliderLen, std::min(len, 24), len);
  }
  const int pos =
      QStyle::sliderPositionFromValue(sb->minimum, sb->maximum, sb->sliderPosition, len - sliderLen, sb->upsideDown);
  return horizontal ? QRect(sb->rect.x() + pos, sb->rect.y(), sliderLen, sb->rect.height())
                    : QRect(sb->rect.x(), sb->rect.y() + pos, sb->rect.width(), sliderLen);
}

// The handle's left edge travels over the width less one thumb, so it never leaves the rect. In a
// rect 200 px wide and 28 high, value 50 of 0..100 gives x = 88 (half of 176) and y = 2.
QRect sliderHandle(const QStyleOptionSlider* s) {
  const int span = s->rect.width() - PeluStyle::kSliderThumb;
  // A rect narrower than the thumb would give a negative span; zero pins the handle to the left
  // edge instead.
  const int pos =
      QStyle::sliderPositionFromValue(s->minimum, s->maximum, s->sliderPosition, std::max(0, span), s->upsideDown);
  const int top = s->rect.y() + (s->rect.height() - PeluStyle::kSliderThumb) / 2;
  return QRect(s->rect.x() + pos, top, PeluStyle::kSliderThumb, PeluStyle::kSliderThumb);
}

}  // namespace

// QProxyStyle takes ownership of the Fusion style created here.
PeluStyle::PeluStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
  setObjectName(QStringLiteral("pelu"));
}

void PeluStyle::polish(QWidget* w) {
  QProxyStyle::polish(w);
  if (qobject_cast<QMenu*>(w)) {
    w->setAttribute(Qt::WA_TranslucentBackground, false);
    // Room below the items for the hard shadow.
    const QMargins m = w->contentsMargins();
    // Raises the margin to the shadow's height instead of adding to it, so polishing the same menu
    // again does not make it grow. A bottom margin of 0 becomes 4, while one of 6 stays.
    if (m.bottom() < kMenuShadow) w->setContentsMargins(m.left(), m.top(), m.right(), kMenuShadow);
  }
}

// Each handled element wraps its painting in save and restore, so pen, brush and antialiasing do
// not leak into what the caller paints next. Elements that return here skip Fusion completely; the
// others fall through to it.
void PeluStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const {
  const PeluTokens& t = tokensFor(w);
  const bool enabled = opt->state & State_Enabled;
  switch (pe) {
    case PE_IndicatorCheckBox: {
      p->save();
      p->setRenderHint(QPainter::Antialiasing);
      const QRectF r = QRectF(opt->rect).adjusted(kOutline / 2, kOutline / 2, -kOutline / 2, -kOutline / 2);
      // A partly checked box gets the accent fill too; only the mark drawn on it below differs, a
      // dash instead of a tick.
      const bool on = opt->state & (State_On | State_NoChange);
      p->setBrush(on ? t.accent : QColor(0, 0, 0, 0));
      p->setPen(QPen(enabled ? t.outline : t.inkMuted, kOutline));
      // The path runs along the middle of the stroke, so its radius is 6 less half the pen, 4.75,
      // which makes the outer edge come out at 6.
      p->drawRoundedRect(r, 6 - kOutline / 2, 6 - kOutline / 2);
      if (opt->state & State_On) {
        QPainterPath tick;
        const QRectF b = QRectF(opt->rect);
        // Tick points are fractions of the box, so the mark scales with it. In a 20 px box at the
        // origin they are (5.4, 10.4), (8.8, 13.6) and (14.8, 6.8).
        tick.moveTo(b.left() + b.width() * 0.27, b.top() + b.height() * 0.52);
        tick.lineTo(b.left() + b.width() * 0.44, b.top() + b.height() * 0.68);
        tick.lineTo(b.left() + b.width() * 0.74, b.top() + b.height() * 0.34);
        p->setPen(QPen(t.onAccent, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        p->drawPath(tick);
      } else if (opt->state & State_NoChange) {
        p->setPen(QPen(t.onAccent, 2.5, Qt::SolidLine, Qt::RoundCap));
        const QRectF b = QRectF(opt->rect);
        p->drawLine(QPointF(b.left() + b.width() * 0.3, b.center().y()),
                    QPointF(b.right() - b.width() * 0.3, b.center().y()));
      }
      p->restore();
      return;
    }
    case PE_IndicatorRadioButton: {
      p->save();
      p->setRenderHint(QPainter::Antialiasing);
      const QRectF r = QRectF(opt->rect).adjusted(kOutline / 2, kOutline / 2, -kOutline / 2, -kOutline / 2);
      const bool on = opt->state & State_On;
      p->setBrush(on ? t.accent : QColor(0, 0, 0, 0));
      p->setPen(QPen(enabled ? t.outline : t.inkMuted, kOutline));
      p->drawEllipse(r);
      if (on) {
        p->setPen(Qt::NoPen);
        p->setBrush(t.onAccent);
        // This is a radius, not a diameter: a 20 px indicator gets a dot 8 px across.
        const double d = opt->rect.width() * 0.2;
        p->drawEllipse(QRectF(opt->rect).center(), d, d);
      }
      p->restore();
      return;
    }
    case PE_PanelTipLabel: {
      p->save();
      p->setRenderHint(QPainter::Antialiasing);
      p->setPen(Qt::NoPen);
      p->setBrush(t.primary);
      // The radius has to equal the one styleHint uses for the tooltip mask.
      p->drawRoundedRect(QRectF(opt->rect), 10, 10);
      p->restore();
      return;
    }
    case PE_PanelMenu:
    case PE_FrameMenu: {
      p->save();
      p->setRenderHint(QPainter::Antialiasing);
      const bool menu = qobject_cast<const QMenu*>(w) != nullptr;
      // Only a real QMenu has the shadow strip reserved by polish; other widgets that ask for a
      // menu panel use their full rect.
      const QRectF body = menu ? menuBody(opt->rect) : QRectF(opt->rect);
      if (menu && pe == PE_PanelMenu) {
        // The sticker's hard shadow: the body moved down, less the body itself.
        QPainterPath shape;
        shape.addRoundedRect(body, kMenuRadius, kMenuRadius);
        QPainterPath moved;
        moved.addRoundedRect(body.translated(0, kMenuShadow), kMenuRadius, kMenuRadius);
        // Subtracting the body leaves just the crescent that shows below it, so no shadow colour
        // lies under the body's antialiased edge.
        p->fillPath(moved.subtracted(shape), t.shadow);
      }
      const QRectF r = body.adjusted(kOutline / 2, kOutline / 2, -kOutline / 2, -kOutline / 2);
      // The panel fills and outlines; the frame only outlines, since a fill there would cover
      // items already painted.
      p->setBrush(pe == PE_PanelMenu ? QBrush(t.surface) : Qt::NoBrush);
      p->setPen(QPen(t.outline, kOutline));
      p->drawRoundedRect(r, kMenuRadius - kOutline / 2, kMenuRadius - kOutline / 2);
      p->restore();
      return;
    }
    case PE_FrameFocusRect: {
      p->save();
      p->setRenderHint(QPainter::Antialiasing);
      p->setPen(QPen(t.ink, 2));
      p->setBrush(Qt::NoBrush);
      p->drawRoundedRect(QRectF(opt->rect).adjusted(1, 1, -1, -1), 6, 6);
      p->restore();
      return;
    }
    default:
      break;
  }
  QProxyStyle::drawPrimitive(pe, opt, p, w);
}

void PeluStyle::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const {
  const PeluTokens& t = tokensFor(w);
  switch (ce) {
    case CE_MenuItem:
      if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
        if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
          p->fillRect(QRect(mi->rect.left() + 12, mi->rect.center().y() - 1, mi->rect.width() - 24, 2), t.divider);
          return;
        }
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // A disabled item gets no highlight, even when the keyboard or mouse has selected it.
        if (mi->state & State_Selected && mi->state & State_Enabled) {
          p->setPen(Qt::NoPen);
          p->setBrush(t.hover);
          p->drawRoundedRect(QRectF(mi->rect).adjusted(4, 1, -4, -1), 10, 10);
        }
        QFont f = PeluTokens::menuItem().font(UiEnvironment::instance().textScale());
        p->setFont(f);
        p->setPen((mi->state & State_Enabled) ? t.ink : t.inkMuted);
        QString text = mi->text;
        // Qt puts an item's shortcut after a tab. Only the part before it is drawn, and
        // sizeFromContents cuts the text the same way, so measured and painted text match.
        const int tab = text.indexOf('\t');
        if (tab >= 0) text = text.left(tab);
        // The 16 px on each side are the 32 px that sizeFromContents adds to the text width;
        // change both together.
        p->drawText(mi->rect.adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text);
        p->restore();
        return;
      }
      break;
    // Nothing is painted for these areas, so the panel drawn by PE_PanelMenu shows through instead
    // of Fusion's own background.
    case CE_MenuEmptyArea:
    case CE_MenuVMargin:
    case CE_MenuHMargin:
      return;
    default:
      break;
  }
  QProxyStyle::drawControl(ce, opt, p, w);
}

void PeluStyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                                   const QWidget* w) const {
  const PeluTokens& t = tokensFor(w);
  if (cc == CC_Slider) {
    const auto* s = qstyleoption_cast<const QStyleOptionSlider*>(opt);
    // Vertical sliders are left to Fusion here, in subControlRect and in hitTestComplexControl
    // alike. Handling them in only one of the three would separate what is seen from what can be
    // clicked.
    if (s && s->orientation == Qt::Horizontal) {
      const PeluSliderTheme theme = peluSliderTheme(t);
      const bool enabled = s->state & State_Enabled;
      theme.track.paint(p, QPointF(s->rect.topLeft()), QSizeF(s->rect.size()), theme.trackColor, theme.trackHeight);
      const QRect handle = sliderHandle(s);
      theme.thumb.paint(p, QRectF(handle).center(), theme.thumbFill(enabled ? 1.0 : 0.0));
      return;
    }
  }
  if (cc == CC_ScrollBar) {
    if (const auto* sb = qstyleoption_cast<const QStyleOptionSlider*>(opt)) {
      // With nothing to scroll the bar stays blank, and the return below still keeps Fusion from
      // drawing its own.
      if (sb->maximum > sb->minimum) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(t.divider);
        p->drawRoundedRect(QRectF(scrollSlider(sb)), 3, 3);
        p->restore();
      }
      return;
    }
  }
  QProxyStyle::drawComplexControl(cc, opt, p, w);
}

QRect PeluStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                                const QWidget* w) const {
  if (cc == CC_Slider) {
    const auto* s = qstyleoption_cast<const QStyleOptionSlider*>(opt);
    if (s && s->orientation == Qt::Horizontal) {
      switch (sc) {
        case SC_SliderHandle:
          return sliderHandle(s);
        case SC_SliderGroove:
          return s->rect;
        default:
          return {};
      }
    }
  }
  if (cc == CC_ScrollBar) {
    if (const auto* sb = qstyleoption_cast<const QStyleOptionSlider*>(opt)) {
      const QRect slider = scrollSlider(sb);
      const bool horizontal = sb->orientation == Qt::Horizontal;
      switch (sc) {
        // The bar has no arrow buttons, so their rects are empty and the groove takes the full
        // length.
        case SC_ScrollBarAddLine:
        case SC_ScrollBarSubLine:
        case SC_ScrollBarFirst:
        case SC_ScrollBarLast:
          return {};
        case SC_ScrollBarGroove:
          return sb->rect;
        case SC_ScrollBarSlider:
          return slider;
        // The page areas fill what the slider leaves free on either side. QRect::right() is the
        // last pixel inside, hence the + 1 for the area after it: on a 200 px bar with a 50 px
        // slider at 75, the areas are 0..74 and 125..199, with no gap or overlap.
        case SC_ScrollBarSubPage:
          return horizontal ? QRect(sb->rect.left(), sb->rect.top(), slider.left() - sb->rect.left(), sb->rect.height())
                            : QRect(sb->rect.left(), sb->rect.top(), sb->rect.width(), slider.top() - sb->rect.top());
        case SC_ScrollBarAddPage:
          return horizontal
                     ? QRect(slider.right() + 1, sb->rect.top(), sb->rect.right() - slider.right(), sb->rect.height())
                     : QRect(sb->rect.left(), slider.bottom() + 1, sb->rect.width(),
                             sb->rect.bottom() - slider.bottom());
        default:
          return {};
      }
    }
  }
  return QProxyStyle::subControlRect(cc, opt, sc, w);
}

QStyle::SubControl PeluStyle::hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* opt,
                                                    const QPoint& pos, const QWidget* w) const {
  if (cc == CC_ScrollBar || cc == CC_Slider) {
    const auto* s = qstyleoption_cast<const QStyleOptionSlider*>(opt);
    if (s && (cc == CC_ScrollBar || s->orientation == Qt::Horizontal)) {
      // The first match wins, so the handle must come before the groove: the groove is the whole
      // slider rect and would otherwise swallow every press on the handle.
      const QList<SubControl> order =
          cc == CC_Slider ? QList<SubControl>{SC_SliderHandle, SC_SliderGroove}
                          : QList<SubControl>{SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage};
      for (SubControl sc : order)
        if (subControlRect(cc, opt, sc, w).contains(pos)) return sc;
      return SC_None;
    }
  }
  return QProxyStyle::hitTestComplexControl(cc, opt, pos, w);
}

int PeluStyle::pixelMetric(PixelMetric pm, const QStyleOption* opt, const QWidget* w) const {
  switch (pm) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
      return kIndicatorSize;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
      return 10;
    case PM_ScrollBarExtent:
      return kScrollBarExtent;
    case PM_ScrollBarSliderMin:
      // Must stay equal to the minimum length in scrollSlider.
      return 24;
    case PM_SliderLength:
    case PM_SliderControlThickness:
      return kSliderThumb;
    case PM_SliderThickness:
      return kSliderThumb + 4;
    case PM_MenuPanelWidth:
      // Whole pixels that cover the 2.5 outline, so items do not paint over it.
      return 3;
    case PM_MenuVMargin:
      return 8;
    case PM_MenuHMargin:
      return 4;
    case PM_ToolTipLabelFrameWidth:
      return 6;
    default:
      break;
  }
  return QProxyStyle::pixelMetric(pm, opt, w);
}

int PeluStyle::styleHint(StyleHint sh, const QStyleOption* opt, const QWidget* w, QStyleHintReturn* ret) const {
  switch (sh) {
    case SH_Menu_Mask:
    case SH_ToolTip_Mask:
      // Top-level pop-ups are opaque (a translucent window shows black without a compositor):
      // rounded corners come from a window mask.
      if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(ret); mask && opt) {
        QPainterPath path;
        if (sh == SH_Menu_Mask && qobject_cast<const QMenu*>(w)) {
          // The body and its hard shadow below.
          const QRectF body = menuBody(opt->rect);
          path.addRoundedRect(body, kMenuRadius, kMenuRadius);
          QPainterPath shadow;
          shadow.addRoundedRect(body.translated(0, kMenuShadow), kMenuRadius, kMenuRadius);
          // The outlines are united, not just added: QRegion fills by the odd-even rule by
          // default, so two overlapping shapes would cancel out and leave a hole in the menu. For
          // a 100 px high rect the body covers 0..96 and the shadow 4..100.
          path = path.united(shadow);
        } else {
          const double r = sh == SH_Menu_Mask ? kMenuRadius : 10;
          path.addRoundedRect(QRectF(opt->rect), r, r);
        }
        // A region holds whole pixels, so the curve is rounded to integer points. Returning 1
        // tells Qt that the mask has been filled in.
        mask->region = QRegion(path.toFillPolygon().toPolygon());
        return 1;
      }
      return 0;
    case SH_Widget_Animation_Duration:
      // A duration of 0 turns the stock widgets' animations off.
      return UiEnvironment::instance().reducedMotion() ? 0 : QProxyStyle::styleHint(sh, opt, w, ret);
    case SH_ScrollBar_Transient:
      return 0;
    case SH_ScrollBar_ContextMenu:
      return 0;
    case SH_Slider_AbsoluteSetButtons:
      // A left press in the groove moves the thumb straight there instead of by a page step.
      return Qt::LeftButton;
    default:
      break;
  }
  return QProxyStyle::styleHint(sh, opt, w, ret);
}

// Menu rows are sized from the same font and the same cut text that drawControl paints; other
// contents go to Fusion. A label 80 px wide gives a row 112 px wide.
QSize PeluStyle::sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size, const QWidget* w) const {
  if (ct == CT_MenuItem) {
    if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
      if (mi->menuItemType == QStyleOptionMenuItem::Separator) return QSize(size.width(), 10);
      const QFontMetrics fm(PeluTokens::menuItem().font(UiEnvironment::instance().textScale()));
      QString text = mi->text;
      const int tab = text.indexOf('\t');
      if (tab >= 0) text = text.left(tab);
      return QSize(fm.horizontalAdvance(text) + 32, static_cast<int>(PeluTokens::menuItem().line));
    }
  }
  return QProxyStyle::sizeFromContents(ct, opt, size, w);
}

}  // namespace pelu
