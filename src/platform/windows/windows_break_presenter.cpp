/*
 * Carries out requests to show or remove pills, breaks and the app page as steps on one serial
 * chain. A step that shows something goes through present, which sets the surface, waits for a
 * frame and then changes the window mode; a step that removes something goes through safeRestore,
 * which returns to the app page or to a hidden window depending on appVisible_. Steps test
 * surface_ when they run, not when they are queued, because earlier steps may have changed it.
 */
#include "platform/windows/windows_break_presenter.h"

#include "base/error_reporter.h"
#include "platform/windows/frame_waiter.h"

namespace pelu {

namespace {
constexpr std::chrono::milliseconds kFrameWaitLimit{250};
}

// The window is captured by reference, so it has to outlive this presenter.
WindowsBreakPresenter::WindowsBreakPresenter(bool appVisible, WindowsWindowController& window, QObject* parent)
    : WindowsBreakPresenter(
          appVisible, [&window](WindowMode mode, bool activate) { return window.setMode(mode, activate); },
          &WindowsBreakPresenter::waitForHostFrame, qtTimerSource(), parent) {}

WindowsBreakPresenter::WindowsBreakPresenter(bool appVisible, ModeSetter setMode, FrameWaiter frameWaiter,
                                             TimerSource& timers, QObject* parent)
    : OverlayHost(parent),
      setMode_(std::move(setMode)),
      frameWaiter_(std::move(frameWaiter)),
      timers_(timers),
      appVisible_(appVisible) {}

WindowsBreakPresenter::~WindowsBreakPresenter() {
  *alive_ = false;
  noticeTimer_.reset();
}

Job<void> WindowsBreakPresenter::waitForHostFrame() { return waitForNextPaint(hostTopLevelWidget(), kFrameWaitLimit); }

// --- building blocks -----------------------------------------------------------------------------

void WindowsBreakPresenter::setSurface(SurfaceRef surface) {
  // Replacing null here keeps surface_ fit to be dereferenced, as the comparison below and the
  // timer step do without a check.
  if (!surface) surface = noSurface();
  // As a change notifier: an equal value keeps the object that is up and notifies nobody.
  if (surface_ == surface || *surface_ == *surface) return;
  surface_ = std::move(surface);
  emit surfaceChanged();
}

// Jobs of the window and the frame waiter outlive this presenter when it goes first (the window
// controller may cancel them at its own end): their outcome reaches the steps queued here only
// while the presenter lives, so no step ever runs on a presenter that is gone.
Job<void> WindowsBreakPresenter::guarded(Job<void> outside) {
  Job<void> out;
  outside.onDone([out, alive = std::weak_ptr<bool>(alive_)](const Job<void>& done) {
    // Once the presenter is gone the lock fails and out is never completed, so nothing chained to
    // it runs.
    if (alive.lock()) Job<void>::forwardInto(done, out);
  });
  return out;
}

Job<void> WindowsBreakPresenter::changeMode(WindowMode mode, bool activate) {
  return guarded(invokeJob([this, mode, activate] { return setMode_(mode, activate); }));
}

Job<void> WindowsBreakPresenter::waitFrame() {
  if (!frameWaiter_) return Job<void>::fromValue();
  // The recover drops a failed wait, so the mode change in present still follows; otherwise a
  // missed frame would count as a failure to show the surface.
  return guarded(invokeJob(frameWaiter_).recover([](std::exception_ptr) {}));
}

Job<void> WindowsBreakPresenter::present(SurfaceRef surface, WindowMode mode) {
  setSurface(std::move(surface));
  return waitFrame().then([this, mode] { return changeMode(mode, false); });
}

// The two branches work in opposite order. With the app wanted, the surface is cleared and a frame
// awaited before the window takes the app mode. Otherwise the surface is cleared only after hiding
// has succeeded, and a failure there is left to safeRestore.
Job<void> WindowsBreakPresenter::restoreIdle() {
  cancelNoticeTimer();
  if (appVisible_) {
    setSurface(noSurface());
    return waitFrame().then([this] { return changeMode(WindowMode::app, false); });
  }
  return changeMode(WindowMode::hidden, false).then([this] { setSurface(noSurface()); });
}

Job<void> WindowsBreakPresenter::safeRestore() {
  // Clearing the surface even when the window call fails matters for later steps: a break left in
  // surface_ would make showHeadsUp and showNotice drop their work.
  return invokeJob([this] { return restoreIdle(); }).recover([this](std::exception_ptr) { setSurface(noSurface()); });
}

void WindowsBreakPresenter::emitFeedback(const BreakFeedback& feedback) { emit this->feedback(feedback); }

void WindowsBreakPresenter::cancelNoticeTimer() { noticeTimer_.reset(); }

void WindowsBreakPresenter::startNoticeTimer(std::chrono::milliseconds after, SurfaceRef shown) {
  noticeTimer_ = timers_.every(after, [this, alive = std::weak_ptr<bool>(alive_), shown] {
    if (!alive.lock()) return;
    noticeTimer_.reset();  // one shot
    serial([this, shown]() -> Job<void> {
      // Between the timer firing and this step, another queued step may have put up a different
      // pill or a break. Only the surface this timer was started for is removed.
      if (*surface_ == *shown) return safeRestore();
      return Job<void>::fromValue();
    });
  });
}

// --- the queued steps ----------------------------------------------------------------------------

Job<void> WindowsBreakPresenter::showHeadsUp(BreakKind kind, Micros lead) {
  return serial([this, kind, lead]() -> Job<void> {
    // A heads-up that meets a break is dropped, not kept for later; a notice pill, by contrast, is
    // replaced.
    if (breakOf(surface_) != nullptr) return Job<void>::fromValue();
    cancelNoticeTimer();
    return present(makeSurface(PillSurface{kind, lead, std::nullopt, std::nullopt}), WindowMode::pill)
        .recover([this, kind](std::exception_ptr error) {
          emitFeedback(FeedbackPresentFailed{kind, "pill: " + ErrorReporter::describe(error)});
          return safeRestore();
        });
  });
}

Job<void> WindowsBreakPresenter::showBreak(const BreakRequest& request) {
  return serial([this, request]() -> Job<void> {
    // There is no test of surface_ here: a break replaces whatever is up, an earlier break
    // included.
    cancelNoticeTimer();
    return present(makeSurface(BreakSurface{request}), WindowMode::breakOverlay)
        .recover([this, kind = request.kind](std::exception_ptr error) {
          emitFeedback(FeedbackPresentFailed{kind, "overlay: " + ErrorReporter::describe(error)});
          return safeRestore();
        });
  });
}

Job<void> WindowsBreakPresenter::hideHeadsUp() {
  return serial([this]() -> Job<void> {
    if (isHeadsUpPill(surface_)) return safeRestore();
    return Job<void>::fromValue();
  });
}

Job<void> WindowsBreakPresenter::dismissStep() {
  return serial([this]() -> Job<void> {
    if (breakOf(surface_) != nullptr) return safeRestore();
    return Job<void>::fromValue();
  });
}

Job<void> WindowsBreakPresenter::dismissBreak() { return dismissStep(); }

void WindowsBreakPresenter::report(const BreakFeedback& feedback) {
  emitFeedback(feedback);
  if (!std::holds_alternative<FeedbackShown>(feedback)) dismissStep();
}

// The feedback goes out before the label step is queued, so steps that a directly connected
// listener queues while handling it come first. The second test of surface_ is for them: if one of
// them removed the pill or showed a break, the label is skipped.
void WindowsBreakPresenter::postponeFromPill(Micros duration) {
  if (!isHeadsUpPill(surface_)) return;
  const BreakKind kind = pillOf(surface_)->kind;
  SurfaceRef label = makeSurface(PillSurface{kind, Micros{0}, postponedLabel(duration), std::nullopt});
  emitFeedback(FeedbackSnoozed{kind, duration});
  serial([this, label] {
    if (!isHeadsUpPill(surface_)) return;
    cancelNoticeTimer();
    setSurface(label);  // the window stays a pill; only its content changes
    postponedPill_ = label;
    startNoticeTimer(kPostponedLabelTime, label);
  });
}

void WindowsBreakPresenter::noticeAction() {
  const PillSurface* pill = pillOf(surface_);
  if (pill == nullptr || !pill->isNotice()) return;
  // Copied before the emit, because a listener may cause the surface to be replaced and the pill
  // behind the pointer to go away.
  const NoticeKind notice = *pill->notice;
  emit noticeActions(NoticeAction{notice, NoticeActionId::postpone, pill->kind});
  cancelNotice(notice);
}

Job<void> WindowsBreakPresenter::showNotice(const PillSurface& pill) {
  SurfaceRef shown = makeSurface(pill);
  return serial([this, shown]() -> Job<void> {
    if (breakOf(surface_) != nullptr || isHeadsUpPill(surface_)) return Job<void>::fromValue();  // dropped
    cancelNoticeTimer();
    // The notice timer starts after the mode change has completed, so time spent in the queue or
    // waiting for a frame does not shorten the notice.
    return present(shown, WindowMode::pill)
        .then([this, shown] { startNoticeTimer(kNoticeTime, shown); })
        .recover([this](std::exception_ptr) { return safeRestore(); });
  });
}

Job<void> WindowsBreakPresenter::cancelNotice(std::optional<NoticeKind> kind) {
  return serial([this, kind]() -> Job<void> {
    const PillSurface* pill = pillOf(surface_);
    // The postponed label carries a message just as a notice does, so it is told apart by object
    // identity and left to its own timer.
    if (pill == nullptr || !pill->message || surface_ == postponedPill_) return Job<void>::fromValue();
    if (kind && pill->notice != kind) return Job<void>::fromValue();
    return safeRestore();
  });
}

Job<void> WindowsBreakPresenter::showApp() {
  // Set before the step is queued, so that a restore already waiting on the chain ends on the app
  // page.
  appVisible_ = true;
  return serial([this]() -> Job<void> {
    // With a pill or a break up, only the flag changes; restoreIdle reads it when that surface is
    // removed.
    if (!isNoSurface(surface_)) return Job<void>::fromValue();
    return changeMode(WindowMode::app, true);
  });
}

Job<void> WindowsBreakPresenter::hideApp() {
  appVisible_ = false;
  return serial([this]() -> Job<void> {
    if (!isNoSurface(surface_)) return Job<void>::fromValue();
    return changeMode(WindowMode::hidden, false);
  });
}

}  // namespace pelu
