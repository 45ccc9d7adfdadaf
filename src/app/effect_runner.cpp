/*
 * Turns each effect into a call on a platform service, the preferences or one of the owner's
 * hooks, strictly one after another. runList puts the list and a break-over flag into shared
 * storage; runFrom starts one effect through run and, once that job is done, calls itself for the
 * next index. A true answer from run sets the shared flag, which the listDone hook receives at the
 * end. The time of the last snapshot write is the runner's own state that carries over from one
 * list to the next.
 */
#include "app/effect_runner.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "base/error_reporter.h"
#include "core/util/overloaded.h"

namespace pelu {

namespace {

// Whole minutes of a break length, rounded to the nearest minute with halves away from zero.
int roundedMinutes(Micros length) {
  // The cast drops part seconds before the rounding: 89.9 s becomes 89 s and gives 1 minute, 90 s
  // gives 2, and a break of 20 s gives 0.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(length).count();
  return static_cast<int>(std::llround(static_cast<double>(seconds) / 60.0));
}

template <typename E>
bool holds(const Effect& effect) {
  return std::holds_alternative<E>(effect);
}

}  // namespace

EffectRunner::EffectRunner(PlatformServices services, PrefsStore prefs, EffectHooks hooks, std::string reportContext,
                           QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      prefs_(std::move(prefs)),
      hooks_(std::move(hooks)),
      reportContext_(std::move(reportContext)) {}

void EffectRunner::report(const std::exception_ptr& error) const { ErrorReporter::report(error, reportContext_); }

bool EffectRunner::showsBreak(const std::vector<Effect>& effects) {
  return std::any_of(effects.begin(), effects.end(), holds<ShowBreak>);
}

bool EffectRunner::endsBreakUnrecorded(const std::vector<Effect>& effects) {
  const bool dismissed = std::any_of(effects.begin(), effects.end(), holds<DismissBreak>);
  // A history entry of another type does not count as a record, so a list with a DismissBreak and
  // only such an entry still answers true.
  const bool recorded = std::any_of(effects.begin(), effects.end(), [](const Effect& e) {
    const auto* log = std::get_if<LogHistory>(&e);
    return log && log->event.type == HistoryEventType::breakEvent;
  });
  return dismissed && !recorded;
}

// --- lists ----------------------------------------------------------------------------------

Job<void> EffectRunner::runList(std::vector<Effect> effects, Now now) {
  // Each pending callback holds a share of the list and of the flag, so both outlive this call and
  // every step writes to the same flag.
  return runFrom(std::make_shared<const std::vector<Effect>>(std::move(effects)), 0, now,
                 std::make_shared<bool>(false));
}

Job<void> EffectRunner::runFrom(std::shared_ptr<const std::vector<Effect>> effects, std::size_t from, Now now,
                                std::shared_ptr<bool> breakOver) {
  const std::vector<Effect>& list = *effects;
  // Only effects after the hide count: in [HideHeadsUp, UpdateTray, ShowBreak] the walk starts at
  // index 1, while in [ShowBreak, HideHeadsUp] the hide runs. Several hides in a row are passed
  // over together.
  std::size_t i = from;
  // A heads-up hide that a later ShowBreak follows is not run: the break replaces the pill.
  while (i < list.size() && holds<HideHeadsUp>(list[i]) &&
         std::any_of(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, list.end(), holds<ShowBreak>)) {
    ++i;
  }
  // An empty list comes straight here, so listDone is called with false for it too.
  if (i >= list.size()) {
    if (hooks_.listDone) hooks_.listDone(*breakOver);
    return Job<void>::fromValue();
  }

  Job<void> out;
  QPointer<EffectRunner> self(this);
  Job<bool> ran = invokeJob([&] { return run(list[i], now); });
  ran.onDone([self, out, effects, i, now, breakOver](const Job<bool>& done) {
    // Failing the outer job here keeps whoever waits for the list from waiting forever.
    if (!self) {
      out.fail(std::make_exception_ptr(JobError("effect runner destroyed")));
      return;
    }
    // The failure test must come before value(). A failed effect leaves the flag as it was, so a
    // DismissBreak that fails does not count as having ended the break.
    if (done.isFailed()) {
      self->report(done.error());
      const auto* show = std::get_if<ShowBreak>(&(*effects)[i]);
      if (show && self->hooks_.breakNotShown) self->hooks_.breakNotShown(show->kind);
    } else if (done.value()) {
      *breakOver = true;
    }
    // Started after success and failure alike, and only now, so two effects of a list never
    // overlap.
    Job<void> rest = invokeJob([&] { return self->runFrom(effects, i + 1, now, breakOver); });
    rest.onDone([out](const Job<void>& r) { Job<void>::forwardInto(r, out); });
  });
  return out;
}

// --- one effect -----------------------------------------------------------------------------

Job<void> EffectRunner::showBreak(const ShowBreak& show, std::function<void()> prepared) {
  if (!hooks_.prepareBreak) return Job<void>::fromError("no break preparation");
  return invokeJob([&] { return hooks_.prepareBreak(show); })
      .then(this, [this, prepared = std::move(prepared)](const BreakRequest& request) -> Job<void> {
        if (prepared) prepared();
        return services_.presenter->showBreak(request);
      });
}

Job<bool> EffectRunner::run(const Effect& effect, const Now& now) {
  // Builds a continuation that answers a fixed value once the service's job has succeeded.
  auto answer = [](bool value) { return [value]() { return value; }; };
  return std::visit(
      Overloaded{
          [&](const UpdateTray&) -> Job<bool> {
            if (!services_.tray || !hooks_.trayStatus) return Job<bool>::fromValue(false);
            return services_.tray->setStatus(hooks_.trayStatus()).then(answer(false));
          },
          [&](const PersistSnapshot&) -> Job<bool> {
            if (!hooks_.snapshotText) return Job<bool>::fromValue(false);
            // With a write at 100 s, a request at 129 s is skipped and one at 130 s is written,
            // since 30 s is no longer below the limit. Without an earlier write the first request
            // goes through.
            if (lastPersistMono_ && now.mono - *lastPersistMono_ < kSnapshotThrottle)
              return Job<bool>::fromValue(false);
            // Noted before the save finishes, so a second request arriving during a slow write is
            // held back as well.
            lastPersistMono_ = now.mono;
            return prefs_.saveSchedulerSnapshot(hooks_.snapshotText()).then(answer(false));
          },
          [&](const LogHistory& log) -> Job<bool> {
            // The effect is const, so the missing exercise id is filled into a copy; an empty id
            // leaves the record without one.
            HistoryEvent record = log.event;
            const bool isBreak = record.type == HistoryEventType::breakEvent;
            if (isBreak && !record.exercise && hooks_.activeExerciseId) {
              const std::string exerciseId = hooks_.activeExerciseId();
              if (!exerciseId.empty()) record = record.copyWith(exerciseId);
            }
            // A snoozed break, or one without an outcome, is not over. The failure handler below
            // captures the context string by value and so does not depend on the runner still
            // being there.
            const bool over = isBreak && record.outcome && *record.outcome != BreakOutcome::snoozed;
            // A failed append is reported; the break counts as logged all the same.
            return invokeJob([&] { return services_.history->append(record); })
                .recover([context = reportContext_](std::exception_ptr e) { ErrorReporter::report(e, context); })
                .then(answer(over));
          },
          [&](const DismissBreak&) -> Job<bool> { return services_.presenter->dismissBreak().then(answer(true)); },
          [&](const ShowBreak& show) -> Job<bool> { return showBreak(show).then(answer(false)); },
          [&](const Notify& notify) -> Job<bool> {
            if (!hooks_.breakLength) return Job<bool>::fromError("no break lengths");
            const int minutes = roundedMinutes(hooks_.breakLength(notify.kind));
            return services_.notifications->show(notify.notice, notify.kind, minutes).then(answer(false));
          },
          [&](const HideHeadsUp&) -> Job<bool> { return services_.presenter->hideHeadsUp().then(answer(false)); },
          [&](const ShowHeadsUp& show) -> Job<bool> {
            return services_.presenter->showHeadsUp(show.kind, show.lead).then(answer(false));
          },
      },
      effect);
}

}  // namespace pelu
