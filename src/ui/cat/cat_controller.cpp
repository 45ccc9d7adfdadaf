/*
 * Animates one cat from a clock: queued events steer three tweens (gaze x, gaze y, lid) and a
 * face, and frameAt() turns these into body and head frame numbers. Actions such as look(), nap()
 * and track() run between begin(), which first runs overdue events, and end(), which checks the
 * frame and re-arms the wake-up; tick() does the same when a ticker or timer fires. During nap(),
 * hold_ and lidHeld_ keep scheduled blinks and glances from disturbing the pose. No wake-up is
 * armed before start(), and dispose() is final.
 */
#include "ui/cat/cat_controller.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <random>

#include "base/error_reporter.h"
#include "core/util/floor_mod.h"

namespace pelu {

namespace {

constexpr CatMicros ms(long long v) { return CatMicros(v * 1000); }

struct GlanceTarget {
  double x, y;
};
// The centre fills three of the ten places, so three glances in ten on average look straight
// ahead.
constexpr GlanceTarget kGlances[10] = {{0, 0},  {0, 0},   {0, 0},       {-1, 0},     {1, 0},
                                       {0, -1}, {0, 0.8}, {-0.7, -0.7}, {0.7, -0.6}, {0.6, 0.5}};

// Unique because body stays below 100: head 84 with body 3 gives 8403.
int frameKey(const CatFrame& f) { return f.head * 100 + f.body; }

}  // namespace

double catEase(CatEase curve, double t) {
  // Written as a negated comparison so that NaN also yields 0.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  switch (curve) {
    case CatEase::inOutCubic:
      return t < 0.5 ? 4 * t * t * t : 1 - std::pow(2 - 2 * t, 3) / 2;
    case CatEase::inCubic:
      return t * t * t;
    case CatEase::outCubic:
      return 1 - std::pow(1 - t, 3);
  }
  return t;
}

// Before start this is `from`, after the end it is `to`. The length must not be zero; retarget()
// and jump() keep it at 1 ms or more.
double CatTween::value(CatMicros t) const {
  const double p = std::clamp(static_cast<double>((t - start).count()) / static_cast<double>(length.count()), 0.0, 1.0);
  return from + (to - from) * catEase(curve, p);
}

void CatTween::retarget(double target, CatMicros len, CatMicros at, CatEase c) {
  // Must come first: value() still needs the old end points, start and curve. Starting from the
  // current value avoids a visible jump when a move is interrupted.
  from = value(at);
  to = target;
  start = at;
  length = std::max(len, ms(1));
  curve = c;
}

void CatTween::jump(double v) {
  from = to = v;
  start = CatMicros(0);
  length = ms(1);
}

// --- CatController ---------------------------------------------------------------------------

CatController::CatController(bool reducedMotion, CatControllerOptions options, CatControllerDeps deps)
    : options_(options),
      timers_(deps.timers != nullptr ? deps.timers : &WakeTimers::system()),
      reducedMotion_(reducedMotion) {
  if (deps.clock) {
    clock_ = std::move(deps.clock);
  } else {
    auto watch = std::make_shared<QElapsedTimer>();
    watch->start();
    clock_ = [watch] { return CatMicros(watch->nsecsElapsed() / 1000); };
  }
  if (deps.random) {
    random_ = std::move(deps.random);
  } else {
    // std::function needs a copyable callable, so the generator sits behind a shared pointer and
    // copies continue one sequence.
    auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
    random_ = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
  }
  const CatMicros t = now();
  // A year in the past, so the first idle glance does not count the pointer as recent.
  lastPointer_ = t - std::chrono::hours(24 * 365);
  // Draws come in a fixed order (phase, glance delay if idle, blink delay), which a scripted
  // random source depends on. A draw of 0.5 gives phase 12; the clamp covers a source that returns
  // 1.
  phase_ = std::clamp(static_cast<int>(std::floor(random_() * 24)), 0, 23);
  if (options_.idle) idleEvent_ = after(t + randomDelay(2200, 4800), [this](CatMicros at) { idleGlance(at); });
  blinkEvent_ = after(t + randomDelay(2600, 6000), [this](CatMicros at) { blinkLoop(at); });
  lastFrameKey_ = frameKey(frameAt(t));
}

CatController::~CatController() {
  if (!disposed_) dispose();
}

CatMicros CatController::now() const { return clock_(); }

// A draw of 0.5 between 2200 and 4800 ms gives 3500 ms, returned as 3,500,000 microseconds.
CatMicros CatController::randomDelay(int fromMs, int toMs) {
  return CatMicros(std::llround((fromMs + random_() * (toMs - fromMs)) * 1000.0));
}

CatFrame CatController::frameAt(CatMicros t) const {
  const int head = CatFrames::headFrame(face_, t, reducedMotion_, gazeX_.value(t), gazeY_.value(t), lid_.value(t));
  const int body = options_.variant == CatVariant::head ? 0 : CatFrames::bodyIndex(t, phase_, reducedMotion_);
  return CatFrame{body, head};
}

// --- event queue ---

CatController::EventPtr CatController::after(CatMicros due, std::function<void(CatMicros)> action) {
  // The queue and the caller share the event, so it can be cancelled through the handle without
  // searching the queue.
  auto e = std::make_shared<Event>(Event{due, std::move(action), nextSeq_++, false});
  queue_.push_back(e);
  return e;
}

// Drops cancelled events, then scans for the earliest; events due together run in the order they
// were added. Null when the queue is empty.
CatController::EventPtr CatController::nextEvent() {
  std::erase_if(queue_, [](const EventPtr& e) { return e->cancelled; });
  EventPtr best;
  for (const EventPtr& e : queue_)
    if (!best || e->due < best->due || (e->due == best->due && e->seq < best->seq)) best = e;
  return best;
}

// Looks up the next event afresh each time, because an action may add or cancel others; a new one
// already due by t runs in this same call.
void CatController::runDue(CatMicros t) {
  for (;;) {
    EventPtr e = nextEvent();
    if (!e || e->due > t) return;
    std::erase(queue_, e);
    e->cancelled = true;  // ran: it no longer counts as pending
    // The action gets its planned time, not t, so a late wake-up does not shift tweens or
    // follow-up delays.
    e->action(e->due);
  }
}

void CatController::cancel(EventPtr& e) {
  if (e) e->cancelled = true;
  e.reset();
}

std::size_t CatController::pendingEvents() const {
  return static_cast<std::size_t>(
      std::count_if(queue_.begin(), queue_.end(), [](const EventPtr& e) { return !e->cancelled; }));
}

// --- frame check and waking ---

void CatController::refresh(CatMicros t) {
  if (disposed_) return;
  const int key = frameKey(frameAt(t));
  if (key == lastFrameKey_) return;
  // Stored before the signal, so a listener that calls back into the controller does not get the
  // same change again.
  lastFrameKey_ = key;
  emit frameChanged();
}

bool CatController::anyTweenActive(CatMicros t) const {
  return gazeX_.isActive(t) || gazeY_.isActive(t) || lid_.isActive(t);
}

std::optional<CatMicros> CatController::nextWake(CatMicros t) const {
  if (anyTweenActive(t)) return t;
  std::optional<CatMicros> wake;
  for (const EventPtr& e : queue_)
    if (!e->cancelled && (!wake || e->due < *wake)) wake = e->due;
  // The first multiple of step strictly after t: with a step of 83,300, both 83,300 and 100,000
  // give 166,600. Being strictly later, it cannot wake again for the boundary just shown.
  const auto boundary = [t](CatMicros step) {
    return CatMicros((floorDiv<long long>(t.count(), step.count()) + 1) * step.count());
  };
  // Reduced motion fixes the body and nap frames, so only events can need a wake-up.
  if (!reducedMotion_) {
    if (options_.variant == CatVariant::full) {
      const CatMicros b = boundary(CatFrames::kBodyFrameTime);
      if (!wake || b < *wake) wake = b;
    }
    if (face_ == CatFace::nap) {
      const CatMicros b = boundary(CatFrames::kNapFrameTime);
      if (!wake || b < *wake) wake = b;
    }
  }
  return wake;
}

bool CatController::isTicking() const { return ticker_ && ticker_->isTicking(); }

// Keeps at most one wake source: the ticker while a tween moves, otherwise a single timer.
void CatController::reschedule() {
  if (!running_ || disposed_) return;
  const CatMicros t = now();
  if (anyTweenActive(t)) {
    wake_.reset();
    if (ticker_ && !ticker_->isTicking()) ticker_->start();
    return;
  }
  if (ticker_ && ticker_->isTicking()) ticker_->stop();
  wake_.reset();
  const auto wake = nextWake(t);
  if (!wake) return;
  // An overdue event would give a zero or negative delay; 1 ms is the least.
  wake_ = timers_->arm(std::max(*wake - t, ms(1)), [this] { tick(); });
}

void CatController::tick() {
  if (!running_ || disposed_) return;
  try {
    update();
    reschedule();
  } catch (...) {
    ErrorReporter::report(std::current_exception(), "cat controller");
  }
}

void CatController::update() {
  if (disposed_) return;
  const CatMicros t = now();
  runDue(t);
  refresh(t);
}

void CatController::invalidate() {
  // No real key matches -1, since head frames start at 24.
  lastFrameKey_ = -1;
  update();
}

// Catches up on overdue events so the action builds on current state. Pass the returned time to
// end(), so action and frame check use one instant.
CatMicros CatController::begin() {
  const CatMicros t = now();
  runDue(t);
  return t;
}

void CatController::end(CatMicros t) {
  refresh(t);
  reschedule();
}

// --- behaviour ---

void CatController::blinkLoop(CatMicros t) {
  // A held or reduced-motion cat skips the blink but the loop still re-arms below, so blinking
  // resumes without a restart.
  if (!hold_ && !reducedMotion_) {
    blinkAt(t);
    // A blink is over after 110 + 150 = 260 ms, so the second one at 280 ms starts from an open
    // lid.
    if (random_() < 0.25) after(t + ms(280), [this](CatMicros at) { blinkAt(at); });
  }
  blinkEvent_ = after(t + randomDelay(2600, 6000), [this](CatMicros at) { blinkLoop(at); });
}

void CatController::blinkAt(CatMicros t) {
  if (face_ != CatFace::eyes || lidHeld_ || reducedMotion_) return;
  // Without this, the reopening of an earlier blink could cut the new one short.
  cancel(reopen_);
  lid_.retarget(1, ms(70), t, CatEase::inCubic);
  reopen_ = after(t + ms(110), [this](CatMicros at) {
    reopen_.reset();
    if (!lidHeld_) lid_.retarget(0, ms(150), at, CatEase::outCubic);
  });
}

void CatController::idleGlance(CatMicros t) {
  const bool recent = options_.follow && t - lastPointer_ < kRecentPointer;
  if (!hold_ && !recent && !reducedMotion_) {
    // A draw of 0.35 picks entry 3, (-1, 0).
    const int i = std::clamp(static_cast<int>(std::floor(random_() * 10)), 0, 9);
    lookAt(kGlances[i].x, kGlances[i].y, kGlanceLength, t);
  }
  idleEvent_ = after(t + randomDelay(2200, 4800), [this](CatMicros at) { idleGlance(at); });
}

void CatController::lookAt(double x, double y, CatMicros length, CatMicros t) {
  // std::clamp would let NaN through, so it is turned into 0 first.
  x = std::isnan(x) ? 0 : std::clamp(x, -1.0, 1.0);
  y = std::isnan(y) ? 0 : std::clamp(y, -1.0, 1.0);
  if (reducedMotion_) {
    gazeX_.jump(x);
    gazeY_.jump(y);
    return;
  }
  gazeX_.retarget(x, length, t, CatEase::inOutCubic);
  gazeY_.retarget(y, length, t, CatEase::inOutCubic);
}

void CatController::look(double x, double y) {
  const CatMicros t = begin();
  lookAt(x, y, kLookLength, t);
  end(t);
}

void CatController::blink() {
  const CatMicros t = begin();
  blinkAt(t);
  end(t);
}

// lidHeld_ makes blinkAt() do nothing, and cancelling reopen_ stops a blink in progress from
// lifting the lid again.
void CatController::closeLid(CatMicros t) {
  lidHeld_ = true;
  cancel(reopen_);
  if (reducedMotion_)
    lid_.jump(1);
  else
    lid_.retarget(1, ms(700), t, CatEase::inOutCubic);
}

void CatController::openLid(CatMicros t) {
  lidHeld_ = false;
  napPending_ = false;
  face_ = CatFace::eyes;
  if (reducedMotion_)
    lid_.jump(0);
  else
    lid_.retarget(0, ms(500), t, CatEase::inOutCubic);
}

void CatController::nap(bool asleep) {
  const CatMicros t = begin();
  if (asleep) {
    hold_ = true;
    napPending_ = true;
    lookAt(0, 0.6, ms(900), t);
    closeLid(t);
    if (reducedMotion_) {
      face_ = CatFace::nap;
    } else {
      // The nap face waits until the lid, which takes 700 ms, is shut. napPending_ is read when
      // the event runs, so one that fires while the cat is awake leaves the face alone.
      after(t + ms(750), [this](CatMicros) {
        if (napPending_) face_ = CatFace::nap;
      });
    }
  } else {
    openLid(t);
    hold_ = false;
    lookAt(0, 0, ms(600), t);
  }
  end(t);
}

// Leaves hold_ and lidHeld_ as they are, unlike nap(true). The nap face ignores gaze and lid, so
// later glances do not show.
void CatController::jumpTo() {
  const CatMicros t = begin();
  gazeX_.jump(0);
  gazeY_.jump(0.6);
  lid_.jump(1);
  face_ = CatFace::nap;
  cancel(reopen_);
  end(t);
}

void CatController::track(QPointF point, QRectF rect) {
  const CatMicros t = begin();
  lastPointer_ = t;
  if (options_.follow && !hold_ && !reducedMotion_ && rect.width() != 0) {
    const QPointF f = CatFrames::eyeFraction(options_.variant);
    const QPointF eye(rect.left() + f.x() * rect.width(), rect.top() + f.y() * rect.height());
    const QPointF v = point - eye;
    double d = std::hypot(v.x(), v.y());
    // With the pointer exactly on the eye both offsets are 0; dividing by 1 gives a centred gaze
    // instead of NaN.
    if (d == 0) d = 1;
    // Full deflection comes at 1.1 box widths. For a 430 wide box that is 473, so a pointer 236.5
    // to the right gives a gaze of (0.5, 0).
    const double m = std::min(1.0, d / (1.1 * rect.width()));
    lookAt(v.x() / d * m, v.y() / d * m, kTrackLength, t);
  }
  end(t);
}

void CatController::setReducedMotion(bool on) {
  if (on == reducedMotion_) return;
  // Overdue events still run under the old setting, so this comes before the flag changes.
  const CatMicros t = begin();
  reducedMotion_ = on;
  if (on) {
    for (CatTween* tw : {&gazeX_, &gazeY_, &lid_}) tw->jump(tw->to);
    cancel(reopen_);
    if (!hold_) {
      gazeX_.jump(0);
      gazeY_.jump(0);
    }
    // A blink cut off midway has settled at its target, 1, and its reopening is cancelled, so the
    // lid is opened here.
    if (!lidHeld_) lid_.jump(0);
  }
  end(t);
}

// --- running ---

void CatController::start(TickerProvider* provider) {
  if (running_ || disposed_) return;
  running_ = true;
  if (provider != provider_ || !ticker_) {
    ticker_.reset();
    provider_ = provider;
    if (provider_ != nullptr) ticker_ = provider_->createTicker([this](CatMicros) { tick(); });
  }
  // Overdue loop events move to now: the original is cancelled, so each runs once.
  const CatMicros t = now();
  // Otherwise runDue() would replay, from their old due times, all the glances and blinks missed
  // during a long stop.
  for (EventPtr* loop : {&idleEvent_, &blinkEvent_}) {
    EventPtr& e = *loop;
    if (!e || e->cancelled || e->due >= t) continue;
    auto action = e->action;
    e->cancelled = true;
    e = after(t, std::move(action));
  }
  tick();
}

// The queue is kept, so pending events survive until the next start().
void CatController::stop() {
  running_ = false;
  wake_.reset();
  if (ticker_) ticker_->stop();
}

void CatController::detach() {
  stop();
  ticker_.reset();
  provider_ = nullptr;
}

// Drops the ticker, timer and queued actions, whose callbacks hold a bare `this`. Afterwards
// start() and tick() return at once.
void CatController::dispose() {
  if (disposed_) return;
  stop();
  ticker_.reset();
  provider_ = nullptr;
  queue_.clear();
  reopen_.reset();
  idleEvent_.reset();
  blinkEvent_.reset();
  disposed_ = true;
}

}  // namespace pelu
