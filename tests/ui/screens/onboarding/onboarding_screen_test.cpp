#include "ui/screens/onboarding/onboarding_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "ui/cat/cat_controller.h"
#include "ui/cat/cat_scope.h"
#include "ui/kernel/ui_environment.h"
#include "ui/screens/common/screen_parts.h"
#include "ui/screens/onboarding/onboarding_cat.h"
#include "ui/screens/screen_world.h"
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
  EXPECT_TRUE(QTest::qWaitFor([&] { return !switchRowValue(screen->findChild<QWidget*>("onboarding.squeeze")); }, 3000));

  pastDoubleClick();
  click(primary());
  settle();
  EXPECT_EQ(text("onboarding.counter"), "4 of 4");
  EXPECT_EQ(primary()->label(), "Start");
  QWidget* autostart = screen->findChild<QWidget*>("onboarding.autostart");
  ASSERT_NE(autostart, nullptr);
  click(autostart);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.autostart->enabled(); }, 3000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return switchRowValue(screen->findChild<QWidget*>("onboarding.autostart")); }, 3000));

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

}  // namespace
}  // namespace pelu
