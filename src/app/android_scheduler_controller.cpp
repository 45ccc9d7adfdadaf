/*
 * Keeps a local picture of a break schedule that the platform's monitor runs, and passes the
 * user's changes on to it. start() stores the configuration, hands it to the monitor and then
 * refreshes, while later changes are stored first and followed by a bare resync. The picture
 * consists of latest_ and pausedUntil_, from which phase() is worked out on demand. Snapshots
 * reach it both by signal and by the request in refresh(), and listeners are notified after each
 * update.
 */
#include "app/android_scheduler_controller.h"

#include <QPointer>

#include <chrono>

#include "data/outbox_drain.h"

namespace pelu {

AndroidSchedulerController::AndroidSchedulerController(ScheduleConfig config, PickerState picker, PrefsStore prefs,
                                                       PlatformServices services, NowSource clock, QObject* parent)
    : SchedulerController(std::move(config), std::move(picker), std::move(prefs), std::move(services), std::move(clock),
                          parent) {}

AndroidSchedulerController::~AndroidSchedulerController() {
  if (subscription_) QObject::disconnect(*subscription_);
}

// The pause is compared with the clock on each call, so it lapses without anything resetting
// pausedUntil_. With an end of 14:00 the phase is paused at 13:59 and no longer at 14:00 exactly.
// A pause outranks a deferred break.
Phase AndroidSchedulerController::phase() const {
  if (pausedUntil_ && clock_().wall < *pausedUntil_) return Phase::paused;
  if (latest_.pending && !latest_.quiet.empty()) return Phase::deferred;
  return Phase::counting;
}

Job<void> AndroidSchedulerController::start() {
  if (running_) return Job<void>::fromValue();
  // Set before the first asynchronous step, so a second call made while the chain is still under
  // way returns at once.
  running_ = true;
  if (!subscription_ && services_.monitor) {
    // The queued connection runs onSnapshot() from this object's event loop, not inside the
    // monitor's emit.
    subscription_ = connect(services_.monitor.get(), &MonitorBridge::snapshots, this,
                            &AndroidSchedulerController::onSnapshot, Qt::QueuedConnection);
  }
  // QPointer turns null when the controller is destroyed. The steps given self.data() as context
  // use self directly, but the last step has no context and must test it.
  QPointer<AndroidSchedulerController> self(this);
  return prefs_.saveConfig(config_)
      .then(self.data(),
            [self]() -> Job<void> {
              if (!self->services_.monitor) return Job<void>::fromValue();
              return self->services_.monitor->configure(self->config_.toJson().dump());
            })
      .then(self.data(), [self]() -> Job<void> { return self->refresh(); })
      .then([self] {
        if (self) self->notifyChanged();
      });
}

Job<void> AndroidSchedulerController::applyConfig(const ScheduleConfig& config) {
  config_ = config;
  QPointer<AndroidSchedulerController> self(this);
  return prefs_.saveConfig(config)
      .then(self.data(), [self]() -> Job<void> { return self->resyncIfRunning(); })
      .then([self] {
        if (self) self->notifyChanged();
      });
}

// The requested kind is ignored and the break is always a micro one. The cast to whole seconds
// drops any fraction, so 20.9 s becomes 20.
Job<void> AndroidSchedulerController::takeBreakNow(BreakKind) {
  return invokeJob([&] {
    BreakRequest request;
    request.kind = BreakKind::micro;
    request.durationSec = std::chrono::duration_cast<std::chrono::seconds>(config_.microDuration).count();
    request.friction = config_.friction;
    request.exerciseId = "";
    request.blinkSet = false;
    request.source = "takeNow";
    return services_.presenter->showBreak(request);
  });
}

Job<void> AndroidSchedulerController::pauseUntil(WallTime until) {
  // Set ahead of the write, so phase() reports the pause without waiting for the store.
  pausedUntil_ = until;
  QPointer<AndroidSchedulerController> self(this);
  return prefs_.setPausedUntil(until)
      .then(self.data(), [self]() -> Job<void> { return self->resyncIfRunning(); })
      .then([self] {
        if (self) self->notifyChanged();
      });
}

Job<void> AndroidSchedulerController::resume() {
  pausedUntil_.reset();
  QPointer<AndroidSchedulerController> self(this);
  return prefs_.setPausedUntil(std::nullopt)
      .then(self.data(), [self]() -> Job<void> { return self->resyncIfRunning(); })
      .then([self] {
        if (self) self->notifyChanged();
      });
}

// Skipping still gives a completed job, so callers go on to notify their listeners.
Job<void> AndroidSchedulerController::resyncIfRunning() {
  if (!running_ || !services_.monitor) return Job<void>::fromValue();
  return services_.monitor->resync();
}

Job<int> AndroidSchedulerController::drain() {
  return invokeJob([&] { return drainOutbox(prefs_.store(), services_.history); });
}

Job<void> AndroidSchedulerController::refresh() {
  QPointer<AndroidSchedulerController> self(this);
  return prefs_.pausedUntil()
      .then(self.data(),
            [self](const std::optional<WallTime>& until) -> Job<int> {
              // The stored value replaces the one in memory even when it is empty, which ends a
              // pause that the store no longer holds.
              self->pausedUntil_ = until;
              return self->drain();
            })
      .then(self.data(),
            [self](const int&) -> Job<void> {
              // The recover below belongs to the request's own job, so it does not cover the pause
              // read or the drain before it.
              if (!self->services_.monitor) return Job<void>::fromValue();
              // A failed request (host unreachable, an error reply, a bad message) keeps the
              // previous snapshot.
              return invokeJob([&] { return self->services_.monitor->currentSnapshot(); })
                  .then([self](const MonitorSnapshot& snapshot) {
                    if (self) self->latest_ = snapshot;
                  })
                  .recover([](std::exception_ptr) {});
            })
      .then([self] {
        if (self) self->notifyChanged();
      });
}

void AndroidSchedulerController::onSnapshot(const MonitorSnapshot& snapshot) {
  latest_ = snapshot;
  notifyChanged();
}

void AndroidSchedulerController::dispose() {
  if (subscription_) {
    QObject::disconnect(*subscription_);
    // Emptying the optional keeps the destructor from disconnecting a second time.
    subscription_.reset();
  }
  SchedulerController::dispose();
}

}  // namespace pelu
