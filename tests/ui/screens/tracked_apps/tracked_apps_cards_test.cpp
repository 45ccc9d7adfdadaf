/*
 * Tests the cards where the user chooses which apps count, one for Android and one for iOS. The
 * fixture starts the app controllers on in-memory stores and fake platform services, then shows
 * the card for the requested platform. Taps on rows either save a new configuration through the
 * settings controller or hand a page to a push callback, which only records it. Saving and
 * rebuilding the card take time, so the tests settle before they read the configuration or look
 * widgets up again.
 */
#include "ui/screens/tracked_apps/tracked_apps_cards.h"

#include <QApplication>

#include "app/onboarding_controller.h"
#include "app/settings_controller.h"
#include "data/memory_history_store.h"
#include "data/memory_key_value_store.h"
#include "platform/inapp/in_app_break_presenter.h"
#include "testing/fakes/fake_ios_bridge.h"
#include "testing/fakes/fake_monitor_bridge.h"
#include "testing/fakes/fake_notification_service.h"
#include "testing/fakes/fake_permission_service.h"
#include "testing/job_wait.h"
#include "ui/screens/app_picker/app_picker_screen.h"
#include "ui/screens/ios_guide/ios_shortcut_guide_screen.h"
#include "ui/screens/phone_common/phone_page.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_list_row.h"
#include "ui/widgets/widget_fixture.h"

namespace pelu {
namespace {

using Ids = std::vector<std::string>;

// A test calls start() once, adjusts the configuration with configure(), and then finds rows by
// object name. The stores and the monitor bridge are members so that a test can still reach them
// after the controllers have been created.
class TrackedAppsCardsTest : public testing::WidgetFixture {
 protected:
  // The order matters: the permission snapshot is set before the controllers are created, and the
  // refresh is awaited before the card is built, so the card sees the usage access asked for from
  // the start.
  void start(PlatformKind kind, bool usage) {
    PlatformServices p;
    p.kind = kind;
    p.history = history;
    auto presenter = std::make_shared<InAppBreakPresenter>();
    p.presenter = presenter;
    p.notifications = std::make_shared<FakeNotificationService>();
    auto perms = std::make_shared<FakePermissionService>();
    PermissionSnapshot snap;
    snap.usageAccess = usage;
    perms->setSnapshot(snap);
    p.permissions = perms;
    // Only the bridge of the chosen platform is set; the other one stays unset.
    if (kind == PlatformKind::android) p.monitor = monitor;
    if (kind == PlatformKind::ios) p.iosBridge = std::make_shared<FakeIosBridge>();
    // The clock is fixed, so nothing in these tests depends on the time at which they run.
    auto job = AppControllers::create(AppServices{p, PrefsStore(kv, kind), history, presenter, nullptr, {}},
                                      NowSource([] { return fromEpochMillis(1'700'000'000'000); }));
    ASSERT_TRUE(waitForJob(job));
    ASSERT_TRUE(job.isOk()) << job.errorText();
    app = job.value();
    ASSERT_TRUE(waitForJob(app->onboarding()->refreshPermissions()));
    // Stands in for the navigator: pages are kept in a list but not shown. They have to be deleted
    // by the fixture, which TearDown does.
    PushPage push = [this](QWidget* page) { pushed.push_back(page); };
    // The two cards are different classes, so both branches are cast to QWidget* to give the
    // conditional expression one type.
    card = kind == PlatformKind::android ? static_cast<QWidget*>(new AndroidAppsCard(app, push))
                                         : static_cast<QWidget*>(new IosAppsCard(app, push));
    column->addWidget(card);
    column->addStretch(1);
    showAt(QSize(390, 844));
    settle();
  }
  // The pushed pages go first, while the controllers still exist, then the fixture's widgets, and
  // the scheduler is disposed last. The check on app covers a start() that stopped before the
  // controllers were ready.
  void TearDown() override {
    for (QWidget* w : pushed) delete w;
    WidgetFixture::TearDown();
    if (app) app->scheduler()->dispose();
  }
  // Edits a copy of the current configuration, so fields that the test does not touch keep their
  // values. It returns after the save and a settle, so rows found earlier should be looked up
  // again.
  void configure(std::function<void(ScheduleConfig&)> edit) {
    ScheduleConfig c = app->settings()->config();
    edit(c);
    ASSERT_TRUE(waitForJob(app->settings()->update(c)));
    settle();
  }
  void settle() {
    // The condition is never true, so this lasts for the full time that waitFor allows.
    waitFor([] { return false; });  // lets saves finish and the card rebuild
  }
  void settleQuick() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  template <typename T>
  T* find(const char* key) {
    // Several widgets can carry the same name while the card is being rebuilt, so hidden ones are
    // passed over. With no visible match the result is null, which tests use to check that a row
    // is absent.
    for (T* w : card->findChildren<T*>(key))
      if (!w->isHidden()) return w;
    return nullptr;
  }
  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  std::shared_ptr<ObservableHistoryStore> history =
      std::make_shared<ObservableHistoryStore>(std::make_shared<MemoryHistoryStore>());
  std::shared_ptr<FakeMonitorBridge> monitor = std::make_shared<FakeMonitorBridge>();
  std::shared_ptr<AppControllers> app;
  QWidget* card = nullptr;
  std::vector<QWidget*> pushed;
};

TEST_F(TrackedAppsCardsTest, AndroidWithoutUsageAccessShowsWholePhoneAndTheUsageLink) {
  start(PlatformKind::android, /*usage=*/false);
  // Tracked mode is what gets saved, yet the card must tick whole phone, since tracking apps
  // cannot work without usage access.
  configure([](ScheduleConfig& c) { c.wholePhone = false; });
  auto* whole = find<TickRow>("settings.wholePhone");
  auto* tracked = find<TickRow>("settings.trackedMode");
  ASSERT_TRUE(whole && tracked);
  EXPECT_TRUE(whole->isTicked());
  EXPECT_FALSE(tracked->hasAction());
  EXPECT_EQ(tracked->subtitle(), "Needs Usage Access. Whole-phone mode works without it.");
  EXPECT_EQ(find<PeluListRow>("settings.deferApps")->subtitle(),
            "Needs Usage Access. Whole-phone mode works without it.");
  // Without access both picker rows are inert, so the list of pushed pages stays empty.
  find<PeluListRow>("settings.trackedApps")->activate();
  find<PeluListRow>("settings.deferApps")->activate();
  EXPECT_TRUE(pushed.empty());
  EXPECT_NE(find<PeluTextButton>("settings.openUsageAccess"), nullptr);
  // Screenshots are written only when the variable names a folder; a normal run leaves no files
  // behind.
  if (qEnvironmentVariableIsSet("PELU_SHOT_DIR"))
    shot().save(qEnvironmentVariable("PELU_SHOT_DIR") + "/what_counts_no_usage_light.png");
}

TEST_F(TrackedAppsCardsTest, AndroidPickersWriteEveryTickIntoTheCurrentConfiguration) {
  start(PlatformKind::android, /*usage=*/true);
  configure([](ScheduleConfig& c) {
    c.wholePhone = true;
    c.trackedApps = {"com.one"};
  });
  EXPECT_EQ(find<TickRow>("settings.trackedMode")->subtitle(), "1 apps selected.");
  EXPECT_EQ(find<TickRow>("settings.trackedMode")->hasAction(), true);
  EXPECT_EQ(find<PeluTextButton>("settings.openUsageAccess"), nullptr);
  find<PeluListRow>("settings.trackedApps")->activate();  // inert while whole phone is on
  EXPECT_TRUE(pushed.empty());

  // The installed apps are filled in before the row is activated, so they are there when the
  // picker opens.
  monitor->setInstalledApps({{"com.maps", "Maps", std::nullopt}, {"com.cam", "Camera", std::nullopt}});
  find<PeluListRow>("settings.deferApps")->activate();
  ASSERT_EQ(pushed.size(), 1u);
  auto* picker = qobject_cast<AppPickerScreen*>(pushed[0]);
  ASSERT_NE(picker, nullptr);
  // Each tick must be applied to the configuration as it is at that moment. If the second used the
  // list from when the picker was opened, com.maps would be lost.
  picker->toggle("com.maps", true);
  picker->toggle("com.cam", true);  // before the first save finished: both must land
  settle();
  const Ids expected = [&] {
    Ids ids = app->settings()->config().deferApps;
    return ids;
  }();
  EXPECT_NE(std::find(expected.begin(), expected.end(), "com.maps"), expected.end());
  EXPECT_NE(std::find(expected.begin(), expected.end(), "com.cam"), expected.end());
  // The ids were ticked as maps and then cam, but they are saved sorted, so com.cam comes first.
  EXPECT_TRUE(std::is_sorted(expected.begin(), expected.end()));
  // The defer picker writes its own list only; the tracked app from the start is still there.
  EXPECT_EQ(app->settings()->config().trackedApps, (Ids{"com.one"}));

  // Turning tracked mode on clears wholePhone, and that brings the tracked apps row to life: the
  // same tap that did nothing earlier now pushes the second page.
  find<TickRow>("settings.trackedMode")->activate();
  settle();
  EXPECT_FALSE(app->settings()->config().wholePhone);
  find<PeluListRow>("settings.trackedApps")->activate();
  EXPECT_EQ(pushed.size(), 2u);
}

TEST_F(TrackedAppsCardsTest, IosTicksKeepTableOrderDropUnknownIdsAndOpenTheGuide) {
  start(PlatformKind::ios, true);
  // The ids are deliberately out of table order, and "myspace" has no row on the card. Loading
  // them changes nothing yet; the next tick rewrites the list.
  configure([](ScheduleConfig& c) { c.trackedApps = {"youtube", "instagram", "myspace"}; });
  EXPECT_TRUE(find<TickRow>("settings.ios.youtube")->isTicked());
  EXPECT_FALSE(find<TickRow>("settings.ios.x")->isTicked());
  EXPECT_EQ(find<TickRow>("settings.ios.safari")->subtitle(), "Swipe back after breaks.");
  EXPECT_EQ(find<TickRow>("settings.ios.other")->subtitle(), "Swipe back after breaks.");
  EXPECT_EQ(find<TickRow>("settings.ios.reddit")->subtitle(), std::nullopt);
  find<TickRow>("settings.ios.x")->activate();
  settle();
  // Ticking x saves the list in the order of the table: instagram moves ahead of youtube, and the
  // unknown id is gone.
  EXPECT_EQ(app->settings()->config().trackedApps, (Ids{"instagram", "youtube", "x"}));
  // Two ticks before the card rebuilt: the second keeps the first.
  find<TickRow>("settings.ios.reddit")->activate();
  find<TickRow>("settings.ios.tiktok")->activate();
  settle();
  // tiktok was ticked last but lands between youtube and x, because the table gives the order and
  // not the taps.
  EXPECT_EQ(app->settings()->config().trackedApps, (Ids{"instagram", "youtube", "tiktok", "x", "reddit"}));
  if (qEnvironmentVariableIsSet("PELU_SHOT_DIR")) {
    // Switches the open window to the dark tokens, and events have to run once so that the picture
    // shows the new colours.
    TokenScope::set(window, PeluTokens::dark());
    QApplication::processEvents();
    shot().save(qEnvironmentVariable("PELU_SHOT_DIR") + "/tracked_apps_ios_dark.png");
  }
  find<PeluListRow>("settings.ios.guide")->activate();
  ASSERT_EQ(pushed.size(), 1u);
  auto* guide = qobject_cast<IosShortcutGuideScreen*>(pushed[0]);
  ASSERT_NE(guide, nullptr);
  // The guide receives the five apps ticked by now, not the three ids set at the start.
  EXPECT_EQ(guide->apps().size(), 5u);
}

}  // namespace
}  // namespace pelu
