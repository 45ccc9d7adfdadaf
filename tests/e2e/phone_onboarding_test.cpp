// End to end on the phone variants' first run: the phone simulation's services (the fake Android
// host answering the real host channels, the iOS bridge fake) under the program's real root app
// in a 390 × 844 window under Xvfb, pressed with pointer clicks. Each run is made in the light
// and in the dark theme and keeps pictures of every page in e2e-artifacts/.
//
// Android: onboarding's eight pages; each permission page opens the host's settings page and
// shows "Done" once the host reports the permission granted and the app is back in front;
// "Start" leads to the home page, which counts screen-on time.
// iOS: the five pages; the setup guide opens from the last page and closes again; "Start" leads
// to the home page, which counts time in tracked apps and offers "Shortcut setup".
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "testing/phone_simulation.h"
#include "ui/screens/ios_guide/ios_shortcut_guide_screen.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/screens/shell/pelu_pelu_app.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"

#include "helpers/app_window_test.h"

namespace pelu {
namespace {

class PhoneOnboardingE2eTest : public e2e::AppWindowTest {
 protected:
  PhoneOnboardingE2eTest() : AppWindowTest(QStringLiteral("phone_onboarding")) {}
  ~PhoneOnboardingE2eTest() override {
    window.reset();
    sim.reset();
  }

  void openPhone(PlatformKind kind) {
    PhoneSimulation::Options options;
    options.kind = kind;
    options.folder = dir.path();
    options.onboarded = false;
    options.theme = GetParam();
    sim = std::make_unique<PhoneSimulation>(options);
    if (kind == PlatformKind::android) {
      // Nothing granted yet on this phone.
      sim->host().permissions = PermissionStatusMsg{false, false, false, false};
      sim->resumeApp();
    }
    window = sim->openWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(window->size(), QSize(PhoneSimulation::kWidth, PhoneSimulation::kHeight));
  }
  OnboardingController& onboarding() const { return *sim->controllers()->onboarding(); }
  bool visible(const QString& key) {
    QWidget* w = find(key);
    return w != nullptr && w->isVisible();
  }
  // A click in the middle of the control keyed `key`, then `arrived` awaited.
  void press(const QString& key, const std::function<bool()>& arrived) {
    QWidget* w = shown(key);
    ASSERT_NE(w, nullptr) << key.toStdString();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    EXPECT_TRUE(QTest::qWaitFor(arrived, 5000)) << key.toStdString();
    PhoneSimulation::settle();
  }
  // The page's primary button, pressed once a double-click's time has passed (a press right
  // after another is the second half of a double-click, which the page ignores).
  void next() {
    const int from = onboarding().index();
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    press(visible("onboarding.accept") ? "onboarding.accept" : "onboarding.next",
          [&] { return onboarding().index() != from || onboarding().onboarded(); });
  }

  QTemporaryDir dir;
  std::unique_ptr<PhoneSimulation> sim;
};

TEST_P(PhoneOnboardingE2eTest, AndroidEightPagesThenHomeCountsScreenOnTime) {
  openPhone(PlatformKind::android);
  ASSERT_NE(shown("onboarding.accept"), nullptr);
  EXPECT_EQ(text("onboarding.counter"), "1 of 8");
  screenshot("android_1");
  next();
  EXPECT_EQ(text("onboarding.counter"), "2 of 8");
  next();
  EXPECT_EQ(text("onboarding.counter"), "3 of 8");
  screenshot("android_3");
  next();
  EXPECT_EQ(text("onboarding.title.notifications"), "Notifications");
  EXPECT_TRUE(visible("onboarding.notifications.open"));
  screenshot("android_4");

  // The permission pages: the link opens the host's settings page; the user grants it there and
  // comes back to the app, which then shows "Done".
  const struct {
    const char* key;
    PermissionKindMsg kind;
    bool PermissionStatusMsg::*granted;
  } pages[] = {
      {"overlay", PermissionKindMsg::overlay, &PermissionStatusMsg::overlay},
      {"usageAccess", PermissionKindMsg::usageAccess, &PermissionStatusMsg::usageAccess},
      {"battery", PermissionKindMsg::batteryUnrestricted, &PermissionStatusMsg::batteryUnrestricted},
  };
  int n = 5;
  for (const auto& p : pages) {
    SCOPED_TRACE(p.key);
    next();
    EXPECT_EQ(text("onboarding.counter"), QStringLiteral("%1 of 8").arg(n));
    EXPECT_FALSE(visible(QStringLiteral("onboarding.%1.granted").arg(p.key)));
    screenshot(QStringLiteral("android_%1").arg(n));
    const std::size_t before = sim->host().openedSettings().size();
    press(QStringLiteral("onboarding.%1.open").arg(p.key),
          [&] { return sim->host().openedSettings().size() > before; });
    ASSERT_GT(sim->host().openedSettings().size(), before);
    EXPECT_EQ(sim->host().openedSettings().back(), p.kind);
    sim->host().permissions.*p.granted = true;
    sim->resumeApp();
    EXPECT_NE(shown(QStringLiteral("onboarding.%1.granted").arg(p.key)), nullptr);
    EXPECT_FALSE(visible(QStringLiteral("onboarding.%1.open").arg(p.key)));
    ++n;
  }
  screenshot("android_7_done");

  next();
  EXPECT_EQ(text("onboarding.counter"), "8 of 8");
  EXPECT_EQ(text("onboarding.title.oemNote"), "Xiaomi, Redmi or POCO?");
  auto* start = find<PeluPrimaryButton>("onboarding.next");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->label(), "Start");
  screenshot("android_8");
  next();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim->controllers()->scheduler()->isRunning(); }, 5000));
  ASSERT_TRUE(waitText("home.detail", "Counts screen-on time.")) << text("home.detail").toStdString();
  EXPECT_FALSE(visible("home.iosGuide"));
  screenshot("android_home");
}

TEST_P(PhoneOnboardingE2eTest, IosFivePagesWithTheGuideThenHome) {
  openPhone(PlatformKind::ios);
  ASSERT_NE(shown("onboarding.accept"), nullptr);
  EXPECT_EQ(text("onboarding.counter"), "1 of 5");
  screenshot("ios_1");
  next();
  next();
  next();
  EXPECT_EQ(text("onboarding.counter"), "4 of 5");
  EXPECT_EQ(text("onboarding.body.notifications"),
            "A time-sensitive nudge tells you when a break is due while you stay in an app.");
  screenshot("ios_4");
  next();
  EXPECT_EQ(text("onboarding.counter"), "5 of 5");
  EXPECT_EQ(text("onboarding.title.iosShortcuts"), "Set up Shortcuts");
  screenshot("ios_5");

  PageNavigator* nav = window->navigator();
  press("onboarding.iosGuide", [&] { return nav->depth() == 2; });
  ASSERT_NE(qobject_cast<IosShortcutGuideScreen*>(nav->top()), nullptr);
  screenshot("ios_guide");
  press("appBar.back", [&] { return nav->depth() == 1; });
  ASSERT_EQ(nav->depth(), 1);

  next();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim->controllers()->scheduler()->isRunning(); }, 5000));
  ASSERT_TRUE(waitText("home.detail", "Counts time in the apps you track.")) << text("home.detail").toStdString();
  EXPECT_NE(shown("home.iosGuide"), nullptr);
  screenshot("ios_home");
}

INSTANTIATE_TEST_SUITE_P(Themes, PhoneOnboardingE2eTest,
                         ::testing::Values(ThemePreference::light, ThemePreference::dark),
                         [](const auto& info) { return info.param == ThemePreference::dark ? "Dark" : "Light"; });

}  // namespace
}  // namespace pelu
