#include "ui/screens/onboarding/onboarding_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "ui/cat/cat_controller.h"
#include "ui/cat/cat_scope.h"
#include "ui/kernel/ui_environment.h"
#include "ui/screens/common/screen_parts.h"
#include "ui/screens/onboarding/onboarding_cat.h"
#include "ui/screens/onboarding/onboarding_rules.h"
#include "ui/screens/home/home_screen.h"
#include "ui/screens/ios_guide/ios_shortcut_guide_screen.h"
#include "ui/screens/phone_world.h"
#include "ui/screens/screen_world.h"
#include "ui/screens/shell/gate.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using testing::ScreenWorld;

class OnboardingScreenTest : public ::testing::Test {
 protected:
  OnboardingScreenTest() : world(ScheduleConfig::forPlatform(PlatformKind::windows), false) {}
  void build() {
    root = std::make_unique<QWidget>();
    new CatScope(root.get(), true);
    screen = new OnboardingScreen(world.controllers, root.get());
    root->resize(480, 760);
    screen->resize(480, 760);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
  }
  QString text(const QString& key) {
    auto* label = screen->findChild<PeluLabel*>(key);
    return label != nullptr ? label->text() : QString();
  }
  PeluPrimaryButton* primary() {
    for (auto* b : screen->findChildren<PeluPrimaryButton*>())
      if (b->objectName() == "onboarding.accept" || b->objectName() == "onboarding.next") return b;
    return nullptr;
  }
  QWidget* back() { return screen->findChild<QWidget*>("onboarding.back"); }
  // Waits until the controller has settled on a page and the button can be pressed again.
  void settle() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->isBusy(); }, 3000));
    processPostedEvents();
  }
  // What the window system sends for a double-click: press, release, a double-click press and
  // its release.
  void doubleClick(QWidget* w) {
    const QPoint at = w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
  }
  void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
  void pastDoubleClick() { QTest::qWait(QApplication::doubleClickInterval() + 20); }

  ScreenWorld world;
  std::unique_ptr<QWidget> root;
  OnboardingScreen* screen = nullptr;
};

TEST_F(OnboardingScreenTest, FourDesktopPagesFromTheDisclaimerToStart) {
  build();
  auto onboarding = world.controllers->onboarding();
  EXPECT_EQ(text("onboarding.counter"), "1 of 4");
  EXPECT_EQ(text("onboarding.title.disclaimer"), "Before you start");
  EXPECT_EQ(primary()->label(), "I understand");
  EXPECT_EQ(primary()->objectName(), "onboarding.accept");
  EXPECT_TRUE(primary()->hasAction());
  // "Back" is hidden but keeps its space.
  EXPECT_FALSE(back()->isVisible());
  EXPECT_TRUE(back()->sizePolicy().retainSizeWhenHidden());
  const QRect primaryAt = primary()->geometry();

  click(primary());
  settle();
  EXPECT_TRUE(onboarding->disclaimerAcceptedAt().has_value());
  EXPECT_EQ(text("onboarding.counter"), "2 of 4");
  EXPECT_EQ(primary()->label(), "Next");
  EXPECT_TRUE(back()->isVisible());
  EXPECT_EQ(primary()->geometry(), primaryAt);  // nothing moves when "Back" shows

  // Back to the disclaimer: accepting again re-stamps the time.
  click(back());
  settle();
  EXPECT_EQ(text("onboarding.counter"), "1 of 4");
  EXPECT_EQ(primary()->label(), "I understand");
  EXPECT_FALSE(back()->isVisible());
  world.clock.advance(5s);
  pastDoubleClick();
  click(primary());
  settle();
  EXPECT_EQ(*onboarding->disclaimerAcceptedAt(), world.clock.wall);

  pastDoubleClick();
  click(primary());
  settle();
  EXPECT_EQ(text("onboarding.counter"), "3 of 4");
  // The squeeze switch changes the configuration through the settings.
  QWidget* squeeze = screen->findChild<QWidget*>("onboarding.squeeze");
  ASSERT_NE(squeeze, nullptr);
  EXPECT_TRUE(switchRowValue(squeeze));
  click(squeeze);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.controllers->settings()->config().squeezeEnabled; }, 3000));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !switchRowValue(screen->findChild<QWidget*>("onboarding.squeeze")); }, 3000));

  pastDoubleClick();
  click(primary());
  settle();
  EXPECT_EQ(text("onboarding.counter"), "4 of 4");
  EXPECT_EQ(primary()->label(), "Start");
  QWidget* autostart = screen->findChild<QWidget*>("onboarding.autostart");
  ASSERT_NE(autostart, nullptr);
  click(autostart);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.autostart->enabled(); }, 3000));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return switchRowValue(screen->findChild<QWidget*>("onboarding.autostart")); }, 3000));

  pastDoubleClick();
  click(primary());
  ASSERT_TRUE(QTest::qWaitFor([&] { return onboarding->onboarded() && world.scheduler().isRunning(); }, 3000));
}

// A fast double-click moves one page: the second click belongs to the page the first one left.
TEST_F(OnboardingScreenTest, ADoubleClickNeverSkipsAPageOrStartsTwice) {
  build();
  auto onboarding = world.controllers->onboarding();
  doubleClick(primary());
  settle();
  EXPECT_EQ(onboarding->index(), 1) << "How it works was skipped";
  EXPECT_EQ(text("onboarding.counter"), "2 of 4");

  pastDoubleClick();
  doubleClick(primary());
  settle();
  EXPECT_EQ(onboarding->index(), 2);
  pastDoubleClick();
  click(primary());
  settle();
  ASSERT_EQ(onboarding->index(), 3);

  // "Start", double-clicked: onboarding finishes and the scheduler starts, once.
  int starts = 0;
  const auto previous = onboarding->onFinished;
  onboarding->onFinished = [&, previous] {
    ++starts;
    return previous();
  };
  pastDoubleClick();
  doubleClick(primary());
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.scheduler().isRunning(); }, 3000));
  settle();
  EXPECT_EQ(starts, 1);
}

TEST_F(OnboardingScreenTest, TheCatGlancesUpAtEveryStepChangeButNotUnderReducedMotion) {
  build();
  OnboardingCat* cat = screen->cat();
  ASSERT_NE(cat->controller(), nullptr);
  EXPECT_FALSE(cat->glancing());
  auto onboarding = world.controllers->onboarding();
  world.run(onboarding->acceptAndContinue());
  EXPECT_TRUE(cat->glancing());
  EXPECT_TRUE(cat->controller()->hold());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !cat->glancing(); }, 3000));
  EXPECT_FALSE(cat->controller()->hold());

  UiEnvironment::instance().setReducedMotion(true);
  onboarding->next();
  EXPECT_FALSE(cat->glancing());
  EXPECT_FALSE(cat->controller()->hold());
  UiEnvironment::instance().setReducedMotion(false);
}

// --- phones, in the root app at phone size ---------------------------------------------------

class PhoneOnboardingTest : public ::testing::TestWithParam<ThemePreference> {
 protected:
  const char* themeName() const { return GetParam() == ThemePreference::dark ? "dark" : "light"; }
  QString text(testing::PhoneWorld& w, const QString& key) {
    auto* label = w.find<PeluLabel>(key);
    return label != nullptr ? label->text() : QString();
  }
  PeluPrimaryButton* primary(testing::PhoneWorld& w) {
    for (auto* b : w.top()->findChildren<PeluPrimaryButton*>())
      if (b->isVisible() && (b->objectName() == "onboarding.accept" || b->objectName() == "onboarding.next")) return b;
    return nullptr;
  }
  // Presses the page's primary button as a user would (a press right after the one before is
  // a double-click's second half, which the page ignores) and waits for the next page.
  void next(testing::PhoneWorld& w) {
    const int from = w.controllers->onboarding()->index();
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    w.click(primary(w));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.controllers->onboarding()->index() == from + 1; }, 3000));
    w.settle();
  }
  void shoot(testing::PhoneWorld& w, const QString& name) { w.shoot(name + "_" + themeName()); }
};

// Android's eight pages with the fake permission service: each permission page offers its
// settings link until the permission is granted, and shows "Done" once the app has come back.
TEST_P(PhoneOnboardingTest, AndroidWalksEightPagesToTheHomeScreen) {
  PermissionSnapshot none{false, false, false, false};
  testing::PhoneWorld w(PlatformKind::android, false, std::nullopt, none);
  w.open(GetParam());
  auto onboarding = w.controllers->onboarding();
  EXPECT_EQ(text(w, "onboarding.counter"), "1 of 8");
  EXPECT_EQ(text(w, "onboarding.title.disclaimer"), "Before you start");
  shoot(w, "android_onboarding_1_disclaimer");
  next(w);
  EXPECT_EQ(text(w, "onboarding.title.howItWorks"), "How it works");
  next(w);
  EXPECT_EQ(text(w, "onboarding.counter"), "3 of 8");
  EXPECT_NE(w.find("onboarding.squeeze"), nullptr);
  shoot(w, "android_onboarding_3_squeeze");

  next(w);
  EXPECT_EQ(text(w, "onboarding.counter"), "4 of 8");
  EXPECT_EQ(text(w, "onboarding.body.notifications"),
            "Pelu Pelu shows a quiet ongoing notice and a fallback when the break screen can't open.");
  EXPECT_EQ(w.find("onboarding.notifications.granted"), nullptr);
  auto* allow = w.find<PeluTextButton>("onboarding.notifications.open");
  ASSERT_NE(allow, nullptr);
  EXPECT_EQ(allow->label(), "Allow notifications");
  shoot(w, "android_onboarding_4_notifications");
  // The user allows in the system's dialog: Android's permission states then say so too.
  PermissionSnapshot granted = none;
  granted.notifications = true;
  w.permissions->setSnapshot(granted);
  w.click(allow);
  ASSERT_NE(w.waitFind("onboarding.notifications.granted"), nullptr);
  EXPECT_EQ(w.find("onboarding.notifications.open"), nullptr);
  EXPECT_EQ(w.notifications->script().countOf("requestPermission"), 1);

  // The permission pages: the link opens the system page; the grant shows on the next resume.
  const struct {
    const char* counter;
    const char* key;
    const char* label;
    const char* opened;
    bool grant;
  } pages[] = {
      {"5 of 8", "overlay", "Open settings", "open(PermissionKind.overlay)", true},
      {"6 of 8", "usageAccess", "Open Usage Access", "open(PermissionKind.usageAccess)", false},
      {"7 of 8", "battery", "Open battery settings", "open(PermissionKind.batteryUnrestricted)", true},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.key);
    next(w);
    EXPECT_EQ(text(w, "onboarding.counter"), page.counter);
    auto* open = w.find<PeluTextButton>(QString("onboarding.%1.open").arg(page.key));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->label(), page.label);
    EXPECT_EQ(w.find(QString("onboarding.%1.granted").arg(page.key)), nullptr);
    shoot(w, QString("android_onboarding_%1_%2").arg(QString(page.counter).left(1), page.key));
    w.permissions->script().clearCalls();
    w.click(open);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.permissions->script().callsTo("open").empty(); }, 3000));
    EXPECT_EQ(w.permissions->script().callsTo("open"), std::vector<std::string>{page.opened});
    if (page.key == std::string("overlay")) granted.overlay = page.grant;
    if (page.key == std::string("battery")) granted.batteryUnrestricted = page.grant;
    w.permissions->setSnapshot(granted);
    w.run(w.controllers->onResumed());
    EXPECT_EQ(w.find(QString("onboarding.%1.granted").arg(page.key)) != nullptr, page.grant);
    EXPECT_EQ(w.find(QString("onboarding.%1.open").arg(page.key)) != nullptr, !page.grant);
    if (page.grant) shoot(w, QString("android_onboarding_%1_%2_done").arg(QString(page.counter).left(1), page.key));
  }

  next(w);
  EXPECT_EQ(text(w, "onboarding.counter"), "8 of 8");
  EXPECT_EQ(text(w, "onboarding.title.oemNote"), "Xiaomi, Redmi or POCO?");
  EXPECT_EQ(primary(w)->label(), "Start");
  shoot(w, "android_onboarding_8_oemNote");
  w.permissions->script().clearCalls();
  w.click(w.find("onboarding.oem"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.permissions->script().callsTo("open").empty(); }, 3000));
  EXPECT_EQ(w.permissions->script().callsTo("open"), std::vector<std::string>{"open(PermissionKind.overlay)"});

  QTest::qWait(QApplication::doubleClickInterval() + 20);
  w.click(primary(w));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return onboarding->onboarded() && w.controllers->scheduler()->isRunning(); }, 3000));
  auto* label = w.waitFind<PeluLabel>("home.detail");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Counts screen-on time.");
}

// iOS's five pages: a refused notification request keeps its button; the last page's link
// opens the Shortcuts guide for the configured apps, whose back button returns to the page.
TEST_P(PhoneOnboardingTest, IosWalksFivePagesWithTheGuideOnTheWay) {
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::ios);
  config.trackedApps = {"instagram", "x"};
  testing::PhoneWorld w(PlatformKind::ios, false, config);
  w.notifications->setPermission(false);
  w.open(GetParam());
  auto onboarding = w.controllers->onboarding();
  EXPECT_EQ(text(w, "onboarding.counter"), "1 of 5");
  next(w);
  next(w);
  next(w);
  EXPECT_EQ(text(w, "onboarding.counter"), "4 of 5");
  EXPECT_EQ(text(w, "onboarding.body.notifications"),
            "A time-sensitive nudge tells you when a break is due while you stay in an app.");
  w.click(w.find("onboarding.notifications.open"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return onboarding->notificationsGranted().has_value(); }, 3000));
  w.settle();
  EXPECT_NE(w.find("onboarding.notifications.open"), nullptr) << "a refusal keeps the button";
  EXPECT_EQ(w.find("onboarding.notifications.granted"), nullptr);
  shoot(w, "ios_onboarding_4_notifications");

  next(w);
  EXPECT_EQ(text(w, "onboarding.counter"), "5 of 5");
  EXPECT_EQ(text(w, "onboarding.title.iosShortcuts"), "Set up Shortcuts");
  EXPECT_EQ(primary(w)->label(), "Start");
  shoot(w, "ios_onboarding_5_shortcuts");
  w.click(w.find("onboarding.iosGuide"));
  ASSERT_EQ(w.navigator()->depth(), 2);
  auto* guide = qobject_cast<IosShortcutGuideScreen*>(w.top());
  ASSERT_NE(guide, nullptr);
  std::vector<std::string> offered;
  for (const TrackedAppInfo& app : guide->apps()) offered.push_back(app.id);
  EXPECT_EQ(offered, w.controllers->settings()->config().trackedApps);
  shoot(w, "ios_onboarding_guide");
  QTest::keyClick(w.navigator(), Qt::Key_Escape);
  w.settle();
  ASSERT_EQ(w.navigator()->depth(), 1);

  QTest::qWait(QApplication::doubleClickInterval() + 20);
  w.click(primary(w));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return onboarding->onboarded() && w.controllers->scheduler()->isRunning(); }, 3000));
  auto* detail = w.waitFind<PeluLabel>("home.detail");
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->text(), "Counts time in the apps you track.");
}

INSTANTIATE_TEST_SUITE_P(Themes, PhoneOnboardingTest, ::testing::Values(ThemePreference::light, ThemePreference::dark),
                         [](const auto& info) { return info.param == ThemePreference::dark ? "Dark" : "Light"; });

// Android with every permission already granted: the three permission pages say "Done".
TEST(PhoneOnboardingGrantedTest, GrantedPermissionsShowDone) {
  testing::PhoneWorld w(PlatformKind::android, false);
  w.open();
  auto onboarding = w.controllers->onboarding();
  w.run(onboarding->acceptAndContinue());
  for (const char* key : {"overlay", "usageAccess", "battery"}) {
    while (onboardingContent(onboarding->currentStep(), PlatformKind::android).permissionKey != key) onboarding->next();
    w.settle();
    SCOPED_TRACE(key);
    EXPECT_NE(w.find(QString("onboarding.%1.granted").arg(key)), nullptr);
    EXPECT_EQ(w.find(QString("onboarding.%1.open").arg(key)), nullptr);
  }
}

}  // namespace
}  // namespace pelu
