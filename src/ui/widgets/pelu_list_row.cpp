/*
 * Lays out and paints a tappable row whose height follows its width. layoutFor() is the single
 * source of geometry: heightForWidth() takes the content height from it and paintEvent() takes the
 * part rectangles, so measuring and drawing agree. Setters for the contents store the new value
 * and call changed() to redo layout and paint. Activation, hover and the enabled state come from
 * PeluControl, with rowRect() as the shared area for hits, hover tint and focus ring.
 */
#include "ui/widgets/pelu_list_row.h"

#include <QPainter>
#include <cmath>

#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/dashed.h"
#include "ui/widgets/pelu_focus_ring.h"

namespace pelu {
namespace {

// Measures a text laid out in the given width and caps the result to it. With a width of zero or
// less the cap is off, so the caller has to limit the result itself.
QSizeF textSize(const QString& text, const PeluTextStyle& style, double width, Qt::Alignment align = Qt::AlignLeft) {
  PeluText t(text, style);
  t.setAlignment(align);
  t.layout(width);
  const QSizeF s = t.size();
  return QSizeF(std::min(s.width(), width > 0 ? width : s.width()), s.height());
}

}  // namespace

PeluListRow::PeluListRow(const QString& title, std::function<void()> onTap, std::optional<PeluIcons> icon,
                         std::optional<QString> subtitle, bool divider, std::optional<QString> value, bool inBlock,
                         QWidget* parent)
    : PeluControl(parent),
      title_(title),
      subtitle_(std::move(subtitle)),
      value_(std::move(value)),
      icon_(icon),
      divider_(divider),
      inBlock_(inBlock),
      ring_(nullptr) {
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
  // isFlat() reads divider_ and inBlock_, which the initializer list has already set. The radius
  // is chosen once here and is not updated later.
  ring_ = new PeluFocusRing(this, CornerRadii::all(isFlat() ? 0 : kRadius));
  ring_->setOutlineRect([this] { return rowRect(); });
  setOnPressed(std::move(onTap));
  connect(&UiEnvironment::instance(), &UiEnvironment::textScaleChanged, this, [this] { changed(); });
}

void PeluListRow::changed() {
  updateGeometry();
  update();
}

void PeluListRow::setTitle(const QString& title) {
  title_ = title;
  changed();
}
void PeluListRow::setSubtitle(std::optional<QString> subtitle) {
  subtitle_ = std::move(subtitle);
  changed();
}
void PeluListRow::setValue(std::optional<QString> value) {
  value_ = std::move(value);
  changed();
}
void PeluListRow::setIcon(std::optional<PeluIcons> icon) {
  icon_ = icon;
  changed();
}

// Works in two passes: first the horizontal positions with every part at a provisional y, then the
// vertical ones once the tallest part is known. For a plain row 300 px wide with an icon and a
// value 60 px wide, the chevron spans 272 to 294, the value 198 to 258 and the icon 6 to 28, which
// leaves the title 42 to 184.
PeluListRow::Parts PeluListRow::layoutFor(double width, double* contentHeight) const {
  Parts parts;
  const double pad = sidePadding();
  const double inner = std::max(0.0, width - 2 * pad);
  double x = pad;
  double right = pad + inner;
  // From the right: chevron, value.
  parts.chevron = QRectF(right - kIconSize, 0, kIconSize, kIconSize);
  right -= kIconSize + kGap;
  if (value_) {
    const QSizeF v = textSize(*value_, PeluTokens::rowValue(), inner / 2, Qt::AlignRight);
    // Capped again because textSize() does not cap when the available width is zero.
    const double vw = std::min(v.width(), inner / 2);
    parts.value = QRectF(right - vw, 0, vw, v.height());
    right -= vw + kGap;
  }
  if (icon_) {
    parts.icon = QRectF(x, 0, kIconSize, kIconSize);
    x += kIconSize + kGap;
  }
  // In a very narrow row the fixed parts can use up all the width; the text column then becomes
  // zero wide, not negative.
  const double tw = std::max(0.0, right - x);
  const QSizeF ts = textSize(title_, PeluTokens::listRow(), tw);
  parts.title = QRectF(x, 0, tw, ts.height());
  double columnH = ts.height();
  if (subtitle_) {
    const QSizeF ss = textSize(*subtitle_, PeluTokens::rowSubtitle(), tw);
    parts.subtitle = QRectF(x, columnH, tw, ss.height());
    columnH += ss.height();
  }
  // Without a value its rectangle is still empty and adds a height of 0, so no test is needed.
  double h = std::max({columnH, kIconSize, parts.value.height()});
  h = std::max(h, double(isFlat() ? kFlatMinHeight : kMinHeight));
  // Centre every part vertically in the content box.
  const double top = topSpace() + dividerSpace();
  // Title and subtitle are centred as one block: a 44 px column in 52 px of content starts 4 px
  // below the top of the content box.
  const double colTop = top + (h - columnH) / 2;
  parts.title.moveTop(colTop);
  if (subtitle_) parts.subtitle.moveTop(colTop + ts.height());
  parts.chevron.moveTop(top + (h - kIconSize) / 2);
  if (icon_) parts.icon.moveTop(top + (h - kIconSize) / 2);
  if (value_) parts.value.moveTop(top + (h - parts.value.height()) / 2);
  if (contentHeight) *contentHeight = h;
  return parts;
}

PeluListRow::Parts PeluListRow::parts() const { return layoutFor(width(), nullptr); }

// The divider belongs to this box; only the extra block space above is left out.
QRectF PeluListRow::rowRect() const { return QRectF(0, topSpace(), width(), height() - topSpace()); }

int PeluListRow::heightForWidth(int w) const {
  double h = 0;
  layoutFor(w, &h);
  // Rounded up so that a fractional text height is not cut off at the bottom.
  return static_cast<int>(std::ceil(topSpace() + dividerSpace() + h));
}

QSize PeluListRow::sizeHint() const {
  double w = 2 * sidePadding() + kIconSize + kGap;
  if (icon_) w += kIconSize + kGap;
  PeluText t(title_, PeluTokens::listRow());
  double cw = t.maxIntrinsicWidth();
  if (subtitle_) cw = std::max(cw, PeluText(*subtitle_, PeluTokens::rowSubtitle()).maxIntrinsicWidth());
  w += cw;
  if (value_) w += PeluText(*value_, PeluTokens::rowValue()).maxIntrinsicWidth() + kGap;
  const int iw = static_cast<int>(std::ceil(w));
  // The height is computed for the rounded width, the same width a layout would assign from this
  // hint.
  return QSize(iw, heightForWidth(iw));
}

QSize PeluListRow::minimumSizeHint() const {
  // Reserves the chevron, an icon column even when there is no icon, and 40 px for text: 124 px
  // with the side padding of 6.
  const int w = static_cast<int>(2 * sidePadding() + 2 * (kIconSize + kGap) + 40);
  return QSize(w, heightForWidth(w));
}

Semantics PeluListRow::semantics() const {
  Semantics s = PeluControl::semantics();
  s.name = subtitle_ ? title_ + QLatin1Char('\n') + *subtitle_ : title_;
  s.value = value_.value_or(QString());
  return s;
}

void PeluListRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& t = PeluTokens::of(this);
  const bool enabled = hasAction();
  const QColor content = enabled ? t.ink : t.inkMuted;
  const QRectF row = rowRect();
  // The tint goes down first so that the divider and the contents stay on top of it.
  if (enabled && isHovered()) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.hover);
    if (isFlat())
      p.drawRect(row);
    else
      p.drawRoundedRect(row, kRadius, kRadius);
  }
  if (isFlat()) {
    p.save();
    // The line painter is given only a size, so the origin is moved to the top of the row and
    // restored before the parts, which are in widget coordinates.
    p.translate(0, row.top());
    DashedLinePainter{t.divider, DashedDivider::kThickness}.paint(&p, QSizeF(width(), DashedDivider::kThickness));
    p.restore();
  }
  const Parts parts = this->parts();
  if (icon_) PeluIconPainter{*icon_, content}.paint(&p, parts.icon);
  PeluText::paint(&p, parts.title, title_, PeluTokens::listRow(), content);
  if (subtitle_) PeluText::paint(&p, parts.subtitle, *subtitle_, PeluTokens::rowSubtitle(), t.inkMuted);
  if (value_)
    PeluText::paint(&p, parts.value, *value_, PeluTokens::rowValue(), t.inkMuted, Qt::AlignRight | Qt::AlignTop);
  PeluIconPainter{PeluIcons::chevronRight, content}.paint(&p, parts.chevron);
}

}  // namespace pelu
