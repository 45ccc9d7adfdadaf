/*
 * Measures the time since start() against a monotonic reading and publishes it on each tick of a
 * frame ticker. The states go one way, from start() through pause() to dispose(), and once stopped
 * the clock answers with the reading frozen at that moment. Ticks and pause() both end in
 * publish(), which emits when the time has moved.
 */
#include "ui/exercise_player/exercise_clock.h"

#include <QElapsedTimer>

#include "ui/kernel/frame_clock.h"

namespace pelu {

namespace {

ExerciseClock::MonoSource& monoSlot() {
  static ExerciseClock::MonoSource source;
  return source;
}

Micros realMono() {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return Micros(timer.nsecsElapsed() / 1000);
}

}  // namespace

Micros ExerciseClock::monoNow() {
  const MonoSource& s = monoSlot();
  return s ? s() : realMono();
}

void ExerciseClock::setMonoSource(MonoSource source) { monoSlot() = std::move(source); }

ExerciseClock::ExerciseClock(TickerProvider* provider, QObject* parent) : QObject(parent) {
  // The source is copied here, so a later setMonoSource leaves this clock on the one it was built
  // with.
  mono_ = monoSlot() ? monoSlot() : MonoSource(&realMono);
  TickerProvider& p = provider != nullptr ? *provider : static_cast<TickerProvider&>(FrameClock::instance());
  ticker_ = p.createTicker([this](std::chrono::microseconds) { publish(); });
}

ExerciseClock::~ExerciseClock() { dispose(); }

void ExerciseClock::start() {
  if (started_ || disposed_) return;
  started_ = true;
  running_ = true;
  origin_ = mono_();
  ticker_->start();
}

Micros ExerciseClock::now() const {
  if (!started_) return Micros(0);
  return running_ ? mono_() - origin_ : frozen_;
}

void ExerciseClock::pause() {
  if (!started_ || !running_ || disposed_) return;
  frozen_ = mono_() - origin_;
  // With running_ off, now() answers with frozen_, so the publish() below sends exactly the
  // reading taken above.
  running_ = false;
  ticker_->stop();
  publish();
}

void ExerciseClock::dispose() {
  if (disposed_) return;
  if (running_) frozen_ = mono_() - origin_;
  running_ = false;
  disposed_ = true;
  if (ticker_) ticker_->stop();
  ticker_.reset();
}

void ExerciseClock::setMuted(bool muted) {
  if (ticker_) ticker_->setMuted(muted);
}

void ExerciseClock::publish() {
  if (disposed_) return;
  const Micros t = now();
  if (t == elapsed_) return;
  elapsed_ = t;
  emit elapsedChanged(elapsed_);
}

}  // namespace pelu
