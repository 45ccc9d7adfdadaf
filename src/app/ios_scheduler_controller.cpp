/*
 * Shows breaks and books their end, with the steps that touch the active break going through one
 * serial queue. A resume reloads the pause and the accumulator and may show a break for a pending
 * action; takeBreakNow shows one directly. The presenter's feedback then leads to finish, which
 * stores the outcome, appends the history, clears the active break and tries to bring the user
 * back. The break's source string links the two ends: it carries the tracked app in and tells
 * reopenTrackedApp where to return. start must come first, because it connects the feedback and
 * sets the flag without which a resume does nothing.
 */
#include "app/ios_scheduler_controller.h"

#include <QPointer>

#include <chrono>
#include <variant>

#include "core/util/json_duration.h"
#include "core/util/overloaded.h"
#include "platform/interfaces/tracked_apps.h"

namespace pelu {

namespace {

JobError destroyedError() { return JobError("scheduler controller destroyed"); }

// A break of `kind` at its configured length, from `source`.
ShowBreak configuredBreak(const ScheduleConfig& config, BreakKind kind, std::string source) {
  // Length and friction are read from the configuration when the break is asked for, so a later
  // change does not alter this request.
  return ShowBreak{kind, wholeSeconds(config.durationOf(kind)), config.friction, std::move(source)};
}

// The services with the presenter the breaks are shown through.
PlatformServices showingThrough(PlatformServices services, std::shared_ptr<BreakPresenter> presenter) {
  // Works on a copy, so the services held by the controller keep the presenter they came with.
  services.presenter = std::move(presenter);
  return services;
}

// reopenTrackedApp cuts this prefix off by its length of 4, so the two must change together.
constexpr const char* kIosSourcePrefix = "ios:";

}  // namespace

// The runner is built from the base class's services_ and prefs_, because the parameters have been
// moved from by then. It also needs presenter_, which is therefore declared before it in the
// class.
IosSchedulerController::IosSchedulerController(ScheduleConfig config, ExternalLauncher launchExternal,
                                               PickerState picker, PrefsStore prefs,
                                               std::shared_ptr<InAppPresenter> presenter, PlatformServices services,
                                               NowSource clock, QObject* parent)
    : SchedulerController(std::move(config), std::move(picker), std::move(prefs), std::move(services), std::move(clock),
                          parent),
      presenter_(std::move(presenter)),
      launchExternal_(std::move(launchExternal)),
      runner_(showingThrough(services_, presenter_), prefs_, effectHooks(), "IosSchedulerController"),
      serial_(std::make_unique<SerialQueue>("iOS scheduler")) {}

// Covers a controller destroyed without dispose, which otherwise has already emptied the
// subscription.
IosSchedulerController::~IosSchedulerController() {
  if (feedbackSubscription_) QObject::disconnect(*feedbackSubscription_);
}

// A shown break wins over a pause. A pause runs out by comparison with the clock, without anyone
// clearing pausedUntil_; at exactly the end time the phase is counting again.
Phase IosSchedulerController::phase() const {
  if (presenter_ && presenter_->shownRequest()) return Phase::inBreak;
  if (pausedUntil_ && clock_().wall < *pausedUntil_) return Phase::paused;
  return Phase::counting;
}

Job<void> IosSchedulerController::start() {
  // A repeated call answers a finished job at once, even while the first start is still working.
  if (running_) return Job<void>::fromValue();
  running_ = true;
  // The queued connection delivers the feedback from the event loop, so the handler does not run
  // inside the presenter's own emit. The subscription test prevents a second connection, which
  // would deliver each feedback twice.
  if (!feedbackSubscription_ && presenter_) {
    feedbackSubscription_ = connect(presenter_.get(), &BreakPresenter::feedback, this,
                                    &IosSchedulerController::onFeedback, Qt::QueuedConnection);
  }
  QPointer<IosSchedulerController> self(this);
  return prefs_.saveConfig(config_)
      .then(self.data(),
            [self]() -> Job<void> {
              if (!self->services_.iosBridge) return Job<void>::fromValue();
              return self->services_.iosBridge->setTrackedApps(self->config_.trackedApps);
            })
      .then(self.data(), [self]() -> Job<void> { return self->onAppResumed(); });
}

Job<void> IosSchedulerController::onAppResumed() {
  QPointer<IosSchedulerController> self(this);
  return serial_->enqueue([self]() -> Job<void> {
    // The job may have waited behind others, so the controller can be gone by the time its turn
    // comes.
    if (!self) throw destroyedError();
    return self->resumeStep();
  });
}

Job<void> IosSchedulerController::resumeStep() {
  if (!running_) return Job<void>::fromValue();
  QPointer<IosSchedulerController> self(this);
  return prefs_.pausedUntil()
      .then(self.data(),
            [self](const std::optional<WallTime>& until) {
              // The stored values replace those in memory, which is why pauseUntil and resume
              // write to the preferences as well as to the member.
              self->pausedUntil_ = until;
              return self->prefs_.iosAccum();
            })
      .then(self.data(),
            [self](const IosAccum& accum) -> Job<std::optional<PendingAction>> {
              self->accum_ = accum;
              // While a break is shown the bridge is not asked for its action, so the resume does
              // not put a second break over the first.
              if (self->presenter_->shownRequest() || !self->services_.iosBridge)
                return Job<std::optional<PendingAction>>::fromValue(std::nullopt);
              return self->services_.iosBridge->takePendingAction();
            })
      .then(self.data(),
            [self](const std::optional<PendingAction>& action) -> Job<void> {
              // Without an action the chain still goes on to afterResume and the change notice.
              if (!action) return Job<void>::fromValue();
              return self->runner_.showBreak(
                  configuredBreak(self->config_, action->kind, kIosSourcePrefix + action->app), [self] {
                    // The hint of an earlier break goes once the new one is prepared and before it
                    // is shown; if the preparation fails, the hint stays.
                    if (self) self->setReturnHint(std::nullopt);
                  });
            })
      .then(self.data(),
            [self]() -> Job<void> {
              if (!self->services_.iosBridge) return Job<void>::fromValue();
              return self->services_.iosBridge->afterResume();
            })
      .then([self] {
        // This step is given no context object, unlike those above, so it tests the pointer
        // itself.
        if (self) self->notifyChanged();
      });
}

// The kind passed in is ignored: the break is a micro break in every case.
Job<void> IosSchedulerController::takeBreakNow(BreakKind) {
  QPointer<IosSchedulerController> self(this);
  return serial_->enqueue([self]() -> Job<void> {
    if (!self) throw destroyedError();
    // Tested when the job runs and not when it is queued, since a job ahead of it may have shown a
    // break.
    if (self->presenter_->shownRequest()) return Job<void>::fromValue();
    return self->runner_.showBreak(configuredBreak(self->config_, BreakKind::micro, "takeNow")).then([self] {
      if (self) self->notifyChanged();
    });
  });
}

Job<void> IosSchedulerController::applyConfig(const ScheduleConfig& config) {
  // Set before the save, so breaks use the new values at once. The bridge step reads config_ again
  // after the save and so sends the latest list if another call came in between.
  config_ = config;
  QPointer<IosSchedulerController> self(this);
  return prefs_.saveConfig(config)
      .then(self.data(),
            [self]() -> Job<void> {
              if (!self->services_.iosBridge) return Job<void>::fromValue();
              return self->services_.iosBridge->setTrackedApps(self->config_.trackedApps);
            })
      .then([self] {
        if (self) self->notifyChanged();
      });
}

Job<void> IosSchedulerController::pauseUntil(WallTime until) {
  // Set before the write, so phase answers paused without waiting for the preferences.
  pausedUntil_ = until;
  QPointer<IosSchedulerController> self(this);
  return prefs_.setPausedUntil(until).then([self] {
    if (self) self->notifyChanged();
  });
}

Job<void> IosSchedulerController::resume() {
  // The stored time has to be cleared too, or the next resume step would read the pause back.
  pausedUntil_.reset();
  QPointer<IosSchedulerController> self(this);
  return prefs_.setPausedUntil(std::nullopt).then([self] {
    if (self) self->notifyChanged();
  });
}

void IosSchedulerController::clearReturnHint() { setReturnHint(std::nullopt); }

void IosSchedulerController::setReturnHint(std::optional<std::string> hint) {
  // An unchanged hint emits no signal.
  if (hint == returnHint_) return;
  returnHint_ = std::move(hint);
  if (!disposed_) emit returnHintChanged();
}

void IosSchedulerController::onFeedback(const BreakFeedback& feedback) {
  // Being shown does not end a break. Other feedback is copied into the job, because the reference
  // need not outlive this call.
  if (std::holds_alternative<FeedbackShown>(feedback)) return;
  QPointer<IosSchedulerController> self(this);
  // Nobody waits for this job: a failure is reported by the queue.
  serial_->enqueue([self, feedback]() -> Job<void> {
    if (!self) throw destroyedError();
    return self->finish(feedback);
  });
}

Job<void> IosSchedulerController::finish(const BreakFeedback& feedback) {
  // A second feedback for the same break finds nothing active once the first has finished, so it
  // is not recorded twice.
  if (!active_) return Job<void>::fromValue();
  // The later steps work from this copy and from one end time, so the preferences, the accumulator
  // and the history agree.
  const ActiveBreak active = *active_;
  const BreakRequest request = active.request;
  const WallTime end = clock_().wall;
  const std::int64_t endMs = epochMillis(end);  // rounded down
  QPointer<IosSchedulerController> self(this);

  // A snooze at 10:00 for 5 minutes stores 10:05 and leaves the last break end and the accumulator
  // alone. The generic branch takes every feedback type not named here, so a new type would count
  // as an ended break unless it gets its own case.
  Job<void> stored =
      std::visit(Overloaded{
                     [&](const FeedbackSnoozed& s) -> Job<void> { return prefs_.setSnoozeUntil(end + s.duration); },
                     [&](const FeedbackPresentFailed&) -> Job<void> { return Job<void>::fromValue(); },
                     [&](const FeedbackShown&) -> Job<void> { return Job<void>::fromValue(); },
                     [&](const auto&) -> Job<void> {
                       // Escaped, skipped or completed: the break ended.
                       return prefs_.setLastBreakEndedAt(end)
                           .then(self.data(), [self] { return self->prefs_.iosAccum(); })
                           .then(self.data(), [self, kind = request.kind, endMs](const IosAccum& stored) -> Job<void> {
                             // Computed from the accumulator just read from the preferences, since
                             // the copy in memory may be older.
                             self->accum_ = iosOnBreakEnded(stored, kind, endMs);
                             return self->prefs_.setIosAccum(self->accum_);
                           });
                     },
                 },
                 feedback);

  const auto* completed = std::get_if<FeedbackCompleted>(&feedback);
  const bool blinkSetDone = completed != nullptr && completed->blinkSet;
  return stored
      .then(self.data(),
            [self, blinkSetDone]() -> Job<void> {
              return blinkSetDone ? self->markBlinkSetDone() : Job<void>::fromValue();
            })
      .then(self.data(),
            [self, active, feedback, request, end]() -> Job<void> {
              // Whole seconds from preparation to end, cut off and not rounded: 20.7 s gives 20.
              // The history entry is appended for each kind of feedback that gets here, a snooze
              // and a failed presentation included.
              const std::int64_t fallback =
                  std::chrono::duration_cast<std::chrono::seconds>(end - active.preparedAt).count();
              return self->services_.history->append(phoneBreakEvent(fallback, feedback, request, end));
            })
      .then(self.data(), [self, source = request.source]() -> Job<void> {
        // Cleared before the notice, so listeners no longer find an active break.
        self->active_.reset();
        self->notifyChanged();
        return self->reopenTrackedApp(source);
      });
}

Job<void> IosSchedulerController::reopenTrackedApp(const std::string& source) {
  // Searching backwards from position 0 matches only at the start, so a "takeNow" break ends here
  // without a hint.
  if (source.rfind(kIosSourcePrefix, 0) != 0) return Job<void>::fromValue();
  // "ios:abc" gives "abc" for the lookup.
  const std::optional<std::string> uri = returnUri(source.substr(4));
  QPointer<IosSchedulerController> self(this);
  if (!uri || !launchExternal_) {
    setReturnHint(std::string(kReturnHint));
    return Job<void>::fromValue();
  }
  // A launch that fails is treated like one that answers false: the user gets the hint and the
  // finishing job still succeeds.
  return invokeJob([&] { return launchExternal_(*uri); })
      .recover([](std::exception_ptr) { return false; })
      .then([self](const bool& opened) {
        if (self && !opened) self->setReturnHint(std::string(kReturnHint));
      });
}

void IosSchedulerController::dispose() {
  if (feedbackSubscription_) {
    QObject::disconnect(*feedbackSubscription_);
    feedbackSubscription_.reset();
  }
  // Reset directly and not through setReturnHint, so no change signal goes out during disposal.
  returnHint_.reset();
  SchedulerController::dispose();
}

}  // namespace pelu
