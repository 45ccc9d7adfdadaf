/*
 * Builds the widgets laid over the app and settles which exercise a break plays. Both break
 * builders accept a request without an exercise and fill the gap through breakExerciseFor(), so a
 * view is never handed a null one. The pill builders pass their arguments straight on.
 */
#include "ui/screens/shell/overlay_views.h"

#include <algorithm>
#include <exception>

#include "app/scheduler_controller.h"
#include "core/exercises/catalog.h"
#include "ui/break/break_screen.h"
#include "ui/break/pills.h"

namespace pelu {

std::shared_ptr<const Exercise> breakExerciseFor(const BreakRequest& request, const SchedulerController* scheduler) {
  if (scheduler != nullptr) {
    try {
      return std::make_shared<const Exercise>(scheduler->exerciseFor(request));
    } catch (const std::exception&) {
      // An id the catalog cannot build: the kind's own exercise below.
    }
  }
  ExerciseOptions options;
  options.desktop = true;
  // A zero or negative length becomes 1 second, and an overlong one becomes kMaxExerciseSec.
  const std::int64_t seconds = std::clamp<std::int64_t>(request.durationSec, 1, kMaxExerciseSec);
  const char* fallback = request.kind == BreakKind::micro    ? "far_look_blinks"
                         : request.kind == BreakKind::short_ ? "short_break"
                                                             : "long_break";
  // The requested exercise is tried first, then the kind's own. For a micro break with an empty id
  // and a length of 0, the empty id is skipped and "far_look_blinks" is built for 1 second.
  for (const std::string& id : {request.exerciseId, std::string(fallback)}) {
    if (id.empty()) continue;
    try {
      Exercise exercise = buildExercise(id, seconds, options);
      // This stays inside the try block, so a blink set that cannot be appended also moves on to
      // the next id.
      if (request.blinkSet && request.kind == BreakKind::micro) exercise = appendBlinkSet(exercise, options);
      return std::make_shared<const Exercise>(std::move(exercise));
    } catch (const std::exception&) {
    }
  }
  // When neither id can be built, callers get a default-constructed exercise, not null.
  return std::make_shared<const Exercise>();
}

QWidget* createBreakView(BreakViewArgs args) {
  BreakScreenOptions options;
  options.haptics = false;
  options.canSnooze = args.canSnooze;
  options.showToasts = false;
  auto exercise = args.exercise ? args.exercise : breakExerciseFor(args.request, nullptr);
  return new BreakScreen(args.request, std::move(exercise), args.config, std::move(args.onFeedback), options);
}

QWidget* createPhoneBreakFlow(PhoneBreakFlowArgs args) {
  if (!args.exercise) args.exercise = breakExerciseFor(args.request, nullptr);
  return new PhoneBreakFlow(std::move(args));
}

QWidget* createHeadsUpPill(BreakKind kind, Micros lead, std::function<void()> onPostpone) {
  return new HeadsUpPill(kind, lead, std::move(onPostpone));
}

QWidget* createNoticePill(const QString& message, std::function<void()> onPostpone) {
  return new NoticePill(message, std::move(onPostpone));
}

QWidget* wrapPillWindow(QWidget* pill) { return new PillWindowBackdrop(pill); }

}  // namespace pelu
