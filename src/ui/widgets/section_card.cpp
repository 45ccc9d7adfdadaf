/*
 * Lays out and paints a sticker-like card by hand, without a Qt layout. bodyRect() derives the
 * body from the margin and the content height, and painting, hit testing, the focus ring and child
 * placement start from that rectangle. The setters for title, child, cat, padding and margin store
 * the new value, then call updateGeometry() and place(). While a press runs, StickerPress reports
 * each change, and the card moves its children, repaints and refreshes the ring, so everything
 * sinks together.
 */
#include "ui/widgets/section_card.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/pelu_focus_ring.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/sticker_decoration.h"
#include "ui/widgets/sticker_press.h"

namespace pelu {
namespace {

// A function-local static is built on first use, so a factory can be installed at any point of
// start-up. It is shared by the whole program and stays empty until setPeekCatFactory() fills it.
SectionCard::PeekCatFactory& factory() {
  static SectionCard::PeekCatFactory f;
  return f;
}

// `over` composited onto the opaque `under`.
QColor blendOver(const QColor& under, const QColor& over) {
  // Each channel is under * (1 - a) + over * a: a channel of 1.0 under 0.0 at alpha 0.1 gives 0.9.
  // The result keeps the alpha of `under`, so an opaque base stays opaque.
  const double a = over.alphaF();
  return QColor::fromRgbF(static_cast<float>(under.redF() * (1 - a) + over.redF() * a),
                          static_cast<float>(under.greenF() * (1 - a) + over.greenF() * a),
                          static_cast<float>(under.blueF() * (1 - a) + over.blueF() * a), under.alphaF());
}

// The small subtraction absorbs floating-point noise: 120.0000000001 gives 120 instead of 121,
// while 120.5 still gives 121.
int ceilInt(double v) { return static_cast<int>(std::ceil(v - 1e-9)); }

}  // namespace

// --- PeekCatPlaceholder ---------------------------------------------------------------------

PeekCatPlaceholder::PeekCatPlaceholder(QWidget* parent) : QWidget(parent) {
  installPeluAccessibility();
  setObjectName(QStringLiteral("pelu.peekCat"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

Semantics PeekCatPlaceholder::semantics() const {
  Semantics s;
  s.role = QAccessible::Graphic;
  s.hidden = true;
  return s;
}

void PeekCatPlaceholder::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& t = PeluTokens::of(this);
  // A round head with two rounded ears and two eyes, rising from the bottom of the box (the
  // card's edge hides the rest).
  const double w = width(), h = height();
  QPainterPath ear;
  // Each ear runs from baseA at 62% of the height up to a tip near the top and down to baseB at
  // 50%. Both ends lie inside the head, so the union hides them.
  const auto addEar = [&](double tipX, double baseA, double baseB) {
    ear.moveTo(baseA, h * 0.62);
    ear.quadTo(tipX - (tipX - baseA) * 0.25, h * 0.02, tipX, h * 0.06);
    ear.quadTo(tipX + (baseB - tipX) * 0.25, h * 0.02, baseB, h * 0.50);
    ear.closeSubpath();
  };
  addEar(w * 0.25, w * 0.14, w * 0.46);
  addEar(w * 0.75, w * 0.54, w * 0.86);
  QPainterPath ears;
  ears.addPath(ear);
  QPainterPath head;
  // The ellipse is taller than the room left: at height 70 it spans 18.2 to 95.2, so the widget's
  // bottom edge cuts it off and no chin line shows.
  head.addEllipse(QRectF(w * 0.08, h * 0.26, w * 0.84, h * 1.1));
  // Uniting the shapes before stroking leaves one outer contour; drawn separately, the ear
  // outlines would cross the face.
  const QPainterPath shape = head.united(ears.simplified());
  p.setPen(QPen(t.outline, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(t.surface);
  p.drawPath(shape);
  p.setPen(Qt::NoPen);
  p.setBrush(t.ink);
  p.drawEllipse(QPointF(w * 0.36, h * 0.68), 3.5, 4.5);
  p.drawEllipse(QPointF(w * 0.64, h * 0.68), 3.5, 4.5);
}

// --- SectionCard ----------------------------------------------------------------------------

QWidget* SectionCard::makePeekCat() {
  // Falls back to the placeholder both when no factory is installed and when the factory returns
  // null, so the caller gets a widget either way.
  if (factory()) {
    if (QWidget* w = factory()()) return w;
  }
  return new PeekCatPlaceholder;
}

// Affects later makePeekCat() calls only; a cat already on a card stays. An empty function brings
// the placeholder back.
void SectionCard::setPeekCatFactory(PeekCatFactory f) { factory() = std::move(f); }

SectionCard::SectionCard(QWidget* child, const std::optional<QString>& title, QWidget* parent)
    : PeluControl(parent), ring_(nullptr) {
  StickerPressConfig c;
  c.shadowOffset = QPointF(0, 4);
  c.pressedShadowOffset = QPointF(0, 1);
  c.depth = 3;
  c.borderRadius = CornerRadii::all(kRadius);
  // Must exist before the ring's callback and place() run, since both read press_->translation().
  // That is why setTitle() and setChild() come last in the constructor.
  press_ = new StickerPress(c, false, this);
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
  ring_ = new PeluFocusRing(this, CornerRadii::all(kRadius));
  ring_->setOutlineRect([this] { return bodyRect().translated(0, press_->translation()); });
  connect(press_, &StickerPress::changed, this, [this] {
    place();
    update();
    ring_->refresh();
  });
  setTitle(title);
  setChild(child);
}

void SectionCard::setChild(QWidget* child) {
  if (child_ == child) return;
  // Deferred deletion lets a child be replaced from within one of its own signal handlers.
  if (child_) child_->deleteLater();
  child_ = child;
  if (child_) {
    child_->setParent(this);
    child_->show();
  }
  // A newly parented child is stacked on top, so the cat has to be raised again to stay in front.
  if (cat_) cat_->raise();
  updateGeometry();
  place();
}

std::optional<QString> SectionCard::title() const {
  return title_ ? std::optional<QString>(title_->text()) : std::nullopt;
}

// No value removes the label together with its gap; an empty string still keeps a label and the 8
// px below it.
void SectionCard::setTitle(const std::optional<QString>& title) {
  if (!title) {
    delete title_;
    title_ = nullptr;
  } else if (!title_) {
    title_ = new PeluLabel(*title, PeluTokens::cardTitle(), &PeluTokens::ink, this);
    title_->setHeader(true);
    title_->show();
  } else {
    title_->setText(*title);
  }
  updateGeometry();
  place();
}

void SectionCard::setPadding(const QMarginsF& padding) {
  padding_ = padding;
  updateGeometry();
  place();
}

void SectionCard::setPeekCat(QWidget* cat) {
  if (cat_ == cat) return;
  if (cat_) cat_->deleteLater();
  cat_ = cat;
  if (cat_) {
    cat_->setParent(this);
    cat_->setAttribute(Qt::WA_TransparentForMouseEvents);
    cat_->show();
    cat_->raise();
  }
  updateGeometry();
  place();
}

void SectionCard::setMargin(std::optional<QMarginsF> margin) {
  margin_ = margin;
  updateGeometry();
  place();
}

QMarginsF SectionCard::margin() const {
  // An explicit margin wins even with a cat, so its top must be at least 67.5 for the cat's box to
  // fit inside the widget.
  if (margin_) return *margin_;
  return QMarginsF(0, cat_ ? kCatTopMargin : kDefaultTopMargin, 0, 0);
}

double SectionCard::contentHeightFor(double cw) const {
  double h = 0;
  if (title_) h += title_->heightForWidth(std::max(0, static_cast<int>(cw))) + kTitleGap;
  if (child_) {
    // Labels and children measure in whole pixels, and a card narrower than its padding clamps to
    // 0. place() must measure the same way, or the body would not match its content.
    const int iw = std::max(0, static_cast<int>(cw));
    h += child_->hasHeightForWidth() ? child_->heightForWidth(iw) : child_->sizeHint().height();
  }
  return h;
}

double SectionCard::bodyHeightFor(double bw) const {
  const double cw = bw - padding_.left() - padding_.right() - 2 * kBorder;
  return contentHeightFor(cw) + padding_.top() + padding_.bottom() + 2 * kBorder;
}

QRectF SectionCard::bodyRect() const {
  const QMarginsF m = margin();
  const double w = std::max(0.0, width() - m.left() - m.right());
  // The height comes from the content, not from the widget, so a card stretched by its parent
  // leaves the spare room below the body.
  return QRectF(m.left(), m.top(), w, bodyHeightFor(w));
}

QRectF SectionCard::catRect() const {
  const QRectF b = bodyRect();
  // With the body at top 78 and 300 wide, the box starts at (189.5, 10.5) and ends at y 80.5,
  // overlapping the card's 2.5 outline.
  return QRectF(b.right() - kCatInset - kCatBox.width(), b.top() - kCatRise, kCatBox.width(), kCatBox.height());
}

QSize SectionCard::sizeHint() const {
  const QMarginsF m = margin();
  double cw = 0;
  if (title_) cw = std::max<double>(cw, title_->sizeHint().width());
  if (child_) cw = std::max<double>(cw, child_->sizeHint().width());
  const double bw = cw + padding_.left() + padding_.right() + 2 * kBorder;
  const double w = bw + m.left() + m.right();
  return QSize(ceilInt(w), heightForWidth(ceilInt(w)));
}

QSize SectionCard::minimumSizeHint() const {
  const QMarginsF m = margin();
  double cw = 0;
  if (title_) cw = std::max<double>(cw, title_->minimumSizeHint().width());
  if (child_) cw = std::max<double>(cw, child_->minimumSizeHint().width());
  const double w = cw + padding_.left() + padding_.right() + 2 * kBorder + m.left() + m.right();
  return QSize(ceilInt(w), heightForWidth(ceilInt(w)));
}

int SectionCard::heightForWidth(int w) const {
  const QMarginsF m = margin();
  const double bw = std::max(0.0, w - m.left() - m.right());
  // The shadow and the bottom margin share one space: a margin of 0 reserves 4, a margin of 10
  // reserves 10. Content 100 high with default padding and no cat needs 16 + 137 + 4 = 157.
  return ceilInt(m.top() + bodyHeightFor(bw) + std::max(kShadowSpace, m.bottom()));
}

void SectionCard::place() {
  const QRectF body = bodyRect();
  // Widgets sit on whole pixels, so the press offset is rounded here and in paintEvent() alike;
  // otherwise the body and its content would drift apart during the animation.
  const int dy = static_cast<int>(std::lround(press_->translation()));
  const double left = body.left() + padding_.left() + kBorder;
  const double cw = std::max(0.0, body.width() - padding_.left() - padding_.right() - 2 * kBorder);
  double y = body.top() + padding_.top() + kBorder;
  if (title_) {
    const int h = title_->heightForWidth(static_cast<int>(cw));
    title_->setGeometry(QRectF(left, y + dy, cw, h).toRect());
    y += h + kTitleGap;
  }
  if (child_) {
    const int h =
        child_->hasHeightForWidth() ? child_->heightForWidth(static_cast<int>(cw)) : child_->sizeHint().height();
    child_->setGeometry(QRectF(left, y + dy, cw, h).toRect());
  }
  if (cat_) cat_->setGeometry(catRect().translated(0, dy).toRect());
}

void SectionCard::resizeEvent(QResizeEvent*) { place(); }

bool SectionCard::event(QEvent* e) {
  // Without a QLayout, a child's changed size hint arrives here as a LayoutRequest. The card must
  // pass the change on to its own parent and place its children anew.
  if (e->type() == QEvent::LayoutRequest) {
    updateGeometry();
    place();
  }
  return PeluControl::event(e);
}

void SectionCard::onStatesChanged() {
  // Requires an action as well as a held press, so a plain card does not sink.
  press_->setPressed(isTappable() && isPressedDown());
  update();
  ring_->refresh();
}

Semantics SectionCard::semantics() const {
  if (isTappable()) {
    Semantics s = PeluControl::semantics();
    s.name = title_ ? title_->text() : QString();
    return s;
  }
  Semantics s;
  s.role = QAccessible::Grouping;
  s.name = title_ ? title_->text() : QString();
  return s;
}

void SectionCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& t = PeluTokens::of(this);
  const QRectF body = bodyRect();
  const double dy = std::lround(press_->translation());
  // The shadow follows the body on whole pixels, where the children are.
  press_->paintShadow(&p, body.translated(0, dy - press_->translation()), t.shadow);
  // The tint is mixed into the fill beforehand rather than painted as a translucent layer, so the
  // shadow underneath cannot show through the body.
  const bool tinted = isTappable() && isHovered();
  const QColor fill = tinted ? blendOver(t.surface, t.hover) : t.surface;
  StickerDecoration::of(t, fill, kRadius, std::nullopt, kBorder).paint(&p, body.translated(0, dy));
}

}  // namespace pelu
