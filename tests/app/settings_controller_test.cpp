/*
 * Checks how settings are loaded, validated, saved and passed on to whoever applies them.
 * SettingsRig loads a controller from an in-memory store, counts its change signals and records
 * each configuration given to onChanged. An edit goes through update or change, and an accepted
 * one is written to the store and handed on before the returned job completes. Autostart is kept
 * apart from the configuration: it is asked of its service and may have no answer.
 */
#include "app/settings_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/desktop_harness.h"
#include "testing/fakes/fake_autostart_service.h"

namespace pelu {
namespace {

using namespace pelu::testing;
using namespace std::chrono_literals;

// Records the effects of a settings change in three places: writes in kv, hand-overs in applied
// and signals in notified. Comparing them shows how far a change got.
struct SettingsRig {
  explicit SettingsRig(bool withAutostart = true) {
    // Dropped before load(), so the controller is given a null service from the start.
    if (!withAutostart) autostart.reset();
    Job<std::shared_ptr<SettingsController>> loaded =
        SettingsController::load(PrefsStore(kv, PlatformKind::windows), autostart);
    finish(loaded);
    controller = loaded.value();
    QObject::connect(controller.get(), &SettingsController::changed, [this] { ++notified; });
    // Attached after loading and completed at once, so an update() finishes without waiting. The
    // test for overlapping changes replaces this handler.
    controller->onChanged = [this](const ScheduleConfig& c) {
      applied.push_back(c);
      return Job<void>::fromValue();
    };
  }
  // Counts writes from the store's call log, not from its contents, so a second write of the same
  // value would still be noticed. Matching at position 0 leaves out reads and writes of other
  // keys.
  int configWrites() const {
    int n = 0;
    for (const std::string& call : kv->calls())
      if (call.rfind("set pp.config.v1=", 0) == 0) ++n;
    return n;
  }
  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  std::shared_ptr<FakeAutostartService> autostart = std::make_shared<FakeAutostartService>();
  std::shared_ptr<SettingsController> controller;
  std::vector<ScheduleConfig> applied;
  int notified = 0;
};

TEST(SettingsControllerTest, LoadReadsStoredValues) {
  auto kv = std::make_shared<MemoryKeyValueStore>();
  ScheduleConfig stored = ScheduleConfig::forPlatform(PlatformKind::windows);
  stored.microEvery = 15min;
  // The values must be in the store before load(), which is where they are read. The configuration
  // is one JSON text under a single key, while theme and haptics have keys of their own.
  kv->values()["pp.config.v1"] = stored.toJson().dump();
  kv->values()["pp.ui.theme"] = "dark";
  kv->values()["pp.ui.haptics"] = "false";
  auto autostart = std::make_shared<FakeAutostartService>();
  autostart->setEnabledDirectly(true);
  auto loaded = SettingsController::load(PrefsStore(kv, PlatformKind::windows), autostart);
  finish(loaded);
  const auto& c = *loaded.value();
  EXPECT_EQ(c.config(), stored);
  EXPECT_EQ(c.theme(), ThemePreference::dark);
  EXPECT_FALSE(c.haptics());
  EXPECT_EQ(c.autostartEnabled(), std::optional<bool>(true));
  EXPECT_TRUE(c.errors().empty());

  auto bare =
      SettingsController::load(PrefsStore(std::make_shared<MemoryKeyValueStore>(), PlatformKind::windows), nullptr);
  finish(bare);
  // Three answers are possible: true, false, and empty when there is no service to ask.
  EXPECT_EQ(bare.value()->autostartEnabled(), std::nullopt) << "no service, no answer";
}

TEST(SettingsControllerTest, UpdateChecksSavesAndHandsOn) {
  SettingsRig rig;
  SettingsController& s = *rig.controller;
  // Signals are compared with this starting count, so the checks do not depend on what went
  // before.
  const int start = rig.notified;

  // Equal to the configuration in force: accepted, nothing saved, applied or notified.
  Job<bool> same = s.update(s.config());
  finish(same);
  EXPECT_TRUE(same.value());
  EXPECT_EQ(rig.configWrites(), 0);
  EXPECT_TRUE(rig.applied.empty());
  EXPECT_EQ(rig.notified, start);

  // Rejected: errors listed and notified, nothing saved.
  ScheduleConfig bad = s.config();
  // One minute below the lower limit of 10, so the error names the allowed range.
  bad.microEvery = 9min;
  Job<bool> rejected = s.update(bad);
  finish(rejected);
  EXPECT_FALSE(rejected.value());
  EXPECT_EQ(s.errors(), std::vector<std::string>{"Micro break interval must be 10–60 min."});
  EXPECT_EQ(rig.notified, start + 1);
  // The rejected value must not become the configuration in force either; the next edit starts
  // from the last accepted one.
  EXPECT_NE(s.config(), bad);

  // A valid, changed one: errors cleared, saved, handed on, then notified.
  ScheduleConfig good = s.config();
  good.microEvery = 25min;
  Job<bool> accepted = s.update(good);
  finish(accepted);
  EXPECT_TRUE(accepted.value());
  EXPECT_TRUE(s.errors().empty());
  EXPECT_EQ(s.config(), good);
  EXPECT_EQ(rig.configWrites(), 1);
  ASSERT_EQ(rig.applied.size(), 1u);
  EXPECT_EQ(rig.applied[0], good);
  // Two signals since the start: one for the rejection, one for the accepted change. The unchanged
  // update added none.
  EXPECT_EQ(rig.notified, start + 2);
}

// Mend: a fast second change while the first is still being handed on keeps both edits and
// applies them in order.
TEST(SettingsControllerTest, FastSecondChangeKeepsTheFirstEdit) {
  SettingsRig rig;
  SettingsController& s = *rig.controller;
  // Holds the job of each hand-over open, so the test decides when the first change counts as
  // applied.
  std::vector<Job<void>> pending;
  s.onChanged = [&](const ScheduleConfig& c) {
    rig.applied.push_back(c);
    Job<void> j;
    pending.push_back(j);
    return j;
  };
  // change() takes only the fields to alter and merges them into the current configuration.
  // Neither job is waited for, so the second call is made while the first is still being applied.
  Job<bool> first = s.change({.microEvery = 25min});
  Job<bool> second = s.change({.friction = Friction::strict});
  // Both edits are visible at once, before either has been applied. The second is therefore merged
  // on top of the first and does not start from the older configuration.
  EXPECT_EQ(s.config().microEvery, 25min);
  EXPECT_EQ(s.config().friction, Friction::strict);
  // ASSERT, because pending is indexed next and would be out of range if the sizes were wrong.
  ASSERT_EQ(rig.applied.size(), 1u) << "the second waits for the first";
  // Completing the first job hands on the second change directly, with no event loop run in
  // between.
  pending[0].complete();
  ASSERT_EQ(rig.applied.size(), 2u);
  pending[1].complete();
  finish(first);
  finish(second);
  EXPECT_TRUE(first.value() && second.value());
  EXPECT_EQ(rig.applied[0].microEvery, 25min);
  EXPECT_EQ(rig.applied[1].microEvery, 25min) << "the first edit survives";
  EXPECT_EQ(rig.applied[1].friction, Friction::strict);
  // Read back through a new PrefsStore on the same data, so the check covers what was really saved
  // and not the controller's memory.
  const ScheduleConfig saved = PrefsStore(rig.kv, PlatformKind::windows).loadConfig().value();
  EXPECT_EQ(saved, s.config());
}

TEST(SettingsControllerTest, ThemeHapticsAndAutostart) {
  SettingsRig rig;
  SettingsController& s = *rig.controller;
  finish(s.setTheme(ThemePreference::system));
  finish(s.setHaptics(false));
  EXPECT_EQ(rig.kv->values()["pp.ui.theme"], "system");
  EXPECT_EQ(rig.kv->values()["pp.ui.haptics"], "false");
  EXPECT_EQ(s.theme(), ThemePreference::system);

  finish(s.setAutostart(true));
  EXPECT_EQ(s.autostartEnabled(), std::optional<bool>(true));

  // A failing query reads as off and still notifies; a failing switch goes to the caller.
  const int before = rig.notified;
  // Autostart was just switched on, so reading false afterwards can only come from the failed
  // query.
  rig.autostart->script().failNext("isEnabled", "registry");
  finish(s.refreshAutostart());
  EXPECT_EQ(s.autostartEnabled(), std::optional<bool>(false));
  EXPECT_EQ(rig.notified, before + 1);
  rig.autostart->script().failNext("setEnabled", "denied");
  Job<void> failed = s.setAutostart(true);
  finish(failed);
  EXPECT_TRUE(failed.isFailed());

  // Without a service, switching and refreshing still complete, but they signal nothing and the
  // answer stays empty.
  SettingsRig none(false);
  const int quiet = none.notified;
  finish(none.controller->setAutostart(true));
  finish(none.controller->refreshAutostart());
  EXPECT_EQ(none.notified, quiet);
  EXPECT_EQ(none.controller->autostartEnabled(), std::nullopt);
}

}  // namespace
}  // namespace pelu
