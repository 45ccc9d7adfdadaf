/*
 * Draws and lays out scene cards, together with the thumbnail, badge, radio and colour tile that
 * can sit inside them. The card's setters that affect its look or action store their value and end
 * in refresh(), which brings the radio, the press action and the geometry into line.
 * contentHeight() and place() work out the same text column, one to measure and one to position,
 * so a change to a gap or width belongs in both. Press movement comes back through
 * StickerPress::changed, which moves the children, the painted body and the focus ring together.
 */
#include "ui/widgets/scene_cards.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/dash_pattern.h"
#include "ui/widgets/path_measure.h"
#include "ui/widgets/pelu_focus_ring.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/setting_rows.h"
#include "ui/widgets/sticker_decoration.h"
#include "ui/widgets/sticker_press.h"

namespace pelu {
namespace {

constexpr double kOutline = 2.5;
constexpr double kSelectedOutline = 3.5;

// Wrapping text needs the height for its actual column width; other widgets fall back to their
// size hint.
int childHeight(QWidget* w, int width) {
  return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
}

}  // namespace

// --- DashedRRectPainter ---------------------------------------------------------------------

QPainterPath DashedRRectPainter::outline(const QSizeF& size, double radius) {
  const double half = 1.25;
  const QRectF r = QRectF(QPointF(0, 0), size).adjusted(half, half, -half, -half);
  // The radius shrinks with the inset, so 14 becomes 12.75, and is capped at half the shorter
  // side. The inner max keeps the upper bound at 0 or more for tiny sizes, because std::clamp
  // needs its low bound not to exceed its high one.
  const double rr = std::clamp(radius - half, 0.0, std::max(0.0, std::min(r.width(), r.height()) / 2));
  QPainterPath path;
  path.addRoundedRect(r, rr, rr);
  return path;
}

void DashedRRectPainter::paint(QPainter* p, const QSizeF& size) const {
  if (size.width() <= 0 || size.height() <= 0) return;
  const PathMeasure measure(outline(size, radius));
  QPainterPath dashes;
  for (int c = 0; c < measure.contourCount(); ++c) {
    // The pattern is computed from each contour's own length, and the dashes are cut out as
    // separate pieces of path, so the pen itself stays solid.
    const DashPattern pattern = DashPattern::css(measure.length(c), strokeWidth, true);
    for (int i = 0; i < pattern.count; ++i) dashes.addPath(measure.segment(c, pattern.start(i), pattern.end(i)));
  }
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  // Flat caps keep each dash at its cut length; square or round caps would add half the stroke
  // width at both ends and narrow the gaps.
  p->setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p->setBrush(Qt::NoBrush);
  p->drawPath(dashes);
  p->restore();
}

// --- DecorativeWidget -----------------------------------------------------------------------

DecorativeWidget::DecorativeWidget(QWidget* parent) : QWidget(parent) { installPeluAccessibility(); }

// Hidden from accessibility because these widgets are ornament; a card's name and checked state
// come from SceneCard::semantics().
Semantics DecorativeWidget::semantics() const {
  Semantics s;
  s.role = QAccessible::Graphic;
  s.hidden = true;
  return s;
}

// --- StickerRadio ---------------------------------------------------------------------------

StickerRadio::StickerRadio(bool selected, QWidget* parent) : DecorativeWidget(parent), selected_(selected) {
  setFixedSize(26, 26);
  // Mouse events pass through to the parent, so a click on the radio counts as a click on the
  // card.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StickerRadio::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  update();
}

void StickerRadio::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& t = PeluTokens::of(this);
  const QRectF box(0, 0, 26, 26);
  p.setPen(QPen(t.outline, kOutline));
  p.setBrush(selected_ ? t.accent : t.surface);
  p.drawEllipse(box.adjusted(1.25, 1.25, -1.25, -1.25));
  if (selected_) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.onAccent);
    // The 10 px dot is centred: 8 + 10 + 8 = 26.
    p.drawEllipse(QRectF(8, 8, 10, 10));
  }
}

// --- SceneThumbnail -------------------------------------------------------------------------

SceneThumbnail::SceneThumbnail(std::optional<QString> imageAsset, bool landscape, QWidget* parent)
    : DecorativeWidget(parent), landscape_(landscape) {
  // The size has to be fixed before setImageAsset() runs, because the load derives its target size
  // from size().
  setFixedSize(sizeHint());
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setImageAsset(std::move(imageAsset));
}

void SceneThumbnail::setImage(SharedImage image) {
  ++request_;  // a decode still under way no longer applies
  image_ = std::move(image);
  update();
  emit imageChanged();
}

void SceneThumbnail::setImageAsset(std::optional<QString> asset) {
  // The same asset is skipped while a picture is shown or a load is running. After a failed load
  // neither holds, so setting the same asset again retries it.
  if (asset == asset_ && (image_ || loading_ > 0)) return;
  asset_ = asset;
  // Each call takes a new number and its callback keeps a copy. If request 4 finishes after
  // request 5 was made, the numbers differ and the older picture is dropped. Clearing the asset
  // also takes a number, so a late result cannot bring a picture back.
  const int request = ++request_;
  if (!asset) {
    image_.reset();
    update();
    emit imageChanged();
    return;
  }
  ++loading_;
  // The widget may be destroyed before the job finishes; the QPointer then reads null and the
  // callback returns without touching it.
  QPointer<SceneThumbnail> self(this);
  // The 5 px taken off are the 2.5 outline on both sides, which matches the inner box that
  // paintEvent() fills.
  loadAssetImage(*asset, size() - QSize(5, 5)).onDone([self, request](const Job<SharedImage>& job) {
    if (!self) return;
    // Counted down before the request check, since outdated loads were counted up too and would
    // otherwise keep loading_ above 0.
    --self->loading_;
    if (request != self->request_) return;
    // A picture that cannot be decoded shows the placeholder.
    self->image_ = job.isOk() ? job.value() : SharedImage();
    self->update();
    emit self->imageChanged();
  });
}

void SceneThumbnail::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& t = PeluTokens::of(this);
  const QSizeF s = size();
  if (!image_) {
    DashedRRectPainter{t.inkMuted, kOutline, 14}.paint(&p, s);
    const double icon = 30;
    PeluIconPainter{PeluIcons::tree, t.inkMuted}.paint(
        &p, QRectF((s.width() - icon) / 2, (s.height() - icon) / 2, icon, icon));
    return;
  }
  const QRectF inner = QRectF(QPointF(0, 0), s).adjusted(kOutline, kOutline, -kOutline, -kOutline);
  QPainterPath clip;
  // The inner corner radius is the outer 14 less the 2.5 outline, so the picture's corners follow
  // the inside of the stroke.
  clip.addRoundedRect(inner, 11.5, 11.5);
  p.save();
  p.setClipPath(clip);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Cover: the image scaled to fill the inner box, centred, cropped.
  const QSizeF img = image_->size();
  // The larger ratio makes both sides reach the box. A 200 × 60 image in a 100 × 60 box has ratios
  // 0.5 and 1, so it is drawn at scale 1 and loses 50 px on the left and right.
  const double scale = std::max(inner.width() / img.width(), inner.height() / img.height());
  const QSizeF drawn = img * scale;
  p.drawImage(QRectF(inner.center().x() - drawn.width() / 2, inner.center().y() - drawn.height() / 2, drawn.width(),
                     drawn.height()),
              *image_);
  p.restore();
  // Drawn after restore() because the clip covers just the area inside the outline and would cut
  // the stroke away.
  p.setPen(QPen(t.outline, kOutline));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(QPointF(0, 0), s).adjusted(1.25, 1.25, -1.25, -1.25), 14 - 1.25, 14 - 1.25);
}

// --- SceneIconBadge -------------------------------------------------------------------------

SceneIconBadge::SceneIconBadge(PeluIcons icon, QWidget* parent) : DecorativeWidget(parent), icon_(icon) {
  setFixedSize(52, 52);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SceneIconBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& t = PeluTokens::of(this);
  p.setPen(QPen(t.outline, kOutline));
  p.setBrush(t.background);
  p.drawEllipse(QRectF(1.25, 1.25, 49.5, 49.5));
  // The 24 px icon is centred in the 52 px badge: 14 + 24 + 14.
  PeluIconPainter{icon_, t.ink}.paint(&p, QRectF(14, 14, 24, 24));
}

// --- SceneCard ------------------------------------------------------------------------------

SceneCard::SceneCard(const QString& title, QWidget* leading, QWidget* parent)
    : PeluControl(parent), leading_(leading), ring_(nullptr) {
  // The numbers balance: the shadow offset shrinks from 4 to 1 as the body sinks by 3, so the
  // shadow's lower edge stays where it is during a press.
  StickerPressConfig c;
  c.shadowOffset = QPointF(0, 4);
  c.pressedShadowOffset = QPointF(0, 1);
  c.depth = 3;
  c.borderRadius = CornerRadii::all(kRadius);
  press_ = new StickerPress(c, false, this);
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
  if (leading_) {
    // Reparenting gives the card ownership of the leading widget, and mouse transparency lets
    // presses on it reach the card.
    leading_->setParent(this);
    leading_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  title_ = new PeluLabel(title, PeluTokens::cardTitle(), &PeluTokens::ink, this);
  // The card's own name already contains the title, so a visible label node would have it read
  // twice.
  title_->setSemanticsHidden(true);
  ring_ = new PeluFocusRing(this, CornerRadii::all(kRadius));
  // Evaluated on demand, so the ring follows the sinking body; the rectangle leaves out the
  // shadow.
  ring_->setOutlineRect([this] { return bodyRect().translated(0, press_->translation()); });
  connect(press_, &StickerPress::changed, this, [this] {
    place();
    update();
    ring_->refresh();
  });
  // Comes last because refresh() uses title_ and press_, and ring_ through place().
  refresh();
}

void SceneCard::setTitle(const QString& title) {
  title_->setText(title);
  refresh();
}

void SceneCard::setSubtitle(std::optional<QString> subtitle) {
  if (!subtitle) {
    delete subtitle_;
    subtitle_ = nullptr;
  } else if (!subtitle_) {
    subtitle_ = new PeluLabel(*subtitle, PeluTokens::caption(), &PeluTokens::inkMuted, this);
    subtitle_->setSemanticsHidden(true);
    // A child created after its parent has been shown stays hidden until show() is called.
    subtitle_->show();
  } else {
    subtitle_->setText(*subtitle);
  }
  refresh();
}

void SceneCard::setSelected(std::optional<bool> selected) {
  selected_ = selected;
  refresh();
}

void SceneCard::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  refresh();
}

void SceneCard::setTrailing(QWidget* trailing) {
  // Must come before the deletion below: passing the current widget again would otherwise schedule
  // it for deletion while the card keeps using it. The card owns the trailing widget it is given.
  if (trailing_ == trailing) return;
  if (trailing_) trailing_->deleteLater();
  trailing_ = trailing;
  if (trailing_) {
    trailing_->setParent(this);
    trailing_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  refresh();
}

void SceneCard::setComingSoon(bool comingSoon, const QString& tagLabel) {
  comingSoon_ = comingSoon;
  // The tag is rebuilt on every call, so a new label takes effect even when the card was already
  // marked; tagLabel is ignored when comingSoon is false.
  delete tag_;
  tag_ = nullptr;
  if (comingSoon_) {
    tag_ = new PeluTag(tagLabel, this);
    tag_->show();
  }
  refresh();
}

void SceneCard::setSemanticLabel(std::optional<QString> label) { semanticLabel_ = std::move(label); }

// There is one slot at the right edge. A radio takes it whenever a selection state is set, even
// false, and the card is available; otherwise the trailing widget does, and null means the text
// may use the space.
QWidget* SceneCard::endView() const {
  if (selected_ && !comingSoon_) return radio_;
  return trailing_;
}

// The radio is created or deleted first, because endView() and the layout steps further down
// depend on it.
void SceneCard::refresh() {
  // The radio shows for a choice that is available.
  const bool wantsRadio = selected_.has_value() && !comingSoon_;
  if (wantsRadio && !radio_) radio_ = new StickerRadio(*selected_, this);
  if (!wantsRadio && radio_) {
    delete radio_;
    radio_ = nullptr;
  }
  if (radio_) {
    radio_->setSelected(*selected_);
    radio_->show();
  }
  // A trailing widget displaced by the radio is hidden, not deleted, so it returns when the
  // selection state is cleared.
  if (trailing_) trailing_->setVisible(endView() == trailing_);
  if (leading_) leading_->show();
  title_->show();
  title_->setColorRole(comingSoon_ ? &PeluTokens::inkMuted : &PeluTokens::ink);
  // Enabled: available with an action.
  if (!comingSoon_ && onTap_)
    setOnPressed(onTap_);
  else
    setOnPressed({});
  // Ends any press being shown, so a card that becomes unavailable while held down is not left
  // sunk.
  press_->setPressed(false);
  updateGeometry();
  // Called directly because new content can leave the card's size unchanged, and then no resize
  // event would reposition the children.
  place();
  update();
}

double SceneCard::borderWidth() const {
  return selected_.value_or(false) && !comingSoon_ ? kSelectedOutline : kOutline;
}

// Since the padding does not depend on borderWidth(), selecting a card thickens its outline from
// 2.5 to 3.5 without moving the content or changing its height.
QMarginsF SceneCard::padding() const {
  // Content always starts 12.5 in (16.5 on the right), whatever the outline.
  return QMarginsF(12.5, 12.5, 16.5, 12.5);
}

// The tallest of leading widget, text column and end widget decides. A title of 22, a subtitle of
// 16 and a tag of 20 make a column of 22 + 2 + 16 + 6 + 20 = 66; beside a 90 px thumbnail the
// result is 90.
double SceneCard::contentHeight(double width) const {
  const QMarginsF pad = padding();
  const double inner = width - pad.left() - pad.right();
  double left = 0, right = 0;
  double leadH = 0, endH = 0;
  if (leading_) {
    left = leading_->sizeHint().width() + kGap;
    leadH = leading_->sizeHint().height();
  }
  if (QWidget* end = endView()) {
    right = kGap + end->sizeHint().width();
    endH = end->sizeHint().height();
  }
  // Clamped because a narrow card can leave less than nothing between the side widgets. place()
  // truncates to int the same way, so text wraps as it was measured.
  const int cw = std::max(0, static_cast<int>(inner - left - right));
  double colH = childHeight(title_, cw);
  if (subtitle_) colH += 2 + childHeight(subtitle_, cw);
  if (tag_) colH += 6 + tag_->sizeHint().height();
  return std::max({leadH, colH, endH});
}

QRectF SceneCard::bodyRect() const {
  const QMarginsF pad = padding();
  return QRectF(0, 0, width(), contentHeight(width()) + pad.top() + pad.bottom());
}

QPointF SceneCard::contentOrigin() const { return QPointF(padding().left(), padding().top()); }

int SceneCard::heightForWidth(int w) const {
  const QMarginsF pad = padding();
  // Adds the room for the shadow below the body, and rounds up so that a fractional height is not
  // cut off.
  return static_cast<int>(std::ceil(contentHeight(w) + pad.top() + pad.bottom() + shadowSpace()));
}

QSize SceneCard::sizeHint() const {
  const QMarginsF pad = padding();
  // The wider of title and subtitle sets the natural text width; the height is then measured at
  // the resulting card width.
  double w = pad.left() + pad.right() + title_->sizeHint().width();
  if (subtitle_) w = std::max(w, pad.left() + pad.right() + subtitle_->sizeHint().width());
  if (leading_) w += leading_->sizeHint().width() + kGap;
  if (QWidget* end = endView()) w += kGap + end->sizeHint().width();
  const int iw = static_cast<int>(std::ceil(w));
  return QSize(iw, heightForWidth(iw));
}

QSize SceneCard::minimumSizeHint() const {
  const QMarginsF pad = padding();
  // Reserves 60 px for the text column, which can wrap, while the side widgets keep their full
  // width.
  double w = pad.left() + pad.right() + 60;
  if (leading_) w += leading_->sizeHint().width() + kGap;
  if (QWidget* end = endView()) w += kGap + end->sizeHint().width();
  const int iw = static_cast<int>(std::ceil(w));
  return QSize(iw, heightForWidth(iw));
}

void SceneCard::place() {
  const QMarginsF pad = padding();
  // Rounded to whole pixels as in paintEvent(), so the children and the painted body move in step.
  // A coming-soon card does not sink.
  const int dy = comingSoon_ ? 0 : static_cast<int>(std::lround(press_->translation()));
  const double h = contentHeight(width());
  const double top = pad.top() + dy;
  double x = pad.left();
  double right = width() - pad.right();
  if (leading_) {
    const QSize s = leading_->sizeHint();
    leading_->setGeometry(QRectF(x, top + (h - s.height()) / 2, s.width(), s.height()).toRect());
    x += s.width() + kGap;
  }
  if (QWidget* end = endView()) {
    const QSize s = end->sizeHint();
    end->setGeometry(QRectF(right - s.width(), top + (h - s.height()) / 2, s.width(), s.height()).toRect());
    right -= s.width() + kGap;
  }
  const int cw = std::max(0, static_cast<int>(right - x));
  double colH = childHeight(title_, cw);
  if (subtitle_) colH += 2 + childHeight(subtitle_, cw);
  if (tag_) colH += 6 + tag_->sizeHint().height();
  // Title, subtitle and tag are centred as one block: a 66 px column in a content height of 90
  // starts 12 px below the top padding.
  double y = top + (h - colH) / 2;
  const int th = childHeight(title_, cw);
  title_->setGeometry(QRectF(x, y, cw, th).toRect());
  y += th;
  if (subtitle_) {
    const int sh = childHeight(subtitle_, cw);
    subtitle_->setGeometry(QRectF(x, y + 2, cw, sh).toRect());
    y += 2 + sh;
  }
  if (tag_) tag_->setGeometry(QRectF(QPointF(x, y + 6), QSizeF(tag_->sizeHint())).toRect());
  ring_->refresh();
}

void SceneCard::resizeEvent(QResizeEvent*) { place(); }

bool SceneCard::event(QEvent* e) {
  // Qt posts this when a child's size hint changes. The children are positioned by hand in
  // place(), so the card has to remeasure and move them itself.
  if (e->type() == QEvent::LayoutRequest) {
    updateGeometry();
    place();
  }
  return PeluControl::event(e);
}

void SceneCard::onStatesChanged() {
  // Without an action the card never looks pressed, even while the mouse button is held on it.
  press_->setPressed(hasAction() && isPressedDown());
  update();
  ring_->refresh();
}

Semantics SceneCard::semantics() const {
  Semantics s = PeluControl::semantics();
  const QString title = title_->text();
  // A coming-soon card is reported as a disabled group with no actions, even if a selection state
  // or tap handler is set.
  if (comingSoon_) {
    s.role = QAccessible::Grouping;
    s.enabled = false;
    s.focusable = false;
    s.actions.clear();
    s.name = semanticLabel_.value_or(title + QStringLiteral(", coming soon"));
  } else {
    s.name = semanticLabel_.value_or(title);
    // Just having a selection state makes the card a radio button; its value sets the checked
    // flag. Without one the base control's role stays.
    if (selected_) {
      s.role = QAccessible::RadioButton;
      s.checkable = true;
      s.checked = *selected_;
    }
  }
  if (subtitle_) s.description = subtitle_->text();
  return s;
}

void SceneCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& t = PeluTokens::of(this);
  const QRectF body = bodyRect();
  if (comingSoon_) {
    // Only the dashed outline is drawn here, with no fill, no shadow and no press offset.
    DashedRRectPainter{t.outline, kOutline, kRadius}.paint(&p, body.size());
    return;
  }
  const double dy = std::lround(press_->translation());
  // The shadow's rectangle is shifted by the rounding difference so it stays aligned with the
  // body: a translation of 1.4 rounds to 1, which gives -0.4.
  press_->paintShadow(&p, body.translated(0, dy - press_->translation()), t.shadow);
  StickerDecoration::of(t, std::nullopt, kRadius, std::nullopt, borderWidth()).paint(&p, body.translated(0, dy));
}

SceneColorTile::SceneColorTile(QColor color, bool landscape, QWidget* parent)
    : DecorativeWidget(parent), color_(color) {
  // Uses the thumbnail's two sizes, so a colour tile can stand in the same place as a picture.
  setFixedSize(landscape ? SceneThumbnail::kLandscape : SceneThumbnail::kPortrait);
}

void SceneColorTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(PeluTokens::of(this).outline, 2.5));
  p.setBrush(color_);
  // 12.75 is the thumbnail's corner radius of 14 less half the outline, so both have the same
  // outer shape.
  p.drawRoundedRect(QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25), 12.75, 12.75);
}

}  // namespace pelu
