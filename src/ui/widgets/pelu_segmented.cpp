/*
 * A row of segments in which child widgets take the input and the owner does the layout and
 * painting. A PeluSegment forwards clicks, keys and accessibility actions to select() or onKey()
 * of its owner, and select() moves focus and reports a new choice through chosen(). It does not
 * change selectedIndex_ itself; the new selection is shown once setModel() delivers it.
 * layoutFor() computes widths and label scales, and rowHeight(), segmentRect() and paintEvent()
 * all build on it, so child geometry and painted segments stay aligned.
 */
#include "ui/widgets/pelu_segmented.h"

#include <QAccessibleActionInterface>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <limits>
#include <numeric>

#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/pelu_focus_ring.h"
#include "ui/widgets/sticker_decoration.h"

namespace pelu {

// --- PeluSegment ----------------------------------------------------------------------------

PeluSegment::PeluSegment(PeluSegmentedBase* owner, int index) : QWidget(owner), owner_(owner), index_(index) {
  installPeluAccessibility();
  setObjectName(QStringLiteral("PeluSegmented.segment.%1").arg(index));
  // The owner paints the segment's contents, so the child must not cover them with a background of
  // its own.
  setAttribute(Qt::WA_NoSystemBackground);
}

Semantics PeluSegment::semantics() const {
  Semantics s;
  s.role = QAccessible::RadioButton;
  s.checkable = true;
  // Selection and enabled state are read from the owner on each query, so there is no copy to keep
  // in step.
  s.checked = owner_->selectedIndex() == index_;
  s.enabled = owner_->enabledAt(index_);
  s.focusable = true;
  // value() returns an empty string past the end of the list, so semantic labels may be fewer than
  // segments; the visible label is then used.
  const QString semantic = owner_->semanticLabels_.value(index_);
  s.name = semantic.isEmpty() ? owner_->labelAt(index_) : semantic;
  s.actions = {QAccessibleActionInterface::pressAction()};
  return s;
}

bool PeluSegment::doSemanticsAction(const QString& action) {
  if (action != QAccessibleActionInterface::pressAction() || !owner_->enabledAt(index_)) return false;
  owner_->select(index_);
  return true;
}

void PeluSegment::keyPressEvent(QKeyEvent* e) {
  if (owner_->onKey(index_, e)) {
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

void PeluSegment::mousePressEvent(QMouseEvent* e) {
  // A press on a disabled segment is not taken here and leaves down_ unset, so its release selects
  // nothing.
  if (e->button() == Qt::LeftButton && owner_->enabledAt(index_)) {
    down_ = true;
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

void PeluSegment::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && down_) {
    down_ = false;
    e->accept();
    // Releasing outside the segment cancels the click, as with an ordinary button.
    if (rect().contains(e->position().toPoint())) owner_->select(index_);
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

void PeluSegment::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  owner_->update();
}

void PeluSegment::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  // Losing focus drops a pending press, so a later release does not select.
  down_ = false;
  owner_->update();
}

// --- PeluSegmentedBase ----------------------------------------------------------------------

std::vector<double> PeluSegmentedBase::segmentWidths(const std::vector<double>& natural, double available) {
  const size_t n = natural.size();
  if (n == 0) return {};
  // An unbounded row, as sizeHint() asks for, keeps the natural widths.
  if (!std::isfinite(available)) return natural;
  std::vector<double> out(n, 0.0);
  const double total = std::accumulate(natural.begin(), natural.end(), 0.0);
  if (total > available) {
    // Too little room shrinks all segments in proportion: 60 and 30 in 60 become 40 and 20. A
    // negative width with natural widths of zero would divide by zero, hence the even split, which
    // the clamp at the end turns into zeros.
    for (size_t i = 0; i < n; ++i) out[i] = total > 0 ? natural[i] * available / total : available / n;
  } else {
    // Segments wider than an equal share keep their natural width, and the rest split what
    // remains. This repeats because each fixed segment lowers the share. With 100, 20 and 30 in
    // 180, the share is 60 and the first is fixed; the other two then share 80, giving 100, 40 and
    // 40.
    std::vector<bool> fixed(n, false);
    double remaining = available;
    size_t k = n;
    bool changed = true;
    while (changed && k > 0) {
      changed = false;
      // The tiny addition keeps rounding errors from fixing a segment that is exactly as wide as
      // its share.
      const double share = remaining / k + 0.000000001;
      // The new totals are collected apart so that all segments in a pass are judged by the same
      // share.
      double nextRemaining = remaining;
      size_t nextK = k;
      for (size_t i = 0; i < n; ++i) {
        if (fixed[i] || !(natural[i] > share)) continue;
        fixed[i] = true;
        nextRemaining -= natural[i];
        --nextK;
        changed = true;
      }
      remaining = nextRemaining;
      k = nextK;
    }
    for (size_t i = 0; i < n; ++i) out[i] = fixed[i] ? natural[i] : (k > 0 ? remaining / k : 0.0);
  }
  // Narrower than the dividers: no segment gets a negative width.
  for (double& w : out) w = std::max(0.0, w);
  return out;
}

PeluSegmentedBase::PeluSegmentedBase(QWidget* parent) : QWidget(parent), ring_(nullptr) {
  installPeluAccessibility();
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  ring_ = new PeluFocusRing(this, CornerRadii::all(999));
  // The outline stops above the strip at the bottom that is reserved for the shadow.
  ring_->setOutlineRect([this] { return QRectF(0, 0, width(), std::max(0.0, height() - kShadowY)); });
  connect(&UiEnvironment::instance(), &UiEnvironment::textScaleChanged, this, [this] {
    updateGeometry();
    place();
    update();
  });
}

// The disabled list needs an entry for every index below count(), because enabledAt() reads it
// without checking its length.
void PeluSegmentedBase::setModel(QStringList labels, int selectedIndex, std::vector<bool> disabled,
                                 QStringList semanticLabels, bool compact) {
  // Compared before the members are overwritten. Selection, disabled flags and semantic labels do
  // not affect the size.
  const bool sizeChanged = labels != labels_ || compact != compact_;
  labels_ = std::move(labels);
  selectedIndex_ = selectedIndex;
  disabled_ = std::move(disabled);
  semanticLabels_ = std::move(semanticLabels);
  compact_ = compact;
  // Must come before place(), which expects one child widget for each index below count().
  syncSegments();
  if (sizeChanged) updateGeometry();
  place();
  update();
}

bool PeluSegmentedBase::enabledAt(int i) const { return i >= 0 && i < count() && !disabled_[static_cast<size_t>(i)]; }

// Gives the one segment reachable with Tab: the selected one if enabled, else the first enabled
// one. If selected segment 0 is disabled and 1 is enabled, Tab lands on 1. With none enabled the
// result has no effect, since syncSegments() gives disabled segments no focus policy.
int PeluSegmentedBase::tabStop() const {
  if (selectedIndex_ != -1 && enabledAt(selectedIndex_)) return selectedIndex_;
  for (int i = 0; i < count(); ++i)
    if (enabledAt(i)) return i;
  return selectedIndex_ == -1 ? 0 : selectedIndex_;
}

PeluSegment* PeluSegmentedBase::segment(int i) const {
  return i >= 0 && i < static_cast<int>(segments_.size()) ? segments_[static_cast<size_t>(i)] : nullptr;
}

// Adds and removes at the end only, so the remaining segments keep their index, and with it their
// object name and any focus.
void PeluSegmentedBase::syncSegments() {
  while (static_cast<int>(segments_.size()) < count()) {
    auto* s = new PeluSegment(this, static_cast<int>(segments_.size()));
    // A child created after its parent became visible stays hidden until it is shown explicitly.
    s->show();
    segments_.push_back(s);
  }
  while (static_cast<int>(segments_.size()) > count()) {
    delete segments_.back();
    segments_.pop_back();
  }
  const int stop = tabStop();
  for (int i = 0; i < count(); ++i) {
    PeluSegment* s = segments_[static_cast<size_t>(i)];
    const bool on = enabledAt(i);
    // One tab stop; the others take focus only when chosen.
    s->setFocusPolicy(!on ? Qt::NoFocus : (i == stop ? Qt::TabFocus : Qt::ClickFocus));
    if (on)
      s->setCursor(Qt::PointingHandCursor);
    else
      s->unsetCursor();
    // Changing the policy does not take focus away from a segment that already has it.
    if (!on && s->hasFocus()) s->clearFocus();
  }
}

std::vector<PeluSegmentedBase::LayoutEntry> PeluSegmentedBase::layoutFor(double maxWidth) const {
  const int n = count();
  if (n == 0) return {};
  const PeluTextStyle& style = compact_ ? PeluTokens::chip() : PeluTokens::label();
  const double ambient = UiEnvironment::instance().textScale();
  std::vector<double> natural, words;
  for (const QString& label : labels_) {
    PeluText t(label, style, ambient);
    // A segment's natural width comes from its longest unbreakable piece, not the whole label,
    // because labels may wrap.
    const double l = t.minIntrinsicWidth();
    words.push_back(l);
    natural.push_back(l + 2 * kPadX);
  }
  const double available = maxWidth - 2 * kOutline;
  const std::vector<double> widths = segmentWidths(natural, available - (n - 1) * kDivider);
  std::vector<LayoutEntry> out;
  for (int i = 0; i < n; ++i) {
    LayoutEntry e;
    e.width = widths[static_cast<size_t>(i)];
    const double l = words[static_cast<size_t>(i)];
    // Only a piece too wide for its segment gets a scale of its own. At an ambient scale of 1, a
    // 50 px word with 40 px of room gets 40 / 50 * 0.995 = 0.796. With no room the scale is 0,
    // which the height and paint code treat as nothing to draw.
    if (l > e.width - 2 * kPadX + 0.000001 && l > 0) {
      // s / f is the ambient scale; the label shrinks to just below what fits.
      e.textScale = ambient * (std::clamp(e.width - 2 * kPadX, 0.0, l) / l) * 0.995;
    }
    out.push_back(e);
  }
  return out;
}

// The entries must come from layoutFor() for the current labels, since they are read by label
// index. The tallest label sets the height, with a fixed minimum.
double PeluSegmentedBase::rowHeight(const std::vector<LayoutEntry>& entries) const {
  const PeluTextStyle& style = compact_ ? PeluTokens::chip() : PeluTokens::label();
  double h = compact_ ? kCompactHeight : kHeight;
  for (int i = 0; i < count(); ++i) {
    const LayoutEntry& e = entries[static_cast<size_t>(i)];
    if (e.textScale && *e.textScale <= 0) continue;  // a label squeezed to nothing
    PeluText t(labels_[i], style, e.textScale.value_or(UiEnvironment::instance().textScale()));
    t.setAlignment(Qt::AlignHCenter);
    t.layout(std::max(1.0, e.width - 2 * kPadX));
    h = std::max(h, t.size().height());
  }
  return h;
}

QRectF PeluSegmentedBase::segmentRect(int i) const {
  const auto entries = layoutFor(width());
  if (i < 0 || i >= static_cast<int>(entries.size())) return {};
  const double rowH = rowHeight(entries);
  double x = kOutline;
  // Each segment starts after the outline, the widths before it and one divider for each earlier
  // segment.
  for (int j = 0; j < i; ++j) x += entries[static_cast<size_t>(j)].width + kDivider;
  // The last segment takes whatever remains of the row.
  const double w = i == count() - 1 ? std::max(0.0, width() - kOutline - x) : entries[static_cast<size_t>(i)].width;
  return QRectF(x, kOutline, w, rowH);
}

QSize PeluSegmentedBase::sizeHint() const {
  // With infinite width no label is shrunk, so this measures the row at its natural size.
  const auto entries = layoutFor(std::numeric_limits<double>::infinity());
  double w = 2 * kOutline + std::max(0, count() - 1) * kDivider;
  for (const auto& e : entries) w += e.width;
  return QSize(static_cast<int>(std::ceil(w)),
               static_cast<int>(std::ceil(rowHeight(entries) + 2 * kOutline + kShadowY)));
}

// The width may go down to the two outlines because the labels shrink, in the end to nothing.
QSize PeluSegmentedBase::minimumSizeHint() const { return QSize(static_cast<int>(2 * kOutline), sizeHint().height()); }

void PeluSegmentedBase::place() {
  for (int i = 0; i < count(); ++i) segments_[static_cast<size_t>(i)]->setGeometry(segmentRect(i).toAlignedRect());
  const auto entries = layoutFor(width());
  const int h = static_cast<int>(std::ceil(rowHeight(entries) + 2 * kOutline + kShadowY));
  // Setting the height can bring a resize event and so another place(). The height depends on the
  // width and not on the current height, so this test ends the repetition.
  if (h != height()) setFixedHeight(h);
  // Comes last so that the ring sees the final size.
  ring_->refresh();
}

void PeluSegmentedBase::resizeEvent(QResizeEvent*) { place(); }

void PeluSegmentedBase::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) place();
}

void PeluSegmentedBase::select(int i) {
  if (i < 0 || i >= count() || !enabledAt(i)) return;
  // Focus moves even when the segment is already selected; only chosen() depends on a real change.
  segments_[static_cast<size_t>(i)]->setFocus(Qt::OtherFocusReason);
  if (differsFromSelected(i)) chosen(i);
}

bool PeluSegmentedBase::onKey(int i, QKeyEvent* e) {
  int step = 0;
  switch (e->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
      step = 1;
      break;
    case Qt::Key_Left:
    case Qt::Key_Up:
      step = -1;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // A held key is consumed but does not select again.
      if (!e->isAutoRepeat()) select(i);
      return true;
    default:
      return false;
  }
  // Steps over disabled segments and stops at the ends without wrapping. With only the middle of
  // three disabled, Right goes from 0 to 2, and from 2 it does nothing.
  int j = i + step;
  while (j >= 0 && j < count() && !enabledAt(j)) j += step;
  if (j >= 0 && j < count()) select(j);
  return true;  // an arrow is consumed even when nothing could be selected
}

void PeluSegmentedBase::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& t = PeluTokens::of(this);
  const QRectF body(0, 0, width(), std::max(0.0, height() - kShadowY));
  const CornerRadii stadium = CornerRadii::all(999);
  paintHardShadow(&p, body, stadium, false, StickerDecoration::hardShadow(t.shadow, QPointF(0, kShadowY)));
  p.setPen(Qt::NoPen);
  p.setBrush(t.surface);
  p.drawPath(roundedRectPath(body, stadium));

  const auto entries = layoutFor(width());
  const PeluTextStyle& style = compact_ ? PeluTokens::chip() : PeluTokens::label();
  const QRectF row = body.adjusted(kOutline, kOutline, -kOutline, -kOutline);
  p.save();
  // The clip keeps the square fills of the first and last segments inside the rounded ends.
  p.setClipPath(roundedRectPath(row, CornerRadii::all(996.5)));
  for (int i = 0; i < count(); ++i) {
    const QRectF r = segmentRect(i);
    // Drawn before the opacity is lowered, so the divider beside a disabled segment keeps its full
    // strength.
    if (i > 0) p.fillRect(QRectF(r.left() - kDivider, r.top(), kDivider, r.height()), t.outline);
    p.save();
    p.setOpacity(enabledAt(i) ? 1.0 : kDisabledOpacity);
    const bool selected = i == selectedIndex_;
    if (selected) p.fillRect(r, t.primary);
    const LayoutEntry& e = entries[static_cast<size_t>(i)];
    if (e.textScale && *e.textScale <= 0) {
      // Balances the save() of this round; without it the opacity would carry over to the next
      // segment.
      p.restore();
      continue;
    }
    PeluText text(labels_[i], style, e.textScale.value_or(UiEnvironment::instance().textScale()));
    text.setAlignment(Qt::AlignHCenter);
    const double tw = std::max(1.0, r.width() - 2 * kPadX);
    text.layout(tw);
    const QSizeF ts = text.size();
    if (r.width() > 2 * kPadX)
      text.paint(&p, QPointF(r.left() + kPadX, r.top() + (r.height() - ts.height()) / 2),
                 selected ? t.onPrimary : t.ink);
    p.restore();
  }
  p.restore();
  // A pen is centred on its path, so moving the path in by half the stroke keeps the outline
  // within the body. It is drawn last, over the edges of the fills.
  const double half = kOutline / 2;
  p.setPen(QPen(t.outline, kOutline));
  p.setBrush(Qt::NoBrush);
  p.drawPath(roundedRectPath(body.adjusted(half, half, -half, -half), stadium));
}

}  // namespace pelu
