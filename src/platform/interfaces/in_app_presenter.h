#pragma once
// The phones' break presenter: the break and the heads-up pill are shown inside the app's own
// window. It holds what should be on screen as two observable values (the root view watches
// them) and turns what the in-app views report into the presenter's feedback.

#include <optional>
#include <string>

#include "core/scheduler/break_feedback.h"
#include "core/scheduler/break_request.h"
#include "core/scheduler/enums.h"
#include "core/time/local_time.h"
#include "platform/interfaces/break_presenter.h"

namespace pelu {

// The heads-up pill: the kind of the coming break and the time left until it.
struct InAppHeadsUp {
  BreakKind kind = BreakKind::micro;
  Micros lead{0};
  // "InAppHeadsUp(BreakKind.micro, 0:01:00.000000)".
  std::string toString() const;
  friend bool operator==(const InAppHeadsUp&, const InAppHeadsUp&) = default;
};

class InAppPresenter : public BreakPresenter {
  Q_OBJECT
 public:
  using BreakPresenter::BreakPresenter;

  // The break to show now; none when no break is shown.
  virtual const std::optional<BreakRequest>& shownRequest() const = 0;
  // The heads-up pill to show now; none when hidden.
  virtual const std::optional<InAppHeadsUp>& headsUp() const = 0;
  // What the in-app break views report. Dropped when no break is shown; a terminal feedback
  // clears the shown request before it is sent on.
  virtual void report(const BreakFeedback& feedback) = 0;
  // The pill's postpone action: hides the pill and sends a snooze of `duration`.
  virtual void postponeFromPill(Micros duration) = 0;

 signals:
  void shownRequestChanged();
  void headsUpChanged();
};

}  // namespace pelu
