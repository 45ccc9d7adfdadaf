#include "ui/screens/home/home_screen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "testing/fake_announcer.h"
#include "ui/cat/cat_controller.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/token_scope.h"
#include "ui/screens/home/home_cat.h"
#include "ui/screens/screen_world.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/widgets/blink_set_eyes.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using testing::ScreenWorld;

class HomeScreenTest : public ::testing::Test {
 protected:
  void build() {
    nav = std::make_unique<PageNavigator>();
    // The light look, whatever an earlier test left app-wide.
    TokenScope::set(nav.get(), PeluTokens::light());
    QPalette palette = nav->palette();
    palette.setColor(QPalette::Window, PeluTokens::light().background);
    nav->setPalette(palette);
    nav->setAutoFillBackground(true);
    home = new HomeScreen(world.controllers);
    nav->setRoot(home);
    nav->resize(480, 900);
    nav->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(nav.get()));
  }
  QString text(const char* key) { return home->findChild<PeluLabel*>(QLatin1String(key))->text(); }
  bool shown(const char* key) {
    auto* w = home->findChild<QWidget*>(QLatin1String(key));
    return w != nullptr && w->isVisible();
  }
  PeluControl* control(const char* key) { return home->findChild<PeluControl*>(QLatin1String(key)); }

  ScreenWorld world;
  std::unique_ptr<PageNavigator> nav;
  HomeScreen* home = nullptr;
};

TEST_F(HomeScreenTest, BeforeTheSchedulerStartsRemindersAreOff) {
  build();
  EXPECT_EQ(text("home.status"), "Reminders are off");
  EXPECT_EQ(text("home.detail"), "They start once setup is finished.");
  EXPECT_FALSE(shown("home.rest"));
  EXPECT_FALSE(control("home.takeBreak")->hasAction());
  EXPECT_FALSE(shown("home.pause30"));
  EXPECT_FALSE(shown("home.resume"));
  EXPECT_TRUE(home->cat()->sleeping());
  ASSERT_NE(home->cat()->controller(), nullptr);
}

TEST_F(HomeScreenTest, CountsDownPausesAndResumes) {
  FakeAnnouncer::Installed announcer;
  world.start();
  build();
  EXPECT_EQ(text("home.status"), "Next break in 20 min");
  EXPECT_EQ(text("home.detail"), "Counts active time at the computer.");
  EXPECT_EQ(text("home.rest"), "Rest break in 1 h");
  EXPECT_TRUE(control("home.takeBreak")->hasAction());
  EXPECT_FALSE(home->cat()->sleeping());
  world.work(60);
  EXPECT_EQ(text("home.status"), "Next break in 19 min");
  EXPECT_EQ(announcer->texts().back(), "Next break in 19 min");  // the headline is a live region

  // Pause for 30 minutes: the clock time of the pause's end, "Resume" alone, the cat asleep.
  control("home.pause30")->activate();
  world.run(Job<void>::fromValue());
  const LocalDateTime until = pelu::testing::toLocal(world.clock.wall + 30min);
  EXPECT_EQ(text("home.status"), QStringLiteral("Paused until %1:%2")
                                     .arg(until.hour, 2, 10, QLatin1Char('0'))
                                     .arg(until.minute, 2, 10, QLatin1Char('0')));
  EXPECT_FALSE(shown("home.detail"));
  EXPECT_FALSE(shown("home.rest"));
  EXPECT_TRUE(shown("home.resume"));
  EXPECT_FALSE(shown("home.pause30"));
  EXPECT_FALSE(shown("home.pause60"));
  EXPECT_FALSE(shown("home.pauseTomorrow"));
  EXPECT_TRUE(home->cat()->sleeping());

  control("home.resume")->activate();
  world.run(Job<void>::fromValue());
  EXPECT_TRUE(text("home.status").startsWith("Next break in "));
  EXPECT_TRUE(shown("home.pause30"));
  EXPECT_FALSE(home->cat()->sleeping());
}

TEST_F(HomeScreenTest, TheSecondlyRefreshKeepsTheControlsAndTheirFocus) {
  world.start();
  build();
  PeluControl* pause = control("home.pause60");
  pause->setFocus();
  ASSERT_EQ(nav->focusWidget(), pause);
  CatController* cat = home->cat()->controller();
  world.work(5);
  EXPECT_EQ(control("home.pause60"), pause);
  EXPECT_EQ(nav->focusWidget(), pause);
  EXPECT_EQ(home->cat()->controller(), cat);

  // Covered by another page, it stays quiet; back on top, it catches up.
  nav->push(new QWidget);
  const int before = home->refreshCount();
  world.work(5);
  EXPECT_EQ(home->refreshCount(), before);
  ASSERT_TRUE(nav->pop());
  EXPECT_GT(home->refreshCount(), before);
  EXPECT_EQ(nav->focusWidget(), pause);
}

TEST_F(HomeScreenTest, TodayFollowsTheHistory) {
  world.start();
  build();
  EXPECT_EQ(text("home.todayBreaks"), "No breaks yet today.");
  EXPECT_EQ(text("home.blinkSets"), "0 of 3 full blink sets");
  control("home.takeBreak")->activate();
  world.run(Job<void>::fromValue());
  ASSERT_EQ(world.scheduler().phase(), Phase::inBreak);
  EXPECT_EQ(text("home.status"), "Break in progress");
  EXPECT_FALSE(control("home.takeBreak")->hasAction());
  EXPECT_TRUE(shown("home.pause30"));  // the pauses stay in a break
  world.report(FeedbackCompleted{BreakKind::micro, 40, 30, true, false});
  ASSERT_TRUE(QTest::qWaitFor([&] { return text("home.todayBreaks") == "1 of 1 eye breaks taken"; }, 3000))
      << text("home.todayBreaks").toStdString();
  EXPECT_EQ(text("home.todayRest"), "0 of 0 rest breaks taken");
  EXPECT_EQ(text("home.blinkSets"), "1 of 3 full blink sets");
  EXPECT_EQ(home->findChild<BlinkSetEyes*>("home.blinkEyes")->count(), 1);
}

TEST_F(HomeScreenTest, TheNavigationRowsOpenPagesThatCloseAgain) {
  build();
  for (const char* key : {"home.stats", "home.gallery", "home.settings"}) {
    control(key)->activate();
    EXPECT_EQ(nav->depth(), 2) << key;
    auto* back = nav->top()->findChild<PeluIconButton*>("appBar.back");
    ASSERT_NE(back, nullptr) << key;
    back->activate();
    EXPECT_EQ(nav->depth(), 1) << key;
  }
}

// At twice the text size the page still fits its width: the pause buttons wrap onto more rows.
TEST_F(HomeScreenTest, LargeTextWrapsInsteadOfOverflowing) {
  world.start();
  build();
  const int oneRow = control("home.pause30")->y();
  EXPECT_EQ(control("home.pauseTomorrow")->y(), oneRow);
  UiEnvironment::instance().setTextScale(2.0);
  nav->resize(480, 900);
  home->refresh();
  processPostedEvents();
  QTest::qWait(50);
  for (const char* key : {"home.pause30", "home.pause60", "home.pauseTomorrow", "home.takeBreak"}) {
    QWidget* w = control(key);
    const QRect inPage(w->mapTo(home, QPoint(0, 0)), w->size());
    EXPECT_LE(inPage.right(), home->width()) << key;
    EXPECT_GE(inPage.left(), 0) << key;
  }
  EXPECT_GT(control("home.pauseTomorrow")->y(), control("home.pause30")->y());
  QDir().mkpath("artifacts");
  nav->grab().save("artifacts/home_text_scale_2.png");
  UiEnvironment::instance().setTextScale(1.0);
}

}  // namespace
}  // namespace pelu
