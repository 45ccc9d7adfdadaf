/*
 * Drives the onboarding controller from the list of steps for a platform to the call that hands
 * over to onFinished. OnboardingRig loads a controller over an in-memory store and fake services,
 * and the tests then press its buttons through next, back, nextFrom and finish. Accepting the
 * disclaimer comes first: until then neither advancing nor finishing has an effect. The free
 * finish(job) settles a job before its value is read, and is a different thing from the
 * controller's own finish(), which returns such a job.
 */
#include "app/onboarding_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/desktop_harness.h"
#include "testing/fakes/fake_autostart_service.h"
#include "testing/fakes/fake_permission_service.h"

namespace pelu {
namespace {

using namespace pelu::testing;
using S = OnboardingStep;

TEST(OnboardingControllerTest, StepsPerPlatform) {
  // The steps shared by the platforms checked here, in the order they are shown. Platform extras
  // come after them, so the disclaimer stays at index 0, which the gating tests rely on.
  const std::vector<S> common{S::disclaimer, S::howItWorks, S::squeeze};
  // Copies the common list before appending, so one expectation cannot leak its extra steps into
  // the next.
  auto with = [&](std::vector<S> more) {
    std::vector<S> all = common;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  EXPECT_EQ(onboardingStepsFor(PlatformKind::windows), with({S::autostart}));
  EXPECT_EQ(onboardingStepsFor(PlatformKind::android),
            with({S::notifications, S::overlay, S::usageAccess, S::battery, S::oemNote}));
  EXPECT_EQ(onboardingStepsFor(PlatformKind::ios), with({S::notifications, S::iosShortcuts}));
  EXPECT_EQ(onboardingStepsFor(PlatformKind::macos), common);
  EXPECT_EQ(onboardingStepsFor(PlatformKind::other), common);
  EXPECT_EQ(toString(S::iosShortcuts), "OnboardingStep.iosShortcuts");
}

// A loaded controller with its collaborators kept at hand. The default member initialisers run
// before the constructor body, so the store and the fakes already exist when load() receives them.
struct OnboardingRig {
  explicit OnboardingRig(PlatformKind kind = PlatformKind::windows, bool withPermissions = false) {
    // Without this the pointer stays null and the controller runs with no permission service,
    // which is the Windows setup in these tests.
    if (withPermissions) permissions = std::make_shared<FakePermissionService>();
    // The clock lambda reads wall through this at call time, so a rig must stay where it was
    // built; copying or moving it would leave the lambda pointing at the old object.
    auto loaded = OnboardingController::load(PrefsStore(kv, kind), autostart, notifications, permissions, kind,
                                             [this] { return wall; });
    finish(loaded);
    controller = loaded.value();
    // Connected after loading, so notified counts changes made by the test and nothing emitted
    // during load().
    QObject::connect(controller.get(), &OnboardingController::changed, [this] { ++notified; });
    controller->onFinished = [this] {
      ++starts;
      return Job<void>::fromValue();
    };
  }
  WallTime wall = fromEpochMillis(1'700'000'000'000);
  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  std::shared_ptr<FakeAutostartService> autostart = std::make_shared<FakeAutostartService>();
  std::shared_ptr<FakeNotificationService> notifications = std::make_shared<FakeNotificationService>();
  std::shared_ptr<FakePermissionService> permissions;
  std::shared_ptr<OnboardingController> controller;
  int notified = 0;
  int starts = 0;
};

TEST(OnboardingControllerTest, DisclaimerGatesAdvanceAndFinish) {
  OnboardingRig rig;
  OnboardingController& o = *rig.controller;
  EXPECT_FALSE(o.canAdvance());
  // With the disclaimer open this is a silent no-op: the index stays 0 and, as checked below, no
  // change is signalled.
  o.next();
  EXPECT_EQ(o.index(), 0);
  Job<bool> early = o.finish();
  finish(early);
  // A refused finish is reported as the value false on a completed job; onFinished is not called,
  // so starts stays 0.
  EXPECT_FALSE(early.value());
  EXPECT_FALSE(o.onboarded());
  EXPECT_EQ(rig.starts, 0);
  o.back();
  EXPECT_EQ(rig.notified, 0) << "back on the first step notifies nobody";

  finish(o.acceptDisclaimer());
  EXPECT_EQ(o.disclaimerAcceptedAt(), rig.wall);
  // The acceptance time is stored as decimal epoch milliseconds, the same 1,700,000,000,000 that
  // the rig's clock is set to.
  EXPECT_EQ(rig.kv->values()["pp.disclaimerAcceptedAt"], "1700000000000");
  EXPECT_TRUE(o.canAdvance());
  // Windows has four steps, indexes 0 to 3, so three of the five calls move and the last two must
  // be absorbed.
  for (int i = 0; i < 5; ++i) o.next();
  EXPECT_EQ(o.index(), 3) << "stops on the last step";
  const int atEnd = rig.notified;
  o.next();
  EXPECT_EQ(rig.notified, atEnd);
  Job<bool> done = o.finish();
  finish(done);
  EXPECT_TRUE(done.value());
  EXPECT_TRUE(o.onboarded());
  EXPECT_EQ(rig.kv->values()["pp.onboarded"], "true");
  EXPECT_EQ(rig.starts, 1);
}

TEST(OnboardingControllerTest, StoredAcceptanceFromAnEarlierRun) {
  OnboardingRig first;
  finish(first.controller->acceptDisclaimer());
  // Reuses the first rig's store, so the acceptance has to come from the saved key. Both the
  // autostart and the permission service are null here, and finishing must still work.
  auto loaded = OnboardingController::load(PrefsStore(first.kv, PlatformKind::windows), nullptr, first.notifications,
                                           nullptr, PlatformKind::windows);
  finish(loaded);
  auto& o = *loaded.value();
  EXPECT_TRUE(o.canAdvance());
  EXPECT_FALSE(o.onboarded());
  Job<bool> done = o.finish();
  finish(done);
  EXPECT_TRUE(done.value());
}

// Mend: double presses neither skip a page nor start the scheduler twice.
TEST(OnboardingControllerTest, DoublePressesDoNotSkipOrStartTwice) {
  OnboardingRig rig;
  OnboardingController& o = *rig.controller;
  finish(o.acceptAndContinue());
  finish(o.acceptAndContinue());  // the second press lands on the next page
  EXPECT_EQ(o.index(), 1);
  EXPECT_EQ(o.currentStep(), S::howItWorks);

  // The caller passes the index of the page its button belongs to. The first call moves 1 to 2;
  // the second still says 1, no longer matches the current index and is refused.
  EXPECT_TRUE(o.nextFrom(1));
  EXPECT_FALSE(o.nextFrom(1)) << "the second press of the same page's button";
  EXPECT_EQ(o.index(), 2);

  // Copies of a Job share one state, so completing the held copy later settles the job the
  // controller was given. That keeps finish() in flight for the second press.
  std::vector<Job<void>> held;
  o.onFinished = [&] {
    ++rig.starts;
    Job<void> j;
    held.push_back(j);
    return j;
  };
  Job<bool> a = o.finish();
  Job<bool> b = o.finish();
  // A second finish() during the first returns the same job, so both callers get one result and
  // onFinished runs once.
  EXPECT_TRUE(a.sameAs(b));
  ASSERT_EQ(held.size(), 1u);
  held[0].complete();
  finish(a);
  EXPECT_TRUE(a.value());
  EXPECT_EQ(rig.starts, 1);
}

TEST(OnboardingControllerTest, PermissionsAutostartAndNotices) {
  OnboardingRig windows;
  OnboardingController& w = *windows.controller;
  windows.autostart->setEnabledDirectly(true);
  const int before = windows.notified;
  // One refresh covers permissions and autostart together and signals a single change.
  finish(w.refreshPermissions());
  EXPECT_EQ(w.permissions(), PermissionSnapshot{}) << "all four stay granted without a service";
  EXPECT_TRUE(w.autostartEnabled());
  EXPECT_EQ(windows.notified, before + 1);
  Job<bool> granted = w.requestNotifications();
  finish(granted);
  EXPECT_TRUE(granted.value());
  EXPECT_EQ(w.notificationsGranted(), std::optional<bool>(true));
  finish(w.setAutostart(false));
  EXPECT_FALSE(w.autostartEnabled());
  windows.autostart->script().failNext("isEnabled", "registry");
  finish(w.refreshPermissions());
  EXPECT_FALSE(w.autostartEnabled());
  // A request that fails is turned into the answer false, so the caller sees a completed job and
  // not an error.
  windows.notifications->script().failNext("requestPermission", "denied");
  Job<bool> refused = w.requestNotifications();
  finish(refused);
  EXPECT_FALSE(refused.value());
  EXPECT_EQ(w.notificationsGranted(), std::optional<bool>(false));

  OnboardingRig android(PlatformKind::android, true);
  OnboardingController& a = *android.controller;
  PermissionSnapshot snap;
  snap.notifications = false;
  snap.overlay = false;
  android.permissions->setSnapshot(snap);
  finish(a.refreshPermissions());
  EXPECT_EQ(a.permissions(), snap);
  EXPECT_EQ(a.notificationsGranted(), std::optional<bool>(false));
  android.permissions->script().failNext("snapshot", "host gone");
  // Set to differ from snap, so that a read which wrongly got through would show up in the next
  // check.
  android.permissions->setSnapshot(PermissionSnapshot{});
  finish(a.refreshPermissions());
  EXPECT_EQ(a.permissions(), snap) << "a failed read keeps the previous states";
  android.permissions->setSnapshot(snap);
  Job<bool> asked = a.requestNotifications();
  finish(asked);
  // The job carries the answer to the request itself (true), while notificationsGranted() ends up
  // with the snapshot read afterwards, where notifications is false.
  EXPECT_TRUE(asked.value());
  EXPECT_EQ(a.notificationsGranted(), std::optional<bool>(false)) << "replaced by the snapshot's value";
  finish(a.openPermission(PermissionKind::overlay));
  EXPECT_EQ(android.permissions->script().callsTo("open"), std::vector<std::string>{"open(PermissionKind.overlay)"});
}

}  // namespace
}  // namespace pelu
