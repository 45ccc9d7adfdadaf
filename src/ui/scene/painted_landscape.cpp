/*
 * Shows the far scene in a widget and keeps it supplied with images that suit its size, look and
 * pixel ratio. Show, parent, screen and theme changes go through refresh() to updateLease(), while
 * a resize goes there directly. updateLease() takes a lease, await() waits for its images and
 * swap() puts them on screen. Changes of time and approach go through scheduleRepaint(), which
 * limits how often they paint.
 */
#include "ui/scene/painted_landscape.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "base/error_reporter.h"
#include "ui/cat/cat_scope.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/theme/token_scope.h"

namespace pelu {

PaintedLandscape::PaintedLandscape(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("landscape"));
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  connect(TokenScope::notifier(), &TokenScopeNotifier::tokensChanged, this, [this] { refresh(); });
}

PaintedLandscape::~PaintedLandscape() {
  // Leases have no destructor that gives the reference back; without these calls the atlas would
  // count this widget as a user for good.
  if (pending_) pending_->release();
  if (current_) current_->release();
}

void PaintedLandscape::setApproach(double approach) {
  if (approach == approach_) return;
  const FarScenePainter before = painter();
  approach_ = approach;
  // The settled scene shows at once; the frames of the approach keep the animation pace.
  if (painter().shouldRepaint(before)) scheduleRepaint(approach_ == 1);
}

void PaintedLandscape::setElapsed(std::chrono::microseconds elapsed) {
  if (elapsed == elapsed_) return;
  const FarScenePainter before = painter();
  elapsed_ = elapsed;
  const FarScenePainter now = painter();
  if (!now.shouldRepaint(before)) return;
  const QRectF changed = now.changedRect(before, QSizeF(size()), dpr_);
  // An empty area must not be passed on, because scheduleRepaint() takes it to mean the whole
  // widget.
  if (!changed.isEmpty()) scheduleRepaint(false, changed);
}

// Collects changed areas in dirty_ and hands them to Qt at once or when the frame time is over.
// One timer at most is waiting; later calls only enlarge dirty_. If a direct flush comes first,
// the timer finds dirty_ empty and has nothing left to update.
void PaintedLandscape::scheduleRepaint(bool now, QRectF area) {
  dirty_ |= area.isEmpty() ? QRectF(rect()) : area;
  // Moving scenes repaint at most every kAnimationFrame; other changes at once.
  const auto since = std::chrono::nanoseconds(lastPaint_.isValid() ? lastPaint_.nsecsElapsed() : 0);
  const auto frame = (still_ || approach_ == 1) ? kSettledFrame : kAnimationFrame;
  const auto flush = [this] {
    update(dirty_.toAlignedRect());
    dirty_ = QRectF();
  };
  if (now || !lastPaint_.isValid() || since >= frame) {
    flush();
  } else if (!repaintPending_) {
    repaintPending_ = true;
    // The cast cuts off part of a millisecond, so 7.4 ms left becomes 7, and the added 1 keeps the
    // timer from firing before the frame is over.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(frame - since).count() + 1;
    QTimer::singleShot(static_cast<int>(wait), this, [this, flush] {
      repaintPending_ = false;
      flush();
    });
  }
}

void PaintedLandscape::setStill(bool still) {
  if (still == still_) return;
  still_ = still;
  update();
}

FarScenePainter PaintedLandscape::painter() const {
  return FarScenePainter(elapsed_, images_, still_, still_ ? 1.0 : approach_);
}

void PaintedLandscape::paintEvent(QPaintEvent*) {
  // Started at the actual paint, so paints that Qt triggers itself also hold back the next
  // animation frame.
  lastPaint_.start();
  QPainter p(this);
  painter().paint(p, QSizeF(size()), &cache_);
}

void PaintedLandscape::resizeEvent(QResizeEvent*) { updateLease(); }

bool PaintedLandscape::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
    case QEvent::ScreenChangeInternal:
      refresh();
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

void PaintedLandscape::refresh() {
  const QWindow* handle = window() != nullptr ? window()->windowHandle() : nullptr;
  // The window may have no native handle yet, in which case the widget's own ratio is used.
  const double dpr = handle != nullptr ? handle->devicePixelRatio() : devicePixelRatioF();
  dpr_ = dpr > 0 ? dpr : 1;
  look_ = PeluTokens::of(this).isDark() ? SceneTheme::night : SceneTheme::sunny;
  updateLease();
}

void PaintedLandscape::updateLease() {
  if (width() <= 0 || height() <= 0) return;
  CatScopeData* scope = CatScope::maybeOf(this);
  LandscapeAtlas* atlas = scope != nullptr ? &scope->landscapeAtlas() : &LandscapeAtlas::instance();
  const SceneTier tier = LandscapeAtlas::tierFor(QSizeF(size()), dpr_);
  const auto fits = [&](const std::shared_ptr<LandscapeLease>& lease) {
    return lease && atlas_ == atlas && lease->isFrom(*atlas) && lease->tier() == tier && lease->theme() == look_;
  };
  if (pending_ && fits(pending_)) return;
  if (!pending_ && fits(current_)) {
    // A set that failed to decode is tried again on the next update (and reported again if it
    // fails again); a set that is showing or still decoding needs nothing.
    if (failed_ == current_) await(current_);
    return;
  }
  if (pending_) pending_->release();
  pending_.reset();
  // Taken while current_ is still held: swap() releases the old lease only after this one has its
  // reference, so an entry both share never falls to zero users in between.
  auto lease = atlas->acquire(look_, tier);
  const bool sameLook = atlas_ == atlas && current_ && current_->theme() == look_;
  atlas_ = atlas;
  const auto images = lease->images();
  // With the same look but another tier, the old images stay visible until the new ones are
  // decoded. With a new look or atlas the old picture would be wrong, so the new lease takes over
  // at once, even without images.
  if (!images && sameLook && current_)
    pending_ = lease;
  else
    swap(lease, images);
  if (!images) await(lease);
}

void PaintedLandscape::await(const std::shared_ptr<LandscapeLease>& lease) {
  failed_.reset();
  QPointer<PaintedLandscape> self(this);
  std::weak_ptr<LandscapeLease> weak = lease;
  lease->ready()
      .onSuccess([self, weak](const std::optional<SceneImages>& ready) {
        auto held = weak.lock();
        // The widget may be gone or may have moved on to another lease while the decode ran; such
        // late answers are ignored, so they cannot replace newer images.
        if (!self || !held || !ready || (held != self->pending_ && held != self->current_)) return;
        self->swap(held, ready);
        emit self->imagesShown();
      })
      .onFailure([self, weak](std::exception_ptr error) {
        auto held = weak.lock();
        if (!self || !held || (held != self->pending_ && held != self->current_)) return;
        self->failed_ = held;
        ErrorReporter::report(error, "while decoding the far-look landscape");
      });
}

// Also runs with the lease that is already current, when its images arrive later; then only the
// images change. Callers pass their own copy of the pointer, since a reference to pending_ itself
// would be emptied by the reset below.
void PaintedLandscape::swap(const std::shared_ptr<LandscapeLease>& lease, std::optional<SceneImages> images) {
  if (lease != current_) {
    auto old = current_;
    current_ = lease;
    if (old) old->release();
  }
  if (lease == pending_) pending_.reset();
  images_ = std::move(images);
  update();
}

}  // namespace pelu
