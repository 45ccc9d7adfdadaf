/*
 * Turns a slice of the history store into weekly statistics, with one read under way at a time.
 * Both a revision change and a direct request go through refresh, which starts a pass or, if one
 * is running, asks for another. runPass reads, computes, and then either repeats or ends; running_
 * stays set across repeats, so passes never overlap.
 */
#include "app/stats_controller.h"

#include <QPointer>

#include "base/now_source.h"

namespace pelu {

StatsController::StatsController(std::shared_ptr<ObservableHistoryStore> history, LiveStretch liveStretch, Clock clock,
                                 QObject* parent)
    : QObject(parent),
      history_(std::move(history)),
      liveStretch_(liveStretch ? std::move(liveStretch) : LiveStretch([] { return Micros(0); })),
      clock_(clock ? std::move(clock) : Clock(&NowSource::systemWallClock)) {
  // Queued delivery lets the store finish its append before a refresh begins.
  if (history_)
    revisionConnection_ = connect(history_.get(), &ObservableHistoryStore::revisionChanged, this,
                                  &StatsController::onRevision, Qt::QueuedConnection);
}

StatsController::~StatsController() { disposed_ = true; }

void StatsController::onRevision() {
  // A revision already queued when dispose disconnects can still arrive.
  if (disposed_) return;
  refresh().onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "Statistics refresh"); });
}

Job<void> StatsController::refresh() {
  if (running_) {
    // Three calls during one pass set the same flag and cost one extra pass. Their jobs complete
    // before the new data is in, so callers who need it wait for changed().
    again_ = true;
    return Job<void>::fromValue();
  }
  running_ = true;
  Job<void> out;
  runPass(out);
  return out;
}

void StatsController::runPass(Job<void> out) {
  // Cleared before reading, so a request that arrives during this read is kept for another pass.
  again_ = false;
  Job<std::vector<HistoryEvent>> read;
  WallTime now{};
  // The zone is read with the clock, on this thread.
  const ZoneRef zone = systemZone();
  try {
    now = clock_();
    const LocalDateTime today = zone->toLocal(now);
    // Built from the calendar date, so daylight-saving changes do not shift the bounds.
    const WallTime from = zone->at(today.year, today.month, today.day - 6);
    // For 3 March the bounds are day -3, which is 25 February in a 28-day February, and 4 March:
    // seven dates including today.
    const WallTime to = zone->at(today.year, today.month, today.day + 1);
    read = history_->read(from, to);
  } catch (...) {
    running_ = false;
    out.fail(std::current_exception());
    return;
  }
  QPointer<StatsController> self(this);
  // The pass keeps its own now and zone, so the week matches the bounds read even if midnight
  // passes meanwhile.
  read.onDone([self, out, now, zone](const Job<std::vector<HistoryEvent>>& done) {
    if (!self) {
      out.complete();
      return;
    }
    if (done.isFailed()) {
      self->running_ = false;
      out.fail(done.error());
      return;
    }
    try {
      self->week_ = computeWeek(done.value(), now, *zone, self->liveStretch_());
    } catch (...) {
      self->running_ = false;
      out.fail(std::current_exception());
      return;
    }
    // The same job is handed on, so the first caller waits for the last pass and changed() is sent
    // once.
    if (self->again_) {
      self->runPass(out);
      return;
    }
    self->running_ = false;
    if (!self->disposed_) emit self->changed();
    out.complete();
  });
}

DayStats StatsController::today() const {
  if (week_ && !week_->days.empty()) return week_->today();
  DayStats empty;
  const WallTime now = clock_();
  empty.day = startOfDay(now, *systemZone());
  empty.dayKey = dayKeyOf(now, *systemZone());
  return empty;
}

Micros StatsController::longestStretchToday() const {
  const Micros logged = std::chrono::seconds(today().longestStretchSec);
  const Micros live = liveStretch_();
  return live > logged ? live : logged;
}

void StatsController::dispose() {
  disposed_ = true;
  disconnect(revisionConnection_);
}

}  // namespace pelu
