#pragma once
// Shows and hides the heads-up pill and the break.
//
// Ordinary presentation problems never fail these calls: they arrive as a
// FeedbackPresentFailed on `feedback`.

#include <QObject>

#include "base/job.h"
#include "core/scheduler/break_feedback.h"
#include "core/scheduler/break_request.h"
#include "core/scheduler/enums.h"
#include "core/time/local_time.h"

namespace pelu {

class BreakPresenter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~BreakPresenter() override = default;

  // Shows the heads-up pill for a break of `kind` due in `lead`.
  virtual Job<void> showHeadsUp(BreakKind kind, Micros lead) = 0;
  virtual Job<void> hideHeadsUp() = 0;
  virtual Job<void> showBreak(const BreakRequest& request) = 0;
  // Removes the break now shown.
  virtual Job<void> dismissBreak() = 0;

 signals:
  // Reports about the shown break or pill.
  void feedback(const pelu::BreakFeedback& feedback);
};

}  // namespace pelu
