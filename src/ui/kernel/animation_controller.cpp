#include "ui/kernel/animation_controller.h"

#include <algorithm>
#include <cmath>

#include "ui/kernel/ui_environment.h"

namespace pelu {

AnimationController::AnimationController(int durationMs, QObject* parent)
    : QObject(parent), durationMs_(durationMs) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, &AnimationController::tick);
}

void AnimationController::setValue(double v) {
  timer_.stop();
  v = std::clamp(v, 0.0, 1.0);
  target_ = v;
  if (v == value_) return;
  value_ = v;
  emit valueChanged(value_);
}

void AnimationController::forward(std::optional<double> from) {
  const double start0 = from ? std::clamp(*from, 0.0, 1.0) : value_;
  start(start0, 1.0, static_cast<int>(std::lround(durationMs_ * (1.0 - start0))));
}

void AnimationController::reverse() {
  start(value_, 0.0, static_cast<int>(std::lround(durationMs_ * value_)));
}

void AnimationController::animateTo(double target) {
  target = std::clamp(target, 0.0, 1.0);
  start(value_, target, static_cast<int>(std::lround(durationMs_ * std::fabs(target - value_))));
}

void AnimationController::stop() { timer_.stop(); }

void AnimationController::start(double from, double target, int runMs) {
  timer_.stop();
  from_ = from;
  target_ = target;
  runMs_ = runMs;
  const bool jump = runMs <= 0 || (!ignoresReducedMotion_ && UiEnvironment::instance().reducedMotion());
  if (jump) {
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
  clock_.start();
  timer_.start();
}

void AnimationController::tick() {
  const double p = std::min(1.0, static_cast<double>(clock_.elapsed()) / runMs_);
  value_ = from_ + (target_ - from_) * p;
  if (p >= 1.0) {
    value_ = target_;
    timer_.stop();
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
  QObject::connect(timer, &QTimer::timeout, timer, [timer, fn = std::move(fn)] {
    timer->deleteLater();
    if (fn) fn();
  });
  timer->start(std::max(0, ms));
  return timer;
}

}  // namespace pelu
