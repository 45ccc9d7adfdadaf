/*
 * Moves a value between 0 and 1 in timed runs. forward(), reverse() and both animateTo() overloads
 * funnel into start(), which cancels the previous run, records the end points and start time, and
 * either jumps to the target or leaves tick() to compute the value from elapsed time. Ticks come
 * from the controller's own timer in real time and from the clock's frame signal in manual time.
 */
#include "ui/kernel/animation_controller.h"

#include <algorithm>
#include <cmath>

#include "ui/kernel/cubic_easing.h"
#include "ui/kernel/ui_clock.h"
#include "ui/kernel/ui_environment.h"

namespace pelu {

AnimationController::AnimationController(int durationMs, QObject* parent) : QObject(parent), durationMs_(durationMs) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, &AnimationController::tick);
  // This connection stays for the controller's lifetime, so the two flags keep a timer-driven run
  // from also being ticked by clock frames.
  connect(&UiClock::instance(), &UiClock::frame, this, [this] {
    if (running_ && manualRun_) tick();
  });
}

void AnimationController::setValue(double v) {
  stop();
  v = std::clamp(v, 0.0, 1.0);
  target_ = v;
  if (v == value_) return;
  value_ = v;
  emit valueChanged(value_);
}

void AnimationController::forward(std::optional<double> from) {
  const double start0 = from ? std::clamp(*from, 0.0, 1.0) : value_;
  // Only the remaining share of the duration is used, which keeps the speed constant: 300 ms from
  // 0.25 runs for 225 ms.
  start(start0, 1.0, static_cast<int>(std::lround(durationMs_ * (1.0 - start0))));
}

void AnimationController::reverse() { start(value_, 0.0, static_cast<int>(std::lround(durationMs_ * value_))); }

void AnimationController::animateTo(double target) {
  target = std::clamp(target, 0.0, 1.0);
  start(value_, target, static_cast<int>(std::lround(durationMs_ * std::fabs(target - value_))));
}

void AnimationController::animateTo(double target, int durationMs, const CubicEasing* curve) {
  start(value_, std::clamp(target, 0.0, 1.0), durationMs, curve);
}

// Emits nothing: an interrupted run never reports finished(), and the value stays where it was.
void AnimationController::stop() {
  running_ = false;
  timer_.stop();
}

void AnimationController::start(double from, double target, int runMs, const CubicEasing* curve) {
  stop();
  from_ = from;
  target_ = target;
  runMs_ = runMs;
  curve_ = curve;
  const bool jump = runMs <= 0 || (!ignoresReducedMotion_ && UiEnvironment::instance().reducedMotion());
  if (jump) {
    // A jump emits finished() even when the value was already at the target, so code waiting for
    // the end of a run still gets it.
    const bool changed = value_ != target;
    value_ = target;
    if (changed) emit valueChanged(value_);
    emit finished();
    return;
  }
  if (value_ != from) {
    value_ = from;
    emit valueChanged(value_);
  }
  UiClock& clock = UiClock::instance();
  startMs_ = clock.nowMs();
  running_ = true;
  // The time mode is sampled once per run; tick() relies on start() having turned away durations
  // of zero or less, because it divides by runMs_.
  manualRun_ = clock.isManual();
  if (!manualRun_) timer_.start();
}

void AnimationController::tick() {
  // Progress follows the clock rather than a tick count, so late ticks skip ahead instead of
  // lengthening the run.
  const double p = std::min(1.0, static_cast<double>(UiClock::instance().nowMs() - startMs_) / runMs_);
  value_ = from_ + (target_ - from_) * (curve_ ? curve_->transform(p) : p);
  if (p >= 1.0) {
    // Lands exactly on the target despite rounding. Stopping before the signals lets a finished()
    // handler begin a new run without it being cancelled here.
    value_ = target_;
    stop();
    emit valueChanged(value_);
    emit finished();
    return;
  }
  emit valueChanged(value_);
}

QTimer* oneShot(int ms, QObject* context, std::function<void()> fn) {
  auto* timer = new QTimer(context);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  // Once it has fired, the timer is deleted from the event loop, so the returned pointer must not
  // be kept beyond that.
  QObject::connect(timer, &QTimer::timeout, timer, [timer, fn = std::move(fn)] {
    timer->deleteLater();
    if (fn) fn();
  });
  timer->start(std::max(0, ms));
  return timer;
}

}  // namespace pelu
