/*
 * Keeps three things in step for one cat view: the scope it sits in, the sprite sheets it leases
 * and the controller that animates it. Showing, hiding, reparenting and screen or window state
 * changes lead to refreshDependencies, which looks up the scope again, renews the lease and ends
 * in sync. Starting and stopping the controller happens in sync, by the answer of shouldRun. A
 * controller's new frame only requests a repaint, and paintEvent then builds a CatPainter from the
 * controller or from the fixed layers. Sheets that finish decoding later come in through swap,
 * followed by another sync, because the view starts no controller without sheets.
 */
#include "ui/cat/painted_cat.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QWindow>
#include <cmath>

#include "base/error_reporter.h"
#include "ui/cat/cat_scope.h"
#include "ui/kernel/frame_clock.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/theme/token_scope.h"

namespace pelu {

PaintedCat::PaintedCat(double width, CatVariant variant, QWidget* parent, bool follow, bool idle)
    : QWidget(parent), width_(width), variant_(variant), follow_(follow), idle_(idle) {
  setObjectName(QStringLiteral("cat"));
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  const QSize box = sizeHint();
  resize(box);
  connect(&UiEnvironment::instance(), &UiEnvironment::reducedMotionChanged, this, [this] { sync(); });
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::applicationStateChanged, this, [this] { sync(); });
  connect(TokenScope::notifier(), &TokenScopeNotifier::tokensChanged, this, [this] { update(); });
  refreshDependencies();
}

// An outside controller is not owned, so it is detached, and only if this view started it; the
// view's own one is disposed. Both leases are released by hand, since a pending one may still be
// decoding beside the current one.
PaintedCat::~PaintedCat() {
  disconnect(pointerConnection_);
  if (own_)
    own_->dispose();
  else if (outside_ && startedHere_)
    outside_->detach();
  if (pending_) pending_->release();
  if (current_) current_->release();
}

// Rounds up so that a fractional box is not cut off: 87.2 by 60.5 becomes 88 by 61.
QSize PaintedCat::sizeHint() const {
  const QSizeF box = boxSize();
  return QSize(static_cast<int>(std::ceil(box.width())), static_cast<int>(std::ceil(box.height())));
}

CatController* PaintedCat::controller() const {
  if (layers_) return nullptr;
  if (outside_) return outside_.data();
  return own_.get();
}

bool PaintedCat::isStill() const {
  return UiEnvironment::instance().reducedMotion() || scope_ == nullptr || !scope_->enabled();
}

// Does nothing while a controller or fixed layers are in place, so callers may call it after any
// change. At most one source of frames is thus set up here.
void PaintedCat::makeOwnController() {
  if (own_ || layers_ || outside_) return;
  if (scope_) (void)scope_->nextSeed();
  own_ = std::make_unique<CatController>(isStill(), CatControllerOptions{variant_, follow_, idle_});
  connect(own_.get(), &CatController::frameChanged, this, [this] { update(); });
}

void PaintedCat::dropOwnController() {
  if (!own_) return;
  own_->dispose();
  own_.reset();
}

void PaintedCat::setCatWidth(double width) {
  if (width == width_) return;
  width_ = width;
  setFixedSize(sizeHint());
  updateGeometry();
  // The lease comes before sync, because shouldRun looks at the sheets that updateLease may have
  // just replaced.
  updateLease();
  sync();
  update();
}

void PaintedCat::setVariant(CatVariant variant) {
  if (variant == variant_) return;
  variant_ = variant;
  dropOwnController();
  startedHere_ = false;
  makeOwnController();
  setFixedSize(sizeHint());
  updateGeometry();
  updateLease();
  sync();
  update();
}

void PaintedCat::setFollowAndIdle(bool follow, bool idle) {
  if (follow == follow_ && idle == idle_) return;
  follow_ = follow;
  idle_ = idle;
  if (own_) {
    dropOwnController();
    // The flag described the controller just dropped. The new one has not been started, and sync
    // sets the flag again if it starts it.
    startedHere_ = false;
    makeOwnController();
  }
  sync();
}

// Passing null while an outside controller is set lets go of that one, and makeOwnController then
// builds a new one unless fixed layers are set. The own controller is dropped before an outside
// one takes over, so the two never run side by side.
void PaintedCat::setController(CatController* controller) {
  if (controller == outside_.data()) return;
  if (own_ && controller != nullptr) {
    dropOwnController();
  } else if (outside_ && startedHere_) {
    outside_->detach();
  }
  startedHere_ = false;
  if (outside_) disconnect(outside_.data(), nullptr, this, nullptr);
  outside_ = controller;
  if (outside_) connect(outside_.data(), &CatController::frameChanged, this, [this] { update(); });
  makeOwnController();
  sync();
  update();
}

void PaintedCat::setLayers(std::optional<std::vector<CatPoseLayer>> layers) {
  const bool had = layers_.has_value();
  if (layers == layers_) return;
  layers_ = std::move(layers);
  // Only a switch between live and fixed layers touches the controller and the pointer connection.
  // Replacing one set of layers with another, as happens when driven frame by frame, just
  // repaints.
  if (layers_.has_value() != had) {
    if (layers_) {
      dropOwnController();
      if (outside_ && startedHere_) outside_->detach();
      startedHere_ = false;
    } else {
      makeOwnController();
    }
    refreshDependencies();
  }
  update();
}

void PaintedCat::setElapsed(std::chrono::microseconds elapsed) {
  if (elapsed == elapsed_) return;
  // The layers are worked out at the old and the new time, and a repaint follows only if a frame
  // index or opacity differs. Many time steps fall within one sprite frame and cost no paint.
  const auto before = puppetLayers();
  elapsed_ = elapsed;
  if (layers_ && puppetLayers() != before) update();
}

std::vector<CatLayer> PaintedCat::puppetLayers() const {
  std::vector<CatLayer> out;
  if (!layers_) return out;
  const bool reduced = isStill();
  const int body = variant_ == CatVariant::head ? 0 : CatFrames::bodyIndex(elapsed_, 0, reduced);
  for (const CatPoseLayer& l : *layers_) {
    const int head = CatFrames::headFrame(l.pose.face, elapsed_, reduced, l.pose.gx, l.pose.gy, l.pose.lid);
    out.push_back(CatLayer{CatFrame{body, head}, l.opacity});
  }
  return out;
}

CatPainter PaintedCat::painter() const {
  const PeluTokens& tokens = PeluTokens::of(this);
  CatController* c = controller();
  if (layers_ || c == nullptr)
    return CatPainter(variant_, puppetLayers(), sheets_, tokens.catOutline, tokens.catShadow);
  return CatPainter::controlled(c, tokens.catOutline, tokens.catShadow, sheets_);
}

void PaintedCat::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QSizeF box = boxSize();
  painter().paint(p, box, &cache_);
}

bool PaintedCat::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ScreenChangeInternal:
    case QEvent::WindowStateChange:
      refreshDependencies();
      // refreshDependencies has already synced during the event; the queued call syncs once more
      // after the show has been handled, when visibility and window state have settled.
      if (e->type() == QEvent::Show)
        QMetaObject::invokeMethod(
            this, [this] { sync(); }, Qt::QueuedConnection);
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

void PaintedCat::refreshDependencies() {
  CatScopeData* scope = CatScope::maybeOf(this);
  // Reconnects when the scope changed or when the connection no longer matches the mode: a live
  // cat listens to the pointer, fixed layers do not. The old connection is cut first, so one
  // sample never reaches onPointer twice.
  if (scope != scope_.data() || (!layers_ && !pointerConnection_) || (layers_ && pointerConnection_)) {
    disconnect(pointerConnection_);
    pointerConnection_ = {};
    scope_ = scope;
    if (scope_ && !layers_)
      pointerConnection_ = connect(scope_, &CatScopeData::pointerChanged, this, [this] { onPointer(); });
  }
  const QWindow* handle = window() != nullptr ? window()->windowHandle() : nullptr;
  const double dpr = handle != nullptr ? handle->devicePixelRatio() : devicePixelRatioF();
  dpr_ = dpr > 0 ? dpr : 1;
  makeOwnController();
  updateLease();
  sync();
}

bool PaintedCat::shouldRun() const {
  if (layers_ || !scope_ || !scope_->enabled() || !sheets_) return false;
  if (!isVisible()) return false;  // hidden widget or window (also hidden in the tray)
  if (window() != nullptr && window()->isMinimized()) return false;
  const auto state = QGuiApplication::applicationState();
  return state == Qt::ApplicationActive || state == Qt::ApplicationInactive;
}

// Stops only a controller this view started. One that was already running when it was handed in
// keeps running, even when this view is hidden.
void PaintedCat::sync() {
  CatController* c = controller();
  if (c == nullptr) return;
  c->setReducedMotion(isStill());
  const bool run = shouldRun();
  if (run && !c->isRunning()) {
    c->start(&FrameClock::instance());
    startedHere_ = true;
  } else if (!run && startedHere_ && c->isRunning()) {
    c->stop();
  }
}

void PaintedCat::onPointer() {
  CatController* c = controller();
  if (!scope_ || !scope_->pointer() || c == nullptr || !c->isRunning() || width() <= 0) return;
  // Samples are in window coordinates, so the cat's box is moved into them too before the gaze is
  // worked out.
  const QPoint topLeft = window() != nullptr ? mapTo(window(), QPoint(0, 0)) : QPoint(0, 0);
  c->track(scope_->pointer()->position, QRectF(QPointF(topLeft), boxSize()));
}

void PaintedCat::updateLease() {
  CatAtlas* atlas = scope_ ? &scope_->catAtlas() : &CatAtlas::instance();
  const CatTier tier = CatAtlas::tierFor(variant_, width_, dpr_);
  const bool withBody = variant_ == CatVariant::full;
  const auto fits = [&](const std::shared_ptr<CatAtlasLease>& lease) {
    return lease && lease->isFrom(*atlas) && lease->tier() == tier && lease->hasBody() == withBody;
  };
  // A fitting pending lease wins over the current one. If the size goes from tier A to B and back
  // to A while B decodes, B no longer fits, so it is released and A is acquired again.
  if (pending_ && fits(pending_)) return;
  if (!pending_ && fits(current_)) return;
  if (pending_) pending_->release();
  pending_.reset();
  const bool sameAtlas = atlas_ == atlas;
  auto lease = atlas->acquire(tier, variant_);
  atlas_ = atlas;
  const auto sheets = lease->sheets();
  // The new lease waits as pending only if it has no sheets yet and the current lease came from
  // the same atlas. Otherwise it becomes current at once, even with no sheets to paint until they
  // are decoded.
  if (!sheets && sameAtlas && current_)
    pending_ = lease;
  else
    swap(lease, sheets);
  if (sheets) return;
  QPointer<PaintedCat> self(this);
  // The callbacks hold the lease weakly, so waiting for the decode does not keep it alive. A
  // result counts only if the view still exists and the lease is still its pending or current one;
  // late results of replaced leases are dropped.
  std::weak_ptr<CatAtlasLease> weak = lease;
  lease->ready()
      .onSuccess([self, weak](const std::optional<CatSheets>& ready) {
        auto held = weak.lock();
        if (!self || !held || !ready || (held != self->pending_ && held != self->current_)) return;
        self->swap(held, ready);
        self->sync();
        if (CatController* c = self->controller()) c->invalidate();
        self->update();
        emit self->sheetsShown();
      })
      .onFailure([self, weak](std::exception_ptr error) {
        auto held = weak.lock();
        if (!self || !held || (held != self->pending_ && held != self->current_)) return;
        ErrorReporter::report(error, "while decoding the cat sprite sheets");
      });
}

void PaintedCat::swap(const std::shared_ptr<CatAtlasLease>& lease, std::optional<CatSheets> sheets) {
  if (lease != current_) {
    // The old lease is released only after the new one has taken its place, and the local copy
    // keeps it alive until then.
    auto old = current_;
    current_ = lease;
    if (old) old->release();
  }
  if (lease == pending_) pending_.reset();
  // Cached paint results belong to the old sheets and must not be drawn with the new ones.
  if (sheets != sheets_) cache_.clear();
  sheets_ = std::move(sheets);
  update();
}

// --- PeekCat ---

PeekCat::PeekCat(QWidget* parent) : QWidget(parent), cat_(new PaintedCat(kWidth, CatVariant::head, this, true, true)) {
  setObjectName(QStringLiteral("peekCat"));
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  cat_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

QSize PeekCat::sizeHint() const { return cat_->sizeHint(); }

// In a box 200 wide, a cat 88 wide sits at x = 56. In a box 60 wide it sits at x = -14 and sticks
// out equally on both sides.
void PeekCat::resizeEvent(QResizeEvent*) {
  // Top centre; the cat keeps its own height even when the box is shorter.
  cat_->move((width() - cat_->width()) / 2, 0);
}

}  // namespace pelu
