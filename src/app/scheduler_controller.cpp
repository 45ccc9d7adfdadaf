/*
 * Prepares breaks, answers what a screen should show for one and records finished blink sets,
 * working from one picker state and at most one active break. prepareBreak advances the picker,
 * saves it and only then publishes the active break; exerciseFor, blinkOfferSlotFor and
 * markBlinkSetDone read that break afterwards. effectHooks hands the same operations to an effect
 * runner, and both pause shortcuts reduce to pauseUntil with an absolute wall time.
 */
#include "app/scheduler_controller.h"

#include "core/exercises/break_exercise.h"

#include <QPointer>

#include <set>
#include <utility>
#include <variant>

#include "core/exercises/catalog.h"
#include "core/exercises/rng.h"
#include "core/util/overloaded.h"

namespace pelu {

// With nightEnd 420, 23:30 on 31 January gives 07:00 on 1 February: 420 / 60 is the hour and 420 %
// 60 the minute. Adding one to the day number carries over month and year ends. A call at 00:30
// already counts as the new date, so it yields the following morning, not the one a few hours
// away.
WallTime tomorrowMorning(WallTime now, const LocalZone& zone, const ScheduleConfig& config) {
  const LocalDateTime local = zone.toLocal(now);
  int year = 0;
  int month = 0;
  int day = 0;
  civilFromDays(daysFromCivil(local.year, local.month, local.day) + 1, year, month, day);
  return zone.fromLocal(year, month, day, config.nightEnd / 60, config.nightEnd % 60, 0, 0);
}

HistoryEvent phoneBreakEvent(std::int64_t fallbackActualSec, const BreakFeedback& feedback, const BreakRequest& request,
                             WallTime t) {
  BreakOutcome outcome = BreakOutcome::completed;
  std::int64_t actualSec = fallbackActualSec;
  std::int64_t farLookSec = 0;
  bool blinkSet = false;
  bool isAuto = false;
  // Each feedback type needs its own handler, so a new one without a handler fails to compile.
  // Only FeedbackCompleted brings measured values; the others, FeedbackShown included, keep the
  // fallback duration and zero far-look time.
  std::visit(Overloaded{
                 [&](const FeedbackPresentFailed&) { outcome = BreakOutcome::failed; },
                 [&](const FeedbackSnoozed&) { outcome = BreakOutcome::snoozed; },
                 [&](const FeedbackEscaped&) { outcome = BreakOutcome::escaped; },
                 [&](const FeedbackSkipped&) { outcome = BreakOutcome::skipped; },
                 [&](const FeedbackShown&) { outcome = BreakOutcome::completed; },
                 [&](const FeedbackCompleted& c) {
                   outcome = BreakOutcome::completed;
                   actualSec = c.actualSec;
                   farLookSec = c.farLookSec;
                   blinkSet = c.blinkSet;
                   isAuto = c.auto_;
                 },
             },
             feedback);
  std::optional<std::string> exercise;
  // An empty id is recorded as no exercise rather than as an empty name.
  if (!request.exerciseId.empty()) exercise = request.exerciseId;
  return HistoryEvent::breakEvent(request.kind, outcome, request.durationSec, actualSec, farLookSec, blinkSet, isAuto,
                                  request.friction, PlatformKind::ios, t, exercise);
}

SchedulerController::SchedulerController(ScheduleConfig config, PickerState picker, PrefsStore prefs,
                                         PlatformServices services, NowSource clock, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      prefs_(std::move(prefs)),
      clock_(std::move(clock)),
      config_(std::move(config)),
      picker_(std::move(picker)) {}

SchedulerController::~SchedulerController() = default;

// Only sets the flag: the object stays readable, and notifyChanged turns silent.
void SchedulerController::dispose() { disposed_ = true; }

void SchedulerController::notifyChanged() {
  if (!disposed_) emit changed();
}

// The hooks capture this unguarded, so they must not be called once the controller is destroyed.
// They read its state when called, not when created, so a later configuration or active break is
// picked up.
EffectHooks SchedulerController::effectHooks() {
  EffectHooks hooks;
  hooks.prepareBreak = [this](const ShowBreak& show) {
    return prepareBreak(show.kind, show.seconds, show.friction, show.reason).then([](const ActiveBreak& prepared) {
      return prepared.request;
    });
  };
  hooks.activeExerciseId = [this] { return active_ ? active_->request.exerciseId : std::string(); };
  hooks.breakLength = [this](BreakKind kind) { return config_.durationOf(kind); };
  hooks.trayStatus = [this] { return trayStatus(); };
  return hooks;
}

Job<void> SchedulerController::pauseFor(Micros duration) { return pauseUntil(clock_().wall + duration); }

Job<void> SchedulerController::pauseUntilTomorrow() {
  return pauseUntil(tomorrowMorning(clock_().wall, *clock_.zone(), config_));
}

// One clock reading serves both the exercise choice and preparedAt. picker_ moves on before the
// save finishes, so a second call meanwhile chooses from the advanced state; active_ changes only
// after the save.
Job<ActiveBreak> SchedulerController::prepareBreak(BreakKind kind, std::int64_t seconds, Friction friction,
                                                   const std::string& source) {
  return invokeJob([&]() -> Job<ActiveBreak> {
    const Now now = clock_();
    const WallTime wall = now.wall;
    PreparedExercise p = prepareExercise(picker_, kind, seconds, config_, wall, now.localZone(), !isPhone());
    picker_ = p.pick.state;
    BreakRequest request{kind, seconds, friction, p.pick.exerciseId, p.blinkSet, source};
    std::optional<std::int64_t> kept = p.keptSlot;
    Exercise exercise = std::move(p.exercise);
    ActiveBreak prepared{std::move(request), std::move(exercise), kept, wall};
    QPointer<SchedulerController> self(this);
    return prefs_.savePicker(picker_).then(self.data(), [self, prepared]() -> ActiveBreak {
      self->active_ = prepared;
      return prepared;
    });
  });
}

Exercise SchedulerController::exerciseFor(const BreakRequest& request) const {
  // The whole request must match, not just the exercise id, or a screen could get an exercise
  // built for another break.
  if (active_ && active_->request == request) return active_->exercise;
  const WallTime wall = clock_().wall;
  std::string id = request.exerciseId;
  if (id.empty()) {
    if (request.kind == BreakKind::micro) {
      id = "far_look_blinks";
    } else {
      // The generator is local and starts from the stored seed, so drawing a scene here leaves the
      // picker's own sequence untouched.
      Xorshift32 rng(picker_.seed);
      const std::string scene = resolveScene(config_.restScene, picker_, rng);
      id = exerciseIdFor(request.kind, config_, isPhone(), scene);
    }
  }
  ExerciseOptions options;
  // No pick stands behind an exercise built here, so the options that depend on one keep fixed
  // neutral values.
  options.firstRest = false;
  options.earlyRest = false;
  options.squeeze = config_.squeezeEnabled;
  options.night = isNightAt(config_, wall, *clock_.zone());
  options.noFarView = config_.noFarView;
  options.desktop = !isPhone();
  options.soundCues = config_.soundCues;
  options.dayIndex = dayIndexOf(wall, *clock_.zone());
  options.captionIndex = 0;
  options.tip = false;
  Exercise exercise = buildExercise(id, request.durationSec, options);
  // Only desktop micro breaks get the blink set appended; on phones it is offered separately
  // through blinkOfferSlotFor.
  if (request.blinkSet && !isPhone() && request.kind == BreakKind::micro) return appendBlinkSet(exercise, options);
  return exercise;
}

std::optional<std::int64_t> SchedulerController::blinkOfferSlotFor(const BreakRequest& request) const {
  if (!isPhone()) return std::nullopt;
  if (active_ && active_->request == request) return active_->blinkSlot;
  return std::nullopt;
}

Job<void> SchedulerController::markBlinkSetDone() {
  return invokeJob([&]() -> Job<void> {
    const WallTime wall = clock_().wall;
    // The active break's slot wins over the one due now: a break prepared for slot 600 (10:00)
    // marks 600 even when it ends later. With neither, nothing is marked or saved.
    std::optional<std::int64_t> slot = active_ ? active_->blinkSlot : std::nullopt;
    const LocalZone& zone = *clock_.zone();
    if (!slot) slot = dueBlinkSlot(wall, zone, config_.blinkSlots, picker_.blinkDoneOn(wall, zone));
    if (!slot) return Job<void>::fromValue();
    picker_ = picker_.markBlinkSlotDone(*slot, wall, zone);
    return prefs_.savePicker(picker_);
  });
}

}  // namespace pelu
