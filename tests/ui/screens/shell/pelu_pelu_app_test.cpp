/*
 * Runs the application window over a ScreenWorld and a fake platform appearance, and checks how
 * theme, text scale, application state and onboarding reach its pages. build() stores the theme,
 * hands the hooks to setRoot() and shows the window, which is when the gate gets its page. Tests
 * then change the appearance or the controllers and look at the window. The gate holds either
 * onboarding or home, and a pill from the presenter hides that page without replacing it.
 */
#include "ui/screens/shell/pelu_pelu_app.h"

#include <gtest/gtest.h>

#include <QTest>

#include "platform/windows/windows_break_presenter.h"
#include "testing/fake_platform_appearance.h"
#include "testing/manual_timer_source.h"
#include "ui/cat/cat_controller.h"
#include "ui/screens/home/home_cat.h"
#include "ui/kernel/ui_environment.h"
#include "ui/screens/home/home_screen.h"
#include "ui/screens/onboarding/onboarding_screen.h"
#include "ui/screens/screen_world.h"
#include "ui/screens/shell/gate.h"
#include "ui/theme/token_scope.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using testing::ScreenWorld;

class PeluPeluAppTest : public ::testing::Test {
 protected:
  // The flag goes into the world before the window exists, so a derived fixture can start with
  // onboarding still to be done.
  explicit PeluPeluAppTest(bool onboarded = true)
      : world(ScheduleConfig::forPlatform(PlatformKind::windows), onboarded) {}
  void build(ThemePreference preference, bool platformDark, double textScale = 1.0,
             std::shared_ptr<OverlayHost> presenter = nullptr) {
    // Saved before the window is made, so it opens in this theme and has no earlier colours to
    // blend from.
    world.run(world.controllers->settings()->setTheme(preference));
    appearance = std::make_shared<FakePlatformAppearance>(platformDark, textScale);
    app = std::make_unique<PeluPeluApp>();
    RootHooks hooks;
    hooks.appearance = appearance;
    // Keeps addresses, not copies. The tests compare them with &PeluTokens::dark() and
    // &PeluTokens::light(), so the window has to pass on those same objects and not a blended set.
    hooks.applyChrome = [this](const PeluTokens& tokens) { chrome.push_back(&tokens); };
    hooks.presenter = std::move(presenter);
    app->setRoot(world.controllers, hooks);
    EXPECT_EQ(app->gate(), nullptr);  // no page until the window opens
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    ASSERT_NE(app->gate(), nullptr);
  }
  // Waits out the theme's 400 ms blend.
  bool settled(const PeluTokens& expected) {
    return QTest::qWaitFor([&] { return PeluTokens::of(app.get()) == expected; }, 3000);
  }
  // The text scale belongs to a process-wide object, so a scale set by one test would change the
  // layout in the next.
  ~PeluPeluAppTest() override { UiEnvironment::instance().setTextScale(1.0); }

  ScreenWorld world;
  std::shared_ptr<FakePlatformAppearance> appearance;
  std::unique_ptr<PeluPeluApp> app;
  std::vector<const PeluTokens*> chrome;
};

TEST_F(PeluPeluAppTest, SystemThemeFollowsThePlatformBrightnessWithoutARestart) {
  build(ThemePreference::system, true);
  EXPECT_TRUE(app->isDark());
  EXPECT_EQ(PeluTokens::of(app.get()), PeluTokens::dark());
  ASSERT_FALSE(chrome.empty());
  EXPECT_EQ(chrome.back(), &PeluTokens::dark());

  // The dark flag and the chrome switch within this call, while the page colours take time. That
  // is why the first two are checked at once and the colours through settled().
  appearance->setDark(false);
  EXPECT_FALSE(app->isDark());
  EXPECT_EQ(chrome.back(), &PeluTokens::light());
  // The colours blend over the change, then settle on the light set.
  EXPECT_NE(PeluTokens::of(app.get()), PeluTokens::light());
  EXPECT_TRUE(settled(PeluTokens::light()));
}

TEST_F(PeluPeluAppTest, AChosenThemeHoldsWhateverThePlatformSays) {
  build(ThemePreference::light, true);
  EXPECT_FALSE(app->isDark());
  EXPECT_EQ(chrome.back(), &PeluTokens::light());
  appearance->setDark(true);
  EXPECT_FALSE(app->isDark());
  // A change in the settings acts on the open window, where the platform change just before it did
  // nothing.
  world.run(world.controllers->settings()->setTheme(ThemePreference::dark));
  EXPECT_TRUE(app->isDark());
  EXPECT_EQ(chrome.back(), &PeluTokens::dark());
  EXPECT_TRUE(settled(PeluTokens::dark()));
}

TEST_F(PeluPeluAppTest, TextScaleReachesThePagesCappedAtTwo) {
  // The platform asks for 3.0 and the pages get 2.0; a later 1.5 is under the cap and passes
  // unchanged.
  build(ThemePreference::light, false, 3.0);
  EXPECT_EQ(UiEnvironment::instance().textScale(), 2.0);
  appearance->setTextScale(1.5);
  EXPECT_EQ(UiEnvironment::instance().textScale(), 1.5);
}

TEST_F(PeluPeluAppTest, TheWindowIsTitledAndSpeaksUsEnglish) {
  build(ThemePreference::light, false);
  EXPECT_EQ(app->windowTitle(), "Pelu Pelu");
  EXPECT_EQ(app->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_TRUE(app->gate()->showsHome());
  EXPECT_NE(qobject_cast<HomeScreen*>(app->gate()->page()), nullptr);
}

// The refresh follows the step from inactive to active, not the active signal alone. The signals
// are emitted by hand, so the test does not depend on the real window losing focus.
TEST_F(PeluPeluAppTest, ResumingTheApplicationRefreshesTheControllers) {
  build(ThemePreference::light, false);
  auto* qapp = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  ASSERT_NE(qapp, nullptr);
  int refreshes = 0;
  QObject::connect(world.controllers->stats().get(), &StatsController::changed, [&] { ++refreshes; });
  emit qapp->applicationStateChanged(Qt::ApplicationActive);  // already active: nothing
  // Gives a refresh that was wrongly queued the chance to run before the zero is checked.
  processPostedEvents();
  EXPECT_EQ(refreshes, 0);
  emit qapp->applicationStateChanged(Qt::ApplicationInactive);
  emit qapp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_TRUE(QTest::qWaitFor([&] { return refreshes == 1; }, 3000));
}

// Under a pill or a break the pages stay, offstage: the home cat stops and starts again after.
TEST_F(PeluPeluAppTest, TheHomeCatStopsWhileAPillCoversTheApp) {
  ManualTimerSource timers;
  auto presenter = std::make_shared<WindowsBreakPresenter>(
      true, [](WindowMode, bool) { return Job<void>::fromValue(); }, [] { return Job<void>::fromValue(); }, timers);
  world.start();
  build(ThemePreference::light, false, 1.0, presenter);
  auto* home = qobject_cast<HomeScreen*>(app->gate()->page());
  ASSERT_NE(home, nullptr);
  // The cat has no controller at first, so the pointer is tested before isRunning(). It must be
  // running before the pill comes, or the stop checked later would mean nothing.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return home->cat()->controller() && home->cat()->controller()->isRunning(); }, 10000))
      << "the cat never ran";
  ASSERT_TRUE(waitForJob(presenter->showHeadsUp(BreakKind::micro, 10s)));
  EXPECT_EQ(app->shownName(), "pill");
  EXPECT_FALSE(home->isVisible());
  // Hiding the page does not have to stop the cat within the same call, so the stop is waited for,
  // as is the restart.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !home->cat()->controller()->isRunning(); }, 3000));
  ASSERT_TRUE(waitForJob(presenter->hideHeadsUp()));
  EXPECT_EQ(app->gate()->page(), home);  // the same page, not rebuilt
  EXPECT_TRUE(QTest::qWaitFor([&] { return home->cat()->controller()->isRunning(); }, 3000));
}

class RootGateTest : public PeluPeluAppTest {
 protected:
  RootGateTest() : PeluPeluAppTest(false) {}
};

// Home needs the acceptance first and a successful finish() after it. The first finish() gives
// false, accepting alone changes nothing on screen, and the second finish() opens home in the same
// window.
TEST_F(RootGateTest, OnboardingStaysUntilDoneAndAccepted) {
  build(ThemePreference::light, false);
  auto onboarding = world.controllers->onboarding();
  EXPECT_FALSE(app->gate()->showsHome());
  EXPECT_NE(qobject_cast<OnboardingScreen*>(app->gate()->page()), nullptr);
  // Finishing without an acceptance is refused: onboarding stays.
  auto refused = onboarding->finish();
  ASSERT_TRUE(waitForJob(refused));
  EXPECT_FALSE(refused.value());
  EXPECT_FALSE(app->gate()->showsHome());
  world.run(onboarding->acceptDisclaimer());
  EXPECT_FALSE(app->gate()->showsHome());
  auto finished = onboarding->finish();
  ASSERT_TRUE(waitForJob(finished));
  EXPECT_TRUE(app->gate()->showsHome());
  EXPECT_NE(qobject_cast<HomeScreen*>(app->gate()->page()), nullptr);
}

}  // namespace
}  // namespace pelu
