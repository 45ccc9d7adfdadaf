#pragma once
// The change notifier behind the first-run pages: walks the platform's onboarding steps,
// records the disclaimer acceptance and the end of onboarding, and reads and changes the
// platform settings the pages offer. Finishing starts the scheduler through onFinished.

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/job.h"
#include "core/scheduler/enums.h"
#include "core/time/local_time.h"
#include "core/util/enum_names.h"
#include "data/prefs_store.h"
#include "platform/interfaces/autostart_service.h"
#include "platform/interfaces/notification_service.h"
#include "platform/interfaces/permission_service.h"
#include "platform/interfaces/permission_snapshot.h"

namespace pelu {

enum class OnboardingStep {
  disclaimer,
  howItWorks,
  squeeze,
  autostart,
  notifications,
  overlay,
  usageAccess,
  battery,
  oemNote,
  iosShortcuts
};
PELU_ENUM_INFO(OnboardingStep, {OnboardingStep::disclaimer, "disclaimer"}, {OnboardingStep::howItWorks, "howItWorks"},
               {OnboardingStep::squeeze, "squeeze"}, {OnboardingStep::autostart, "autostart"},
               {OnboardingStep::notifications, "notifications"}, {OnboardingStep::overlay, "overlay"},
               {OnboardingStep::usageAccess, "usageAccess"}, {OnboardingStep::battery, "battery"},
               {OnboardingStep::oemNote, "oemNote"}, {OnboardingStep::iosShortcuts, "iosShortcuts"})
// "OnboardingStep.disclaimer".
inline std::string toString(OnboardingStep step) { return enumText(step); }

// The pages of a platform, in order.
std::vector<OnboardingStep> onboardingStepsFor(PlatformKind kind);

class OnboardingController : public QObject {
  Q_OBJECT

 public:
  using WallClock = std::function<WallTime()>;

  OnboardingController(PrefsStore prefs, PlatformKind kind, std::shared_ptr<PermissionService> permissions,
                       std::shared_ptr<NotificationService> notifications, std::shared_ptr<AutostartService> autostart,
                       bool onboarded, std::optional<WallTime> disclaimerAcceptedAt, WallClock clock = {},
                       QObject* parent = nullptr);

  // Reads whether onboarding is done, then the acceptance time, and builds the controller.
  // `clock` stamps the acceptance (the system wall clock when empty).
  static Job<std::shared_ptr<OnboardingController>> load(PrefsStore prefs, std::shared_ptr<AutostartService> autostart,
                                                         std::shared_ptr<NotificationService> notifications,
                                                         std::shared_ptr<PermissionService> permissions,
                                                         PlatformKind kind, WallClock clock = {});

  // False only on the disclaimer page before the disclaimer is accepted.
  bool canAdvance() const;
  // One step on (when allowed and not on the last step) / one step back (not on the first).
  void next();
  void back();
  // next() only while the current step is still `fromIndex`: a second press of a page's
  // button that arrives after the first has moved on does not skip a page. Answers whether
  // it moved.
  bool nextFrom(int fromIndex);

  // Stamps and stores the acceptance time.
  Job<void> acceptDisclaimer();
  // The disclaimer page's button: accepts, then moves on once the acceptance is stored. Only
  // acts on the disclaimer page; a press while one is under way answers that one's job.
  Job<void> acceptAndContinue();
  // Marks onboarding done and starts the scheduler (onFinished); false without an acceptance.
  // A call while one is under way answers that call's job, so the scheduler starts once.
  Job<bool> finish();
  Job<void> refreshPermissions();
  Job<void> openPermission(PermissionKind kind);
  Job<bool> requestNotifications();
  Job<void> setAutostart(bool on);

  const std::vector<OnboardingStep>& steps() const { return steps_; }
  int index() const { return index_; }
  OnboardingStep currentStep() const { return steps_[static_cast<std::size_t>(index_)]; }
  PlatformKind kind() const { return kind_; }
  bool onboarded() const { return onboarded_; }
  const std::optional<WallTime>& disclaimerAcceptedAt() const { return disclaimerAcceptedAt_; }
  const PermissionSnapshot& permissions() const { return permissions_; }
  const std::optional<bool>& notificationsGranted() const { return notificationsGranted_; }
  bool autostartEnabled() const { return autostartEnabled_; }

  // Set by start-up to the scheduler's start.
  std::function<Job<void>()> onFinished;

 signals:
  void changed();

 private:
  PrefsStore prefs_;
  PlatformKind kind_;
  std::shared_ptr<PermissionService> permissionService_;
  std::shared_ptr<NotificationService> notifications_;
  std::shared_ptr<AutostartService> autostart_;
  std::vector<OnboardingStep> steps_;
  WallClock clock_;
  bool onboarded_;
  std::optional<WallTime> disclaimerAcceptedAt_;
  int index_ = 0;
  PermissionSnapshot permissions_;
  std::optional<bool> notificationsGranted_;
  bool autostartEnabled_ = false;
  std::optional<Job<void>> accepting_;
  std::optional<Job<bool>> finishing_;
};

}  // namespace pelu
