/*
 * Lays out and paints the building blocks of the phone pages. The page column always ends in a
 * stretch, and add(), gap(), count() and truncate() all work on the items before it. Chips and
 * tick rows take their size from measured text, so the text styles used for measuring and for
 * painting must stay the same. Their selected or ticked state is given at construction and only
 * read afterwards, while WrapRow runs one routine both to compute its height and to place its
 * children.
 */
#include "ui/screens/phone_common/phone_page.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu {

namespace {
// The nearest token scope's colours, else the app's (the theme in force).
const PeluTokens& tokensFor(const QWidget* w) { return PeluTokens::of(w); }
// The scrolled column: as tall as its items at its width (the scroll area otherwise takes the
// sum of the items' narrowest-case minimum heights).
class PageColumn final : public QWidget {
 public:
  QSize minimumSizeHint() const override { return QSize(0, 0); }
};
}  // namespace

PhonePage::PhonePage(QWidget* parent) : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("phonePage.scroll");
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // phones scroll by touch
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setAutoFillBackground(false);
  content_ = new PageColumn;
  content_->setAutoFillBackground(false);
  column_ = new QVBoxLayout(content_);
  column_->setContentsMargins(16, 0, 16, 24);
  column_->setSpacing(0);
  // Stops the layout from setting a minimum size on the column, which would take precedence over
  // the zero hint of PageColumn.
  column_->setSizeConstraint(QLayout::SetNoConstraint);
  // Keeps the items at the top of a tall page. It must stay the last item, since the other methods
  // insert at count() - 1 of the layout.
  column_->addStretch(1);
  scroll_->setWidget(content_);
  content_->setAutoFillBackground(false);  // setWidget turns it on
  outer->addWidget(scroll_);
}

// The layout makes the widget a child of the column, so the page owns it from here on. show()
// comes after that, because a widget without a parent would open as a window.
void PhonePage::add(QWidget* w) {
  column_->insertWidget(column_->count() - 1, w);
  w->show();
}
void PhonePage::gap(int px) { column_->insertSpacing(column_->count() - 1, px); }
// Leaves out the closing stretch but includes gaps: a bar, a gap and a card count as 3.
int PhonePage::count() const { return column_->count() - 1; }

// Takes items at index `keep` until none is left there, as the later ones move down. With a bar, a
// gap and a card, truncate(1) removes index 1 twice and leaves the bar and the stretch. A `keep`
// of count() or more changes nothing.
void PhonePage::truncate(int keep) {
  while (count() > keep) {
    QLayoutItem* item = column_->takeAt(keep);
    // Deleted later, so a widget whose own press led here is still alive when its handler returns.
    // Gaps have no widget.
    if (QWidget* w = item->widget()) w->deleteLater(), w->hide();
    delete item;
  }
}

ChoiceChip::ChoiceChip(const QString& label, bool selected, std::function<void()> onSelected, QWidget* parent)
    : PeluControl(parent), label_(label), selected_(selected) {
  setOnPressed(std::move(onSelected));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Adds 16 px on each side of the text and 8 px above and below, with a least height of 36. A text
// of 41.2 by 17 gives 42 + 32 = 74 wide and max(36, 33) = 36 high.
QSize ChoiceChip::sizeHint() const {
  const QSizeF text = PeluText::measure(label_, PeluTokens::chip());
  return QSize(int(std::ceil(text.width())) + 32, std::max(36, int(std::ceil(text.height())) + 16));
}

// Reported as a radio button, so assistive tools announce the chip as one choice with a checked
// state.
Semantics ChoiceChip::semantics() const {
  Semantics s = PeluControl::semantics();
  s.role = QAccessible::RadioButton;
  s.name = label_;
  s.checkable = true;
  s.checked = selected_;
  return s;
}

void ChoiceChip::paintEvent(QPaintEvent*) {
  const PeluTokens& t = tokensFor(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The pen is centred on its path, so the shape is moved in by half the border to keep the full 2
  // px inside the widget.
  QRectF r = QRectF(rect()).adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2);
  QColor fill = selected_ ? t.primary : t.surface;
  if (!selected_ && isHovered()) fill = fill.darker(104);
  p.setPen(QPen(t.outline, kBorder));
  p.setBrush(fill);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  if (hasFocus()) {
    p.setPen(QPen(t.outline, 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(-0.5, -0.5, 0.5, 0.5), r.height() / 2, r.height() / 2);
  }
  PeluText::paint(&p, QRectF(rect()), label_, PeluTokens::chip(), selected_ ? t.onPrimary : t.ink, Qt::AlignCenter);
}

WrapRow::WrapRow(int hGap, int vGap, QWidget* parent) : QWidget(parent), hGap_(hGap), vGap_(vGap) {
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Lets a parent layout ask heightForWidth(), without which wrapped rows would get no extra
  // height.
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

// setParent() hides the widget, so show() has to follow it. updateGeometry() makes the parent
// layout ask for the row's size again.
void WrapRow::addWidget(QWidget* w) {
  w->setParent(this);
  items_.append(w);
  w->show();
  updateGeometry();
}

// Walks the items and returns the total height; it moves them only when `apply` is set. With width
// 200, gaps of 8 and three items of 90 by 36, the second sits at x = 98 and ends at 188, the third
// would end at 286 and wraps to y = 44, and the height is 80.
int WrapRow::place(int width, bool apply) {
  int x = 0, y = 0, rowH = 0;
  for (QWidget* w : items_) {
    QSize s = w->sizeHint();
    // The x > 0 test keeps an item wider than the whole row on its own line instead of leaving an
    // empty line before it; its width is then cut to the row.
    if (x > 0 && x + s.width() > width) {
      x = 0;
      y += rowH + vGap_;
      rowH = 0;
    }
    if (apply) w->setGeometry(x, y, std::min(s.width(), width), s.height());
    x += s.width() + hGap_;
    rowH = std::max(rowH, s.height());
  }
  return items_.isEmpty() ? 0 : y + rowH;
}

// The cast is sound because place() changes nothing when `apply` is false.
QSize WrapRow::sizeHint() const { return QSize(200, const_cast<WrapRow*>(this)->place(200, false)); }
QSize WrapRow::minimumSizeHint() const { return QSize(0, 0); }
int WrapRow::heightForWidth(int w) const { return const_cast<WrapRow*>(this)->place(w, false); }
void WrapRow::resizeEvent(QResizeEvent* e) { place(e->size().width(), true); }

}  // namespace pelu

namespace pelu {

TickRow::TickRow(Kind kind, const QString& title, std::optional<QString> subtitle, bool ticked,
                 std::function<void()> onTap, QWidget* parent)
    : PeluControl(parent), kind_(kind), title_(title), subtitle_(std::move(subtitle)), ticked_(ticked) {
  setOnPressed(std::move(onTap));
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

QSize TickRow::sizeHint() const { return QSize(240, heightForWidth(358)); }

// Title and optional subtitle with 2 px between them, plus 20 px of padding, but at least 52.
// Heights of 20 and 16 give 38 + 20 = 58; a title of 20 alone gives 40 and is raised to 52.
int TickRow::heightForWidth(int w) const {
  double h = PeluText::measure(title_, PeluTokens::listRow(), textWidth(w)).height();
  if (subtitle_) h += 2 + PeluText::measure(*subtitle_, PeluTokens::rowSubtitle(), textWidth(w)).height();
  return std::max(52, int(std::ceil(h)) + 20);
}

Semantics TickRow::semantics() const {
  Semantics s = PeluControl::semantics();
  s.role = kind_ == Kind::radio ? QAccessible::RadioButton : QAccessible::CheckBox;
  s.name = title_;
  if (subtitle_) s.description = *subtitle_;
  s.checkable = true;
  s.checked = ticked_;
  return s;
}

void TickRow::paintEvent(QPaintEvent*) {
  const PeluTokens& t = tokensFor(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!hasAction()) p.setOpacity(0.45);
  if (hasAction() && (isHovered() || isPressedDown()))
    p.fillRect(rect(), QColor(t.ink.red(), t.ink.green(), t.ink.blue(), 14));
  const double tw = textWidth(width());
  const QSizeF title = PeluText::measure(title_, PeluTokens::listRow(), tw);
  // The height of -2 cancels the 2 px gap subtracted below when there is no subtitle, so the title
  // is centred alone: in a row of 52 a title of 20 starts at y = 16.
  const QSizeF sub = subtitle_ ? PeluText::measure(*subtitle_, PeluTokens::rowSubtitle(), tw) : QSizeF(0, -2);
  double y = (height() - title.height() - 2 - sub.height()) / 2;
  PeluText::paint(&p, QRectF(6, y, tw, title.height()), title_, PeluTokens::listRow(), t.ink);
  if (subtitle_)
    PeluText::paint(&p, QRectF(6, y + title.height() + 2, tw, sub.height()), *subtitle_, PeluTokens::rowSubtitle(),
                    t.inkMuted);
  // The 24 px box ends 12 px from the right edge. textWidth() reserves the same room: text ends at
  // width - 50 and the box starts at width - 36, which leaves 14 px between them.
  const QRectF box(width() - 12 - 24, (height() - 24) / 2.0, 24, 24);
  p.setPen(QPen(t.outline, 2));
  if (kind_ == Kind::radio) {
    p.setBrush(t.surface);
    p.drawEllipse(box);
    if (ticked_) {
      p.setPen(Qt::NoPen);
      p.setBrush(t.primary);
      p.drawEllipse(box.adjusted(6, 6, -6, -6));
    }
  } else {
    p.setBrush(ticked_ ? t.primary : t.surface);
    p.drawRoundedRect(box, 6, 6);
    if (ticked_) {
      p.setPen(QPen(t.onPrimary, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF(
          {box.topLeft() + QPointF(6, 12.5), box.topLeft() + QPointF(10.5, 17), box.topLeft() + QPointF(18, 8)}));
    }
  }
  if (hasFocus()) {
    // Undoes the dimming of a row without an action, so the focus ring is drawn at full strength.
    p.setOpacity(1);
    p.setPen(QPen(t.outline, 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
  }
}

}  // namespace pelu
