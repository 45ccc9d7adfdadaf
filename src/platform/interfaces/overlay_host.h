#pragma once
// The break presenter as the program's window sees it: the surface it holds (the app page, a
// pill or the full-screen break), and the way back for the overlay's buttons. Screens take an
// OverlayHost, never the platform's presenter itself.

#include <QObject>

#include "core/scheduler/break_feedback.h"
#include "core/time/local_time.h"
#include "platform/interfaces/break_presenter.h"
#include "platform/interfaces/overlay_surface.h"

namespace pelu {

class OverlayHost : public BreakPresenter {
  Q_OBJECT
 public:
  using BreakPresenter::BreakPresenter;
  ~OverlayHost() override = default;

  // The surface the window renders now.
  virtual const SurfaceRef& surface() const = 0;
  // The break screen's feedback: emitted at once; anything but FeedbackShown then removes the
  // break.
  virtual void report(const BreakFeedback& feedback) = 0;
  // The heads-up pill's Postpone button.
  virtual void postponeFromPill(Micros duration) = 0;
  // A notice pill's Postpone button.
  virtual void noticeAction() = 0;

 signals:
  // The surface changed; read it with surface().
  void surfaceChanged();
};

}  // namespace pelu
