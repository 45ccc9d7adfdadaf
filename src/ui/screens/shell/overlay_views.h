#pragma once
// The views the overlay host puts over the app: the full-screen break and the pills. The host
// builds them only through these functions, so the views behind them can change without the
// host noticing.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/exercises/exercise.h"
#include "core/scheduler/break_feedback.h"
#include "core/scheduler/break_request.h"
#include "core/scheduler/schedule_config.h"
#include "ui/break/phone_break_flow.h"

namespace pelu {

class SchedulerController;

// The exercise a break screen plays for `request`: the scheduler's (the prepared one, or one
// built afresh); when there is no scheduler or the catalog cannot build it, the kind's own
// exercise for the request's length (kept between 1 s and the longest the catalog builds), with
// the blink set of a micro break that asks for one.
std::shared_ptr<const Exercise> breakExerciseFor(const BreakRequest& request, const SchedulerController* scheduler);

struct BreakViewArgs {
  BreakRequest request;
  std::shared_ptr<const Exercise> exercise;
  ScheduleConfig config;
  // The owner's report sink: FeedbackShown after the first frame, then one final report.
  std::function<void(const BreakFeedback&)> onFeedback;
  bool canSnooze = false;
};

// The full-screen break for a request (a fresh view for every call).
QWidget* createBreakView(BreakViewArgs args);

// The phones' break: the phone break flow around the break screen (a fresh view for every call).
QWidget* createPhoneBreakFlow(PhoneBreakFlowArgs args);

// The heads-up pill counting down `lead`; Postpone only with `onPostpone`.
QWidget* createHeadsUpPill(BreakKind kind, Micros lead, std::function<void()> onPostpone);
// A notice pill with a fixed message; Postpone only with `onPostpone`.
QWidget* createNoticePill(const QString& message, std::function<void()> onPostpone);
// The pill filling the small pill window, on the backdrop that leaves the pill's hard shadow.
QWidget* wrapPillWindow(QWidget* pill);

}  // namespace pelu
