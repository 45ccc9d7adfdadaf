#pragma once
// The iOS kind of the scheduler controller. iOS runs the app only while it is in front, so this
// controller does not tick. A break reaches it either from a tracked app's Shortcuts automation
// (a pending action picked up when the app comes to the foreground) or from "take a break now";
// it prepares the break and shows it through the in-app presenter. When the break ends it
// records the outcome in the preferences, the usage accumulator and the history and, for a
// break a tracked app started, reopens that app or shows the hint "Swipe back to continue.".
//
// The resume step, takeBreakNow and the finishing of a break run one after another on the
// controller's serial queue; start, applyConfig, pauseUntil and resume are not queued.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/effect_runner.h"
#include "app/scheduler_controller.h"
#include "base/serial_queue.h"
#include "core/scheduler/ios_accum.h"
#include "platform/interfaces/in_app_presenter.h"

namespace pelu {

// Opens a link outside the app; answers whether it was opened.
using ExternalLauncher = std::function<Job<bool>(const std::string& uri)>;

class IosSchedulerController : public SchedulerController {
  Q_OBJECT
 public:
  static constexpr const char* kReturnHint = "Swipe back to continue.";

  IosSchedulerController(ScheduleConfig config, ExternalLauncher launchExternal, PickerState picker, PrefsStore prefs,
                         std::shared_ptr<InAppPresenter> presenter, PlatformServices services,
                         NowSource clock = NowSource(), QObject* parent = nullptr);
  ~IosSchedulerController() override;

  // inBreak while the presenter shows a break; paused while a pause is in force; else counting.
  Phase phase() const override;
  Job<void> start() override;
  // Queues the resume step; answers its job.
  Job<void> onAppResumed() override;
  // Queues a micro break of the configured length ("takeNow") unless a break is shown.
  Job<void> takeBreakNow(BreakKind kind = BreakKind::micro) override;
  Job<void> applyConfig(const ScheduleConfig& config) override;
  Job<void> pauseUntil(WallTime until) override;
  Job<void> resume() override;
  void dispose() override;
  // The phase and the pause end (iOS knows no time to the next break).
  TrayStatus trayStatus() const override { return TrayStatus{phase(), std::nullopt, pausedUntil_}; }

  // The hint the home screen shows after a break; none when hidden.
  const std::optional<std::string>& returnHint() const { return returnHint_; }
  // The home screen's dismiss action.
  void clearReturnHint();

  const std::shared_ptr<InAppPresenter>& presenter() const { return presenter_; }
  const IosAccum& accum() const { return accum_; }
  const std::optional<WallTime>& pausedUntil() const { return pausedUntil_; }
  // Nothing running or waiting on the serial queue.
  bool queueIdle() const { return serial_->isIdle(); }

 signals:
  void returnHintChanged();

 private:
  Job<void> resumeStep();
  void onFeedback(const BreakFeedback& feedback);
  Job<void> finish(const BreakFeedback& feedback);
  Job<void> reopenTrackedApp(const std::string& source);
  void setReturnHint(std::optional<std::string> hint);

  std::shared_ptr<InAppPresenter> presenter_;
  ExternalLauncher launchExternal_;
  std::optional<QMetaObject::Connection> feedbackSubscription_;
  std::optional<WallTime> pausedUntil_;
  IosAccum accum_;
  std::optional<std::string> returnHint_;
  // Prepares and shows the breaks through the in-app presenter.
  EffectRunner runner_;
  std::unique_ptr<SerialQueue> serial_;
};

}  // namespace pelu
