/*
 * Shows focus rings on one overlay per window, a child covering the whole window, so that a ring
 * can lie outside its target's own bounds. Each PeluFocusRing watches its target and the
 * application's focus, decides whether it is shown, and reports changes through refresh(). The
 * overlay then compares the ring's rectangle with the last one and repaints only the areas
 * touched. Its paint event works the rectangles out afresh.
 */
#include "ui/widgets/pelu_focus_ring.h"

#include <QApplication>
#include <QChildEvent>
#include <QFocusEvent>
#include <QPainter>

#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu {

QPainterPath PeluFocusRingPainter::ringPath(const QRectF& rect, const CornerRadii& radii) {
  // Clamp before growing: on a target 100 × 44 a radius of 999 becomes 22 and then gains kGap, so
  // the ring stays concentric with the target's corners.
  const CornerRadii clamped = radii.clamped(std::min(rect.width(), rect.height()) / 2);
  const QRectF grown = rect.adjusted(-kGap, -kGap, kGap, kGap);
  return roundedRectPath(grown, clamped.grown(kGap));
}

void PeluFocusRingPainter::paint(QPainter* p, const QRectF& rect) const {
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(QPen(color, kStroke));
  p->setBrush(Qt::NoBrush);
  p->drawPath(ringPath(rect, radii));
  p->restore();
}

// --- PeluFocusRing --------------------------------------------------------------------------

PeluFocusRing::PeluFocusRing(QWidget* target, CornerRadii radii, std::optional<bool> show)
    : QObject(target), target_(target), radii_(radii), show_(show) {
  UiEnvironment::instance().watchInput();
  connect(qApp, &QApplication::focusChanged, this, &PeluFocusRing::onFocusChanged);
  connect(&UiEnvironment::instance(), &UiEnvironment::highlightModeChanged, this, &PeluFocusRing::refresh);
  target->installEventFilter(this);
  // The signal reports only later changes, so read the present focus once in case the target
  // already has it.
  onFocusChanged();
  attachOverlay();
}

PeluFocusRing::~PeluFocusRing() {
  // The overlay keeps entries keyed by this ring, so they have to go before it does. The cast
  // gives null if there is no overlay.
  if (auto* o = qobject_cast<FocusRingOverlay*>(overlay_.data())) o->removeRing(this);
}

void PeluFocusRing::attachOverlay() {
  if (!target_) return;
  QWidget* w = target_->window();
  // A target that is its own window, as before it gets a parent, has no overlay to use; the
  // ParentChange and Show events try again.
  if (!w || w == target_) return;
  auto* overlay = FocusRingOverlay::forWindow(w);
  if (overlay == overlay_) return;
  // After a move to another window the old overlay must drop the ring before the new one takes it.
  if (auto* old = qobject_cast<FocusRingOverlay*>(overlay_.data())) old->removeRing(this);
  overlay_ = overlay;
  overlay->addRing(this);
}

void PeluFocusRing::setRadii(const CornerRadii& radii) {
  radii_ = radii;
  refresh();
}

void PeluFocusRing::setShow(std::optional<bool> show) {
  show_ = show;
  refresh();
}

void PeluFocusRing::setOutlineRect(std::function<QRectF()> outline) {
  outline_ = std::move(outline);
  refresh();
}

QRectF PeluFocusRing::outlineRect() const {
  if (!target_) return {};
  return outline_ ? outline_() : QRectF(target_->rect());
}

bool PeluFocusRing::isShown() const {
  if (!target_) return false;
  // A value given through setShow() overrides focus and highlight mode alike.
  if (show_) return *show_;
  return focused_ && !autoFocused_ && UiEnvironment::instance().highlightMode() == HighlightMode::traditional;
}

void PeluFocusRing::onFocusChanged() {
  bool focused = false;
  if (target_) {
    QWidget* f = QApplication::focusWidget();
    // Focus on a descendant counts as focus on the target, as for a composite control.
    focused = f && (f == target_ || target_->isAncestorOf(f));
  }
  if (focused == focused_) return;
  focused_ = focused;
  refresh();
}

void PeluFocusRing::refresh() {
  if (auto* o = qobject_cast<FocusRingOverlay*>(overlay_.data())) o->ringChanged(this);
}

bool PeluFocusRing::eventFilter(QObject* watched, QEvent* event) {
  if (watched == target_) {
    switch (event->type()) {
      case QEvent::FocusIn: {
        // Qt focuses the first tab stop when a window opens; that is not the user's doing, so
        // it shows no ring until focus has once been moved on purpose.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // userFocused_ stays set once it is true: after one Tab to the target, coming back to the
        // window shows the ring, although the focus reason is again ActiveWindowFocusReason.
        autoFocused_ = reason == Qt::ActiveWindowFocusReason && !userFocused_;
        if (!autoFocused_) userFocused_ = true;
        refresh();
        break;
      }
      case QEvent::KeyPress:
        // Keyboard use on the control reveals where focus is.
        if (autoFocused_) {
          autoFocused_ = false;
          userFocused_ = true;
          refresh();
        }
        break;
      case QEvent::ParentChange:
        attachOverlay();
        refresh();
        break;
      case QEvent::Show:
        attachOverlay();
        refresh();
        break;
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Hide:
      case QEvent::Paint:
        // Acting on every paint of the target is cheap, as ringChanged() returns at once while the
        // rectangle is unchanged.
        refresh();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

// --- FocusRingOverlay -----------------------------------------------------------------------

FocusRingOverlay* FocusRingOverlay::forWindow(QWidget* window) {
  // Reuse the window's overlay; only direct children are searched, so that of a nested window is
  // not picked up.
  if (auto* existing = window->findChild<FocusRingOverlay*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
  return new FocusRingOverlay(window);
}

FocusRingOverlay::FocusRingOverlay(QWidget* window) : QWidget(window) {
  setObjectName(QStringLiteral("pelu.focusRingOverlay"));
  // Clicks have to reach the controls that the overlay covers.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(window->rect());
  window->installEventFilter(this);
  show();
  raise();
}

void FocusRingOverlay::addRing(PeluFocusRing* ring) {
  if (!rings_.contains(ring)) rings_ << ring;
  ringChanged(ring);
}

void FocusRingOverlay::removeRing(PeluFocusRing* ring) {
  rings_.removeAll(ring);
  const QRectF last = lastRects_.take(ring);
  if (!last.isEmpty()) update(last.toAlignedRect());
}

QRectF FocusRingOverlay::paintedRect(PeluFocusRing* ring) const {
  QWidget* t = ring->target();
  // An empty rectangle means nothing to draw. The window check also guards mapTo() below, which
  // needs the overlay's parent to be an ancestor of the target.
  if (!t || !ring->isShown() || !t->isVisible() || t->window() != parentWidget()) return {};
  const QRectF outline = ring->outlineRect();
  const QPointF origin = t->mapTo(parentWidget(), QPoint(0, 0));
  return outline.translated(origin);
}

void FocusRingOverlay::ringChanged(PeluFocusRing* ring) {
  const QRectF now = paintedRect(ring);
  const QRectF before = lastRects_.value(ring);
  if (now == before) return;
  // The stroke is centred kGap outside the outline and reaches half its width further; counting
  // the full width leaves room for antialiased edges.
  const double m = PeluFocusRingPainter::kGap + PeluFocusRingPainter::kStroke;
  // The old area is repainted as well, or a moved or hidden ring would leave its trace behind.
  if (!before.isEmpty()) update(before.adjusted(-m, -m, m, m).toAlignedRect());
  if (!now.isEmpty()) update(now.adjusted(-m, -m, m, m).toAlignedRect());
  lastRects_.insert(ring, now);
}

bool FocusRingOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget()) {
    if (event->type() == QEvent::Resize) {
      // No layout manages the overlay, so it has to follow the window's size by hand.
      setGeometry(parentWidget()->rect());
    } else if (event->type() == QEvent::ChildAdded) {
      // Stay above widgets added later.
      if (static_cast<QChildEvent*>(event)->child() != this)
        QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FocusRingOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (const auto& ring : std::as_const(rings_)) {
    if (!ring) continue;
    const QRectF r = paintedRect(ring);
    // Record what is really painted, so that the next ringChanged() compares against the screen.
    lastRects_.insert(ring, r);
    if (r.isEmpty()) continue;
    PeluFocusRingPainter{PeluTokens::of(ring->target()).ink, ring->radii()}.paint(&p, r);
  }
}

}  // namespace pelu
