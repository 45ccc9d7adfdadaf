#pragma once
// The desktop break presenter: decides what the one program window shows (the app page, a
// pill or the full-screen break) and switches the window's mode to match.
//
// The current surface is published first (surface() and surfaceChanged(), which the overlay
// view renders); the presenter then waits for one frame of the new content (at most 250 ms)
// and only then reshapes the window. Going back to a hidden window works the other way round:
// the window is hidden first and the surface cleared after, so the app page never flashes in
// a pill or full-screen frame.
//
// Every change of surface and window mode runs as one job on the presenter's own serial
// chain. What happens at call time (feedback and notice actions, the app-visible wish, the
// checks of postponeFromPill and noticeAction) is done before the caller continues. Timers
// do no work themselves: when they fire they queue a job.
//
// A failure to show a heads-up or a break is reported once, as FeedbackPresentFailed on
// `feedback`; the job itself then completes normally (the scheduler reacts to the feedback
// alone, so it never handles the same failure twice).

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "base/job.h"
#include "base/serial_queue.h"
#include "platform/interfaces/break_presenter.h"
#include "platform/interfaces/overlay_host.h"
#include "platform/interfaces/notice_action.h"
#include "platform/interfaces/overlay_surface.h"
#include "base/timer_source.h"
#include "platform/windows/window_controller.h"

namespace pelu {

class WindowsBreakPresenter final : public OverlayHost {
  Q_OBJECT
 public:
  // Switches the window into a mode (activated or not); fails when the window call did.
  using ModeSetter = std::function<Job<void>(WindowMode mode, bool activate)>;
  // Completes once the window content has been drawn (or gave up); never fails.
  using FrameWaiter = std::function<Job<void>()>;

  static constexpr std::chrono::milliseconds kNoticeTime{6000};
  static constexpr std::chrono::milliseconds kPostponedLabelTime{1600};

  // The program's presenter over the shared window controller, the host window's frames and
  // Qt timers.
  WindowsBreakPresenter(bool appVisible, WindowsWindowController& window, QObject* parent = nullptr);
  WindowsBreakPresenter(bool appVisible, ModeSetter setMode, FrameWaiter frameWaiter, TimerSource& timers,
                        QObject* parent = nullptr);
  ~WindowsBreakPresenter() override;

  // --- BreakPresenter ---
  Job<void> showHeadsUp(BreakKind kind, Micros lead) override;
  Job<void> hideHeadsUp() override;
  Job<void> showBreak(const BreakRequest& request) override;
  Job<void> dismissBreak() override;

  // --- from the overlay view ---
  // The break screen's feedback: emitted at once; anything but FeedbackShown then removes the
  // break.
  void report(const BreakFeedback& feedback) override;
  // The heads-up pill's Postpone button.
  void postponeFromPill(Micros duration) override;
  // A notice pill's Postpone button.
  void noticeAction() override;

  // --- notices ---
  // Shows a notice pill (a PillSurface with a message and a notice kind) for kNoticeTime,
  // unless a heads-up pill or a break is up (then the notice is dropped for good).
  Job<void> showNotice(const PillSurface& pill);
  // Removes the notice pill (of that kind, when given).
  Job<void> cancelNotice(std::optional<NoticeKind> kind = std::nullopt);

  // --- the app window ---
  Job<void> showApp();
  Job<void> hideApp();

  // --- state ---
  const SurfaceRef& surface() const override { return surface_; }
  bool appVisible() const { return appVisible_; }
  bool noticeTimerRunning() const { return noticeTimer_ != nullptr; }
  // Completes once every job queued so far has run.
  Job<void> barrier() { return chain_.barrier(); }

  // The default frame waiter: asks the host window to repaint and waits for its next paint,
  // at most 250 ms. Completes at once when the window is not on screen (nothing to draw).
  static Job<void> waitForHostFrame();

 signals:
  void noticeActions(const pelu::NoticeAction& action);

 private:
  template <typename F>
  Job<void> serial(F step) {
    return chain_.enqueue(std::move(step));
  }
  void setSurface(SurfaceRef surface);
  Job<void> guarded(Job<void> outside);
  Job<void> changeMode(WindowMode mode, bool activate);
  Job<void> waitFrame();
  Job<void> present(SurfaceRef surface, WindowMode mode);
  Job<void> restoreIdle();
  Job<void> safeRestore();
  Job<void> dismissStep();
  void emitFeedback(const BreakFeedback& feedback);
  void cancelNoticeTimer();
  void startNoticeTimer(std::chrono::milliseconds after, SurfaceRef shown);

  ModeSetter setMode_;
  FrameWaiter frameWaiter_;
  TimerSource& timers_;
  SurfaceRef surface_ = noSurface();
  bool appVisible_;
  std::unique_ptr<TimerHandle> noticeTimer_;
  SurfaceRef postponedPill_;
  SerialQueue chain_{"WindowsBreakPresenter", FailureReporting::silent};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pelu
