/*
 * Turns timer firings, service signals and screen requests into jobs on one serial queue. A job
 * reads the clock when it runs, passes its event to the reducer through reduceStep, stores the new
 * state and then hands the effects to the runner. Starts and stops are chained on lifecycle_
 * outside that queue, so neither overtakes the other, while running_ changes at the call itself.
 * Code already inside a job calls reduceStep or runEffects directly; waiting there for a newly
 * queued job would block the queue on itself.
 */
#include "app/desktop_scheduler_controller.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "base/error_reporter.h"
#include "core/scheduler/reducer.h"
#include "core/util/json_duration.h"

namespace pelu {

// The arguments have been moved into the base by the time state_ is built, so it reads the base's
// config_ and clock_ instead.
DesktopSchedulerController::DesktopSchedulerController(ScheduleConfig config, PickerState picker, PrefsStore prefs,
                                                       PlatformServices services, NowSource clock, TimerSource& timers,
                                                       QObject* parent)
    : SchedulerController(std::move(config), std::move(picker), std::move(prefs), std::move(services), std::move(clock),
                          parent),
      state_(SchedulerState::initial(config_, clock_())),
      timers_(timers) {
  // Connected here and kept apart from subscriptions_, so tray commands also arrive before the
  // first start and after a stop; onTray decides what they may do then.
  if (services_.tray) {
    traySubscription_ = connect(services_.tray.get(), &TrayService::commands, this, &DesktopSchedulerController::onTray,
                                Qt::QueuedConnection);
  }
  if (QCoreApplication* app = QCoreApplication::instance()) {
    exitConnection_ = connect(app, &QCoreApplication::aboutToQuit, this, &DesktopSchedulerController::stopForExit);
  }
}

// The timer goes first so that it cannot queue another tick while the rest is taken down.
DesktopSchedulerController::~DesktopSchedulerController() {
  tick_.reset();
  QObject::disconnect(exitConnection_);
  QObject::disconnect(traySubscription_);
  disconnectStreams();
}

void DesktopSchedulerController::reportError(const std::exception_ptr& error) {
  ErrorReporter::report(error, kReportContext);
}

// --- the work queue -------------------------------------------------------------------------

Job<void> DesktopSchedulerController::feedEvent(SchedulerEvent ev) {
  // The clock is read when the job runs, not when it is queued, so an event that waited behind
  // others is not reduced with a time older than theirs.
  return enqueue([this, ev = std::move(ev)]() { return reduceStep(ev, clock_()); });
}

Job<void> DesktopSchedulerController::reduceStep(const SchedulerEvent& ev, const Now& now) {
  return invokeJob([&]() -> Job<void> {
    // What was on screen has to be noted before the reducer runs, because its result replaces
    // state_. A break counts only when the phase is inBreak and a pending break exists.
    const std::optional<BreakKind> showing = state_.phase == Phase::inBreak && state_.pending
                                                 ? std::optional<BreakKind>(state_.pending->kind)
                                                 : std::nullopt;
    const std::string exerciseId = active_ ? active_->request.exerciseId : std::string();
    ReduceResult result = reduce(state_, ev, now, services_.kind);
    state_ = std::move(result.state);
    // Must come before runEffects: the list is moved away there, and a new break in it has to
    // clear what is noted here.
    if (showing) noteEndedBreak(*showing, exerciseId, result.effects);
    return runEffects(std::move(result.effects), now);
  });
}

Job<void> DesktopSchedulerController::runEffects(std::vector<Effect> effects, Now now) {
  // A new break replaces the one the scheduler ended without recording it.
  if (EffectRunner::showsBreak(effects)) endedUnrecorded_.reset();
  return runner_.runList(std::move(effects), now);
}

Job<void> DesktopSchedulerController::runEffectList(std::vector<Effect> effects, Now now) {
  return enqueue([this, effects = std::move(effects), now]() mutable { return runEffects(std::move(effects), now); });
}

// Called while runner_ is being constructed, so the hooks only capture this and read the members
// when they are invoked. A snapshot text therefore shows the state already stored by reduceStep.
EffectHooks DesktopSchedulerController::runnerHooks() {
  EffectHooks hooks = effectHooks();
  hooks.snapshotText = [this] { return state_.toJsonString(); };
  // Runs after the current job: the break that could not be shown becomes a snooze.
  hooks.breakNotShown = [this](BreakKind kind) { feedEvent(BreakPresentFailed{kind}); };
  hooks.listDone = [this](bool breakOver) {
    // Cleared before the listeners are told, so they no longer find the finished break in active_.
    if (breakOver) active_.reset();
    notifyChanged();
  };
  return hooks;
}

TrayStatus DesktopSchedulerController::trayStatus() const {
  return TrayStatus{state_.phase, nextDueIn(), state_.pausedUntil};
}

std::optional<Micros> DesktopSchedulerController::nextDueIn() const {
  // Counts from the last completed tick, or from the state's own last tick when there is none, not
  // from a fresh clock reading. The qualifier is needed because the method hides the free function
  // of the same name.
  return pelu::nextDueIn(state_, lastNow_ ? lastNow_->mono : state_.lastTickMono);
}

// --- start and stop -------------------------------------------------------------------------

Job<void> DesktopSchedulerController::start() {
  if (startJob_ && !startJob_->isDone()) return *startJob_;
  if (running_) return Job<void>::fromValue();
  // Set before any waiting, so tray commands are accepted while the start is still under way and a
  // stop() called now queues up behind it.
  running_ = true;
  QPointer<DesktopSchedulerController> self(this);
  // Waits for the previous start or stop to end either way; its failure does not prevent this
  // start.
  Job<void> job = lifecycle_.settled().then(self.data(), [self]() -> Job<void> { return self->doStart(); });
  startJob_ = job;
  lifecycle_ = job;
  return job;
}

Job<void> DesktopSchedulerController::doStart() {
  QPointer<DesktopSchedulerController> self(this);
  // One reading serves the restored state, the replay gap and lastNow_, so the time the service
  // calls take does not shift them against each other.
  const Now now = clock_();
  auto restored = std::make_shared<std::optional<SchedulerState>>();

  Job<void> chain =
      invokeJob([&] { return prefs_.schedulerSnapshot(); })
          .recover([](std::exception_ptr e) -> std::optional<std::string> {
            ErrorReporter::log("Ignoring unreadable scheduler snapshot: ", e);
            return std::nullopt;
          })
          .then(self.data(),
                [self, now, restored](const std::optional<std::string>& text) {
                  // A missing or whitespace-only snapshot is an ordinary first start and is not
                  // logged; only text that fails to parse is.
                  bool blank = !text || text->find_first_not_of(" \t\r\n") == std::string::npos;
                  if (!blank) {
                    std::string error;
                    *restored = SchedulerState::tryParse(*text, self->config_, &error);
                    if (!*restored)
                      ErrorReporter::log("Ignoring unreadable scheduler snapshot: ",
                                         error.empty() ? std::string("malformed scheduler snapshot") : error);
                  }
                  if (*restored) {
                    SchedulerState::Changes changes;
                    // The current configuration takes the place of the one in the parsed state, so
                    // a change made while the scheduler was stopped holds after the restart.
                    changes.config = SharedConfig(self->config_);
                    self->state_ = (*restored)->copyWith(changes).rebase(now);
                  } else {
                    self->state_ = SchedulerState::initial(self->config_, now);
                  }
                  // Gives the first tick a reading to measure from. After a stop and a new start,
                  // the old value would make the time in between look like a gap between two
                  // ticks.
                  self->lastNow_ = now;
                  if (!self->services_.tray) return Job<void>::fromValue();
                  return self->services_.tray->init();
                })
          .then(self.data(), [self]() { return self->services_.notifications->init(); })
          .then(self.data(),
                [self]() -> Job<void> {
                  if (!self->services_.activity) return Job<void>::fromValue();
                  // Connected before the source starts, so its first sample is not missed.
                  self->subscriptions_.push_back(connect(self->services_.activity.get(), &ActivitySource::samples,
                                                         self.data(), &DesktopSchedulerController::onSample,
                                                         Qt::QueuedConnection));
                  return self->services_.activity->start();
                })
          .then(self.data(),
                [self, now, restored]() -> Job<void> {
                  // Feedback and notice actions are connected before the replay below, so whatever
                  // its effects put on screen can already be answered.
                  self->subscriptions_.push_back(connect(self->services_.presenter.get(), &BreakPresenter::feedback,
                                                         self.data(), &DesktopSchedulerController::onFeedback,
                                                         Qt::QueuedConnection));
                  self->subscriptions_.push_back(connect(self->services_.notifications.get(),
                                                         &NotificationService::actions, self.data(),
                                                         &DesktopSchedulerController::onNotice, Qt::QueuedConnection));
                  if (!*restored) return Job<void>::fromValue();
                  // Uses the wall time stored in the snapshot, not state_, which has been rebased.
                  // A last tick 600 s ago is replayed as a 600 s suspension; one 20 s ago, or one
                  // in the future after the clock was set back, is not replayed.
                  Micros gap = now.wall - (*restored)->lastTickWall;
                  if (gap <= kReplayThreshold) return Job<void>::fromValue();
                  gap = std::min(gap, kMaxSuspendGap);
                  DesktopSchedulerController* c = self.data();
                  // Goes through the queue because tray commands may already have jobs there, and
                  // the state may change in one job at a time only.
                  return c->enqueue([c, gap, now]() { return c->reduceStep(Suspended{gap}, now); });
                })
          .then(self.data(),
                [self]() -> Job<void> {
                  if (!self->services_.tray) return Job<void>::fromValue();
                  return self->services_.tray->setStatus(self->trayStatus());
                })
          .then(self.data(), [self]() {
            // The tick comes last, so no timer firing can meet a state that is not yet restored
            // and replayed.
            self->startTick();
            self->notifyChanged();
          });
  // A start that fails part-way leaves nothing half running, so it can be tried again.
  chain.onFailure([self](std::exception_ptr) {
    if (!self) return;
    self->tick_.reset();
    self->disconnectStreams();
    self->running_ = false;
  });
  return chain;
}

Job<void> DesktopSchedulerController::stop() {
  if (stopJob_ && !stopJob_->isDone()) return *stopJob_;
  if (!running_) return Job<void>::fromValue();
  // Cleared at the call, so from now on the tray's break and pause commands open the app instead
  // of changing a state that is about to be saved.
  running_ = false;
  QPointer<DesktopSchedulerController> self(this);
  // A stop asked for while the start is under way runs after it.
  Job<void> job = lifecycle_.settled().then(self.data(), [self]() -> Job<void> { return self->doStop(); });
  stopJob_ = job;
  lifecycle_ = job;
  return job;
}

Job<void> DesktopSchedulerController::doStop() {
  QPointer<DesktopSchedulerController> self(this);
  tick_.reset();
  disconnectStreams();
  Job<void> stopped =
      services_.activity ? invokeJob([&] { return services_.activity->stop(); }) : Job<void>::fromValue();
  // The barrier lets the jobs already queued finish before the snapshot is taken; a tick waiting
  // in the queue is thus part of what is saved.
  return stopped.then(self.data(), [self]() { return self->queue_.barrier(); }).then(self.data(), [self]() {
    return self->flushSnapshot();
  });
}

Job<void> DesktopSchedulerController::flushSnapshot() {
  QPointer<DesktopSchedulerController> self(this);
  return invokeJob([&] { return prefs_.saveSchedulerSnapshot(state_.toJsonString()); }).then([self]() {
    if (!self) return;
    // Tells the runner about this write too, so that the throttle of its routine writes counts
    // from here.
    self->runner_.notePersisted(self->lastNow_ ? std::optional<Micros>(self->lastNow_->mono) : std::nullopt);
  });
}

Job<void> DesktopSchedulerController::quit() {
  // Unlike the start and stop jobs, this one is kept after it is done, which is why the hook
  // cannot run twice.
  if (quitJob_) return *quitJob_;
  QPointer<DesktopSchedulerController> self(this);
  Job<void> stopped = stop();
  stopped.onFailure([](std::exception_ptr e) { reportError(e); });
  // The program ends even when the stop failed (the failure has been reported).
  Job<void> job = stopped.settled().then([self]() -> Job<void> {
    // The hook is looked up only after the stop has ended; without one, the job simply completes.
    if (!self || !self->onQuit) return Job<void>::fromValue();
    return invokeJob([&] { return self->onQuit(); });
  });
  quitJob_ = job;
  return job;
}

void DesktopSchedulerController::stopForExit() {
  // A stop under way has already cleared running_, so it is checked as well; otherwise the
  // application could exit before its snapshot is written.
  if (!running_ && !(stopJob_ && !stopJob_->isDone())) return;
  Job<void> stopped = stop();
  // The jobs need event delivery to advance, so events are processed here in slices of at most 10
  // ms. After 5000 ms the wait is given up, even if the stop is unfinished.
  QDeadlineTimer deadline(kExitDrainMs);
  while (!stopped.isDone() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (stopped.isFailed()) reportError(stopped.error());
}

void DesktopSchedulerController::disconnectStreams() {
  for (const QMetaObject::Connection& c : subscriptions_) QObject::disconnect(c);
  subscriptions_.clear();
}

// Takes everything down at once, the tray and exit connections included, without draining the
// queue or saving here. Call stop() or quit() first when the last state must be kept.
void DesktopSchedulerController::dispose() {
  tick_.reset();
  QObject::disconnect(traySubscription_);
  QObject::disconnect(exitConnection_);
  disconnectStreams();
  SchedulerController::dispose();
}

// --- ticks ----------------------------------------------------------------------------------

void DesktopSchedulerController::setTickPeriod(std::chrono::milliseconds period) {
  tickPeriod_ = period;
  if (tick_) startTick();
}

void DesktopSchedulerController::startTick() {
  tick_ = timers_.every(
      tickPeriod_, [this] { onTimerFired(); }, TimerAccuracy::wholeSeconds);
}

void DesktopSchedulerController::onTimerFired() {
  // Firings during an unfinished tick are dropped, not saved up. If a tick takes 2.5 s at a period
  // of 1 s, two firings pass unused and the third starts the next tick.
  if (!tickInFlight_) tickOnce();
}

Job<void> DesktopSchedulerController::tickOnce() {
  // Set when the tick is queued, so a tick still waiting behind other jobs also holds back the
  // timer.
  tickInFlight_ = true;
  return enqueue([this]() -> Job<void> {
    QPointer<DesktopSchedulerController> self(this);
    Job<void> job = invokeJob([&]() -> Job<void> {
      const Now now = clock_();
      Job<void> suspended = Job<void>::fromValue();
      if (lastNow_) {
        // A gap since the last completed tick is reduced first, so the Tick that follows with the
        // same reading meets a state that already accounts for it.
        if (const std::optional<Micros> gap = suspendGap(*lastNow_, now)) suspended = reduceStep(Suspended{*gap}, now);
      }
      return suspended
          .then(self.data(),
                [self]() -> Job<std::optional<QuietSet>> {
                  if (!self->services_.quiet) return Job<std::optional<QuietSet>>::fromValue(std::nullopt);
                  return self->services_.quiet->poll();
                })
          .then(self.data(),
                [self, now](const std::optional<QuietSet>& polled) {
                  ActivitySample sample = self->lastSample_;
                  if (polled && !polled->empty()) {
                    // Joins the polled reasons with those of the activity sample. Only the copy
                    // changes, so a polled reason disappears with the first tick whose poll no
                    // longer reports it.
                    QuietSet merged = sample.quiet;
                    for (QuietReason r : polled->toVector()) merged.insert(r);
                    sample = sample.copyWith(merged);
                  }
                  return self->reduceStep(Tick{sample}, now);
                })
          .then([self, now]() {
            if (!self) return;
            // Moves on only when the whole tick succeeded. If the tick at 11 s fails, the one at
            // 12 s still measures from the tick at 10 s.
            self->lastNow_ = now;
            self->tickInFlight_ = false;
          });
    });
    // Without this, one failed tick would leave the flag set and the timer would never tick again.
    job.onFailure([self](std::exception_ptr) {
      if (self) self->tickInFlight_ = false;
    });
    return job;
  });
}

// --- operations of the screens --------------------------------------------------------------

Job<void> DesktopSchedulerController::applyConfig(const ScheduleConfig& config) {
  // Changes at the call, while the copy in state_ follows when the queued event is reduced. A
  // stopped scheduler thus also picks it up at its next start.
  config_ = config;
  return feedEvent(ConfigChanged{SharedConfig(config)});
}

Job<void> DesktopSchedulerController::takeBreakNow(BreakKind kind) { return feedEvent(TakeBreakNow{kind}); }

Job<void> DesktopSchedulerController::pauseUntil(WallTime until) { return feedEvent(PauseRequested{until}); }

Job<void> DesktopSchedulerController::resume() { return feedEvent(ResumeRequested{}); }

// --- service streams ------------------------------------------------------------------------

void DesktopSchedulerController::onSample(const ActivitySample& sample) { lastSample_ = sample; }

void DesktopSchedulerController::onFeedback(const BreakFeedback& feedback) {
  enqueue([this, feedback]() -> Job<void> {
    QPointer<DesktopSchedulerController> self(this);
    Job<void> marked = Job<void>::fromValue();
    if (const auto* completed = std::get_if<FeedbackCompleted>(&feedback); completed && completed->blinkSet) {
      // Before the reducer ends the break, while its blink-set slot is still recorded. A failed
      // write is reported and the break is still logged.
      marked = markBlinkSetDone().recover([](std::exception_ptr e) { reportError(e); });
    }
    return marked.then(self.data(), [self, feedback]() -> Job<void> {
      // Read inside the job, after those ahead of it: if a queued pause has just ended the break,
      // this is no longer inBreak and the report counts as late.
      const Phase before = self->state_.phase;
      const std::optional<SchedulerEvent> ev = fromFeedback(feedback);
      Job<void> reduced = ev ? self->reduceStep(*ev, self->clock_()) : Job<void>::fromValue();
      return reduced.then(self.data(), [self, feedback, before]() -> Job<void> {
        // Outside a break, a completion may still belong to the break that ended unrecorded.
        // Another report, except that a screen was shown, means that no completion is to come, so
        // the note is dropped.
        if (before != Phase::inBreak && !std::holds_alternative<FeedbackShown>(feedback)) {
          const auto* completed = std::get_if<FeedbackCompleted>(&feedback);
          if (completed) return self->recordLateCompletion(*completed);
          self->endedUnrecorded_.reset();
        }
        return self->representIfIgnored(feedback, before);
      });
    });
  });
}

void DesktopSchedulerController::noteEndedBreak(BreakKind kind, const std::string& exerciseId,
                                                const std::vector<Effect>& effects) {
  // Sees the state after the reducer, so a phase still at inBreak means that the break goes on.
  // Otherwise the effects tell whether its end was recorded.
  if (state_.phase == Phase::inBreak) return;
  if (EffectRunner::endsBreakUnrecorded(effects))
    endedUnrecorded_ = EndedBreak{kind, exerciseId};
  else
    endedUnrecorded_.reset();
}

Job<void> DesktopSchedulerController::recordLateCompletion(const FeedbackCompleted& completed) {
  // A completion of another kind than the noted break writes nothing and leaves the note in place.
  if (!endedUnrecorded_ || endedUnrecorded_->kind != completed.kind) return Job<void>::fromValue();
  const std::string exerciseId = endedUnrecorded_->exerciseId;
  // Cleared before the write, so a repeated report finds nothing to record.
  endedUnrecorded_.reset();
  const Now now = clock_();
  HistoryEvent record = HistoryEvent::breakEvent(
      completed.kind, BreakOutcome::completed, wholeSeconds(config_.durationOf(completed.kind)), completed.actualSec,
      completed.farLookSec, completed.blinkSet, completed.auto_, config_.friction, services_.kind, now.wall);
  if (!exerciseId.empty()) record = record.copyWith(exerciseId);
  // Bypasses the reducer: the history gains an entry, stamped with the time of this report, while
  // state_ stays as it is.
  return runEffects({LogHistory{std::move(record)}}, now);
}

Job<void> DesktopSchedulerController::representIfIgnored(const BreakFeedback& feedback, Phase before) {
  if (std::holds_alternative<FeedbackShown>(feedback) || std::holds_alternative<FeedbackPresentFailed>(feedback))
    return Job<void>::fromValue();
  // An unchanged phase with a break still pending means that the reducer did not act on the
  // answer, for example a refused skip, so the screen has to be shown again.
  if (!state_.pending || state_.phase != before) return Job<void>::fromValue();
  if (state_.phase == Phase::inBreak && !state_.pending->prompt) {
    if (!active_) return Job<void>::fromValue();
    return services_.presenter->showBreak(active_->request);
  }
  if (state_.phase == Phase::headsUp && std::holds_alternative<FeedbackSnoozed>(feedback)) {
    const Micros at = lastNow_ ? lastNow_->mono : state_.lastTickMono;
    Micros remaining{0};
    // With the heads-up ending at 100 s and the last tick at 92 s, 8 s remain. An end that is
    // missing or already reached gives zero.
    if (state_.headsUpEndsMono && at < *state_.headsUpEndsMono) remaining = *state_.headsUpEndsMono - at;
    return services_.presenter->showHeadsUp(state_.pending->kind, remaining);
  }
  return Job<void>::fromValue();
}

void DesktopSchedulerController::onNotice(const NoticeAction& action) {
  // An action that names no kind refers to the pending break. If there is none either, postpone
  // and skip do nothing.
  const std::optional<BreakKind> kind =
      action.breakKind ? action.breakKind
                       : (state_.pending ? std::optional<BreakKind>(state_.pending->kind) : std::nullopt);
  switch (action.id) {
    case NoticeActionId::open:
      if (onOpenApp) onOpenApp();
      break;
    case NoticeActionId::postpone:
      if (kind) feedEvent(BreakSnoozed{*kind, kNoticePostpone});
      break;
    case NoticeActionId::takeNow:
      // Does not look at the pending break: without a kind of its own, the action starts a short
      // one.
      takeBreakNow(action.breakKind.value_or(BreakKind::short_));
      break;
    case NoticeActionId::skip:
      if (kind) feedEvent(BreakSkipped{*kind});
      break;
    case NoticeActionId::pauseHour:
      pauseFor(std::chrono::hours(1));
      break;
  }
}

void DesktopSchedulerController::onTray(TrayCommand command) {
  // The tray stays connected while the scheduler is stopped. Commands that need it running then
  // bring up the app window, and nothing is queued.
  if (!running_ && command != TrayCommand::openApp && command != TrayCommand::quit) {
    if (onOpenApp) onOpenApp();
    return;
  }
  switch (command) {
    case TrayCommand::takeBreakNow:
      takeBreakNow();
      break;
    case TrayCommand::pause30m:
      pauseFor(std::chrono::seconds(1800));
      break;
    case TrayCommand::pause1h:
      pauseFor(std::chrono::seconds(3600));
      break;
    case TrayCommand::pauseUntilTomorrow:
      pauseUntilTomorrow();
      break;
    case TrayCommand::resume:
      resume();
      break;
    case TrayCommand::openApp:
      if (onOpenApp) onOpenApp();
      break;
    case TrayCommand::quit:
      quit();
      break;
  }
}

}  // namespace pelu
