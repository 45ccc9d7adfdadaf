/*
 * Leads through a list of first-run steps chosen by platform and stores when the disclaimer was
 * accepted and that onboarding is done. load reads both values before it builds the controller.
 * The disclaimer gates the way forward and the finish, while the remaining steps can be passed
 * freely. Asking for notifications and switching autostart both end in refreshPermissions, which
 * reads the states back and emits one change. Accepting and finishing keep their running job, so a
 * repeated call joins it instead of starting another.
 */
#include "app/onboarding_controller.h"

#include <QPointer>

#include <utility>

#include "base/now_source.h"

namespace pelu {

std::vector<OnboardingStep> onboardingStepsFor(PlatformKind kind) {
  // The order here is the order shown. The disclaimer stands first so that its gate in canAdvance
  // comes before everything else. With the additions below, Windows has 4 steps, Android 8, iOS 5
  // and the others these 3.
  std::vector<OnboardingStep> steps{OnboardingStep::disclaimer, OnboardingStep::howItWorks, OnboardingStep::squeeze};
  switch (kind) {
    case PlatformKind::windows:
      steps.push_back(OnboardingStep::autostart);
      break;
    case PlatformKind::android:
      steps.insert(steps.end(), {OnboardingStep::notifications, OnboardingStep::overlay, OnboardingStep::usageAccess,
                                 OnboardingStep::battery, OnboardingStep::oemNote});
      break;
    case PlatformKind::ios:
      steps.insert(steps.end(), {OnboardingStep::notifications, OnboardingStep::iosShortcuts});
      break;
    case PlatformKind::macos:
    case PlatformKind::other:
      break;
  }
  return steps;
}

// The steps are fixed here for the controller's lifetime. An empty clock is replaced by the system
// clock, so acceptDisclaimer can call it without a test.
OnboardingController::OnboardingController(PrefsStore prefs, PlatformKind kind,
                                           std::shared_ptr<PermissionService> permissions,
                                           std::shared_ptr<NotificationService> notifications,
                                           std::shared_ptr<AutostartService> autostart, bool onboarded,
                                           std::optional<WallTime> disclaimerAcceptedAt, WallClock clock,
                                           QObject* parent)
    : QObject(parent),
      prefs_(std::move(prefs)),
      kind_(kind),
      permissionService_(std::move(permissions)),
      notifications_(std::move(notifications)),
      autostart_(std::move(autostart)),
      steps_(onboardingStepsFor(kind)),
      clock_(clock ? std::move(clock) : WallClock(&NowSource::systemWallClock)),
      onboarded_(onboarded),
      disclaimerAcceptedAt_(disclaimerAcceptedAt) {}

Job<std::shared_ptr<OnboardingController>> OnboardingController::load(
    PrefsStore prefs, std::shared_ptr<AutostartService> autostart, std::shared_ptr<NotificationService> notifications,
    std::shared_ptr<PermissionService> permissions, PlatformKind kind, WallClock clock) {
  // The lambdas capture by value, because the reads may finish after load has returned and its
  // parameters are gone.
  return prefs.isOnboarded().then([=](const bool& onboarded) {
    return prefs.disclaimerAcceptedAt().then([=](const std::optional<WallTime>& acceptedAt) {
      return std::make_shared<OnboardingController>(prefs, kind, permissions, notifications, autostart, onboarded,
                                                    acceptedAt, clock);
    });
  });
}

bool OnboardingController::canAdvance() const {
  return !(currentStep() == OnboardingStep::disclaimer && !disclaimerAcceptedAt_);
}

void OnboardingController::next() {
  if (!canAdvance()) return;
  // On the last step this does nothing: with 4 steps, index 3 stays. Completing the sequence is
  // left to finish.
  if (index_ + 1 >= static_cast<int>(steps_.size())) return;
  ++index_;
  emit changed();
}

void OnboardingController::back() {
  if (index_ == 0) return;
  --index_;
  emit changed();
}

// Moves only if the user is still on the step the caller started from. If the index went from 0 to
// 1 in the meantime, nextFrom(0) answers false and no step is skipped. It also answers false when
// next refuses to move.
bool OnboardingController::nextFrom(int fromIndex) {
  if (index_ != fromIndex) return false;
  next();
  return index_ != fromIndex;
}

Job<void> OnboardingController::acceptDisclaimer() {
  // Set before the write, so canAdvance allows the next step at once; the change signal waits
  // until the write has succeeded.
  disclaimerAcceptedAt_ = clock_();
  QPointer<OnboardingController> self(this);
  return invokeJob([&] { return prefs_.setDisclaimerAcceptedAt(disclaimerAcceptedAt_); }).then([self] {
    if (self) emit self->changed();
  });
}

Job<void> OnboardingController::acceptAndContinue() {
  // Comes before the step test, so a second tap gets the running job even if the user has already
  // moved on.
  if (accepting_ && !accepting_->isDone()) return *accepting_;
  if (currentStep() != OnboardingStep::disclaimer) return Job<void>::fromValue();
  // Remembered before the write, which takes time in which the user may move on.
  const int from = index_;
  QPointer<OnboardingController> self(this);
  Job<void> job = acceptDisclaimer().then([self, from] {
    if (self) self->nextFrom(from);
  });
  accepting_ = job;
  return job;
}

Job<bool> OnboardingController::finish() {
  if (finishing_ && !finishing_->isDone()) return *finishing_;
  // Without an accepted disclaimer nothing is stored and onFinished is not called.
  if (!disclaimerAcceptedAt_) return Job<bool>::fromValue(false);
  onboarded_ = true;
  QPointer<OnboardingController> self(this);
  // True is answered only after the flag is stored, the change is emitted and the job of
  // onFinished, if it is set, has succeeded.
  Job<bool> job = invokeJob([&] { return prefs_.setOnboarded(); })
                      .then(self.data(),
                            [self]() -> Job<void> {
                              emit self->changed();
                              if (!self->onFinished) return Job<void>::fromValue();
                              return invokeJob([&] { return self->onFinished(); });
                            })
                      .then([] { return true; });
  finishing_ = job;
  return job;
}

Job<void> OnboardingController::refreshPermissions() {
  QPointer<OnboardingController> self(this);
  // Starts as a finished job, so without a permission service the chain goes straight on to
  // autostart.
  Job<void> permissionsRead = Job<void>::fromValue();
  if (permissionService_) {
    // The failure is absorbed before the notification step, which therefore runs either way. Only
    // Android takes the notification state from the snapshot; elsewhere it stays what
    // requestNotifications last set.
    permissionsRead = invokeJob([&] { return permissionService_->snapshot(); })
                          .then([self](const PermissionSnapshot& snapshot) {
                            if (self) self->permissions_ = snapshot;
                          })
                          .recover([](std::exception_ptr) {})  // the previous states stay
                          .then([self] {
                            if (self && self->kind_ == PlatformKind::android)
                              self->notificationsGranted_ = self->permissions_.notifications;
                          });
  }
  return permissionsRead
      .then(self.data(),
            [self]() {
              // A missing service answers false only to keep the chain going, and the last step
              // does not store it. A query that fails does store false, so autostart then shows as
              // off.
              if (!self->autostart_) return Job<bool>::fromValue(false);
              return invokeJob([&] { return self->autostart_->isEnabled(); }).recover([](std::exception_ptr) {
                return false;
              });
            })
      .then([self](const bool& enabled) {
        if (!self) return;
        if (self->autostart_) self->autostartEnabled_ = enabled;
        emit self->changed();
      });
}

// Does not read the states again; they change with the next refreshPermissions.
Job<void> OnboardingController::openPermission(PermissionKind kind) {
  if (!permissionService_) return Job<void>::fromValue();
  return invokeJob([&] { return permissionService_->open(kind); });
}

Job<bool> OnboardingController::requestNotifications() {
  QPointer<OnboardingController> self(this);
  // A request that fails counts as a refusal.
  return invokeJob([&] { return notifications_->requestPermission(); })
      .recover([](std::exception_ptr) { return false; })
      .then(self.data(), [self](const bool& granted) {
        // The refresh that follows may overwrite this on Android with the snapshot's state, but
        // the caller still gets the answer of the request itself.
        self->notificationsGranted_ = granted;
        emit self->changed();
        return self->refreshPermissions().then([granted] { return granted; });
      });
}

Job<void> OnboardingController::setAutostart(bool on) {
  if (!autostart_) return Job<void>::fromValue();
  QPointer<OnboardingController> self(this);
  // Reads the state back instead of assuming the wish came true: if the service still reports off
  // after being switched on, off is what is kept.
  return invokeJob([&] { return autostart_->setEnabled(on); }).then(self.data(), [self]() -> Job<void> {
    return self->refreshPermissions();
  });
}

}  // namespace pelu
