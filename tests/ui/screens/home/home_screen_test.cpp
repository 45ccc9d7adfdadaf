#include "ui/screens/home/home_screen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "testing/fake_announcer.h"
#include "ui/cat/cat_controller.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/token_scope.h"
#include "ui/screens/home/home_cat.h"
#include "ui/screens/common/display_formats.h"
#include "ui/screens/ios_guide/ios_shortcut_guide_screen.h"
#include "ui/screens/phone_world.h"
#include "ui/screens/screen_world.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/widgets/blink_set_eyes.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/pelu_list_row.h"
#include "ui/widgets/section_card.h"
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

// --- phones, in the root app at phone size ---------------------------------------------------

class PhoneHomeTest : public ::testing::TestWithParam<ThemePreference> {
 protected:
  const char* themeName() const { return GetParam() == ThemePreference::dark ? "dark" : "light"; }
  static QString text(testing::PhoneWorld& w, const char* key) {
    auto* label = w.find<PeluLabel>(QLatin1String(key));
    return label != nullptr ? label->text() : QString();
  }
  static QString pausedUntil(WallTime until) {
    const LocalDateTime t = pelu::testing::toLocal(until);
    return QStringLiteral("Paused until %1:%2")
        .arg(t.hour, 2, 10, QLatin1Char('0'))
        .arg(t.minute, 2, 10, QLatin1Char('0'));
  }
  // The navigation rows of the home page, top to bottom, by their labels.
  static QStringList navRows(testing::PhoneWorld& w) {
    QList<PeluListRow*> rows;
    for (auto* row : w.top()->findChildren<PeluListRow*>())
      if (row->isVisible()) rows << row;
    std::sort(rows.begin(), rows.end(), [&](PeluListRow* a, PeluListRow* b) {
      return a->mapTo(w.top(), QPoint()).y() < b->mapTo(w.top(), QPoint()).y();
    });
    QStringList labels;
    for (auto* row : rows) labels << row->title();
    return labels;
  }
};

// Android: the monitor's time to the next break, "Counts screen-on time.", a break held back
// by a quiet reason, a pause; no rest line, no return hint and no "Shortcut setup".
TEST_P(PhoneHomeTest, AndroidCountsScreenOnTimeFromTheMonitor) {
  testing::PhoneWorld w(PlatformKind::android, true);
  w.start();
  MonitorSnapshot snapshot;
  snapshot.running = true;
  snapshot.next = std::chrono::minutes(12);
  w.monitor->push(snapshot);
  w.open(GetParam());
  ASSERT_TRUE(QTest::qWaitFor([&] { return text(w, "home.status") == "Next break in 12 min"; }, 3000))
      << text(w, "home.status").toStdString();
  EXPECT_EQ(text(w, "home.detail"), "Counts screen-on time.");
  EXPECT_EQ(w.find("home.rest"), nullptr);
  EXPECT_EQ(w.find("home.returnHint"), nullptr);
  EXPECT_EQ(navRows(w), (QStringList{"Stats", "Exercise gallery", "Settings"}));
  w.shootWhole(QStringLiteral("android_home_%1").arg(themeName()));

  // A pending break held back by the app in front.
  snapshot.pending = BreakKind::micro;
  snapshot.next.reset();
  snapshot.quiet = QuietSet{QuietReason::deferApp};
  w.monitor->push(snapshot);
  ASSERT_TRUE(QTest::qWaitFor([&] { return text(w, "home.status") == "Break waiting"; }, 3000));
  EXPECT_EQ(text(w, "home.detail"), "Waiting for the app you are using to finish.");

  // Paused: the pause end, no detail, "Resume" alone; the monitor's time is not shown.
  snapshot = MonitorSnapshot{};
  snapshot.running = true;
  snapshot.next = std::chrono::minutes(5);
  w.monitor->push(snapshot);
  w.click(w.find("home.pause60"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.controllers->scheduler()->isPaused(); }, 3000));
  w.settle();
  EXPECT_EQ(text(w, "home.status"), pausedUntil(w.clock.wall + std::chrono::minutes(60)));
  EXPECT_EQ(w.find("home.detail"), nullptr);
  EXPECT_NE(w.find("home.resume"), nullptr);
  EXPECT_EQ(w.find("home.pause30"), nullptr);
  w.click(w.find("home.resume"));
  w.monitor->push(snapshot);  // the monitor answers the resync
  ASSERT_TRUE(QTest::qWaitFor([&] { return text(w, "home.status") == "Next break in 5 min"; }, 3000))
      << text(w, "home.status").toStdString();
}

// iOS: the interval less the time counted in tracked apps, "Counts time in the apps you
// track.", the "Shortcut setup" row between the gallery and settings, and the return hint after
// a break that a tracked app without a link opened.
TEST_P(PhoneHomeTest, IosShowsTheReturnHintAndTheShortcutSetupRow) {
  testing::PhoneWorld w(PlatformKind::ios, true);
  IosAccum accum;
  accum.microSec = 5 * 60;
  w.run(w.prefs.setIosAccum(accum));
  w.start();
  w.open(GetParam());
  const Micros next = iosNextIn(w.controllers->settings()->config(), accum);
  EXPECT_EQ(text(w, "home.status"), QString::fromStdString("Next break in " + display::formatDuration(next)));
  EXPECT_EQ(text(w, "home.detail"), "Counts time in the apps you track.");
  EXPECT_EQ(w.find("home.rest"), nullptr);
  EXPECT_EQ(w.find("home.returnHint"), nullptr);
  EXPECT_EQ(navRows(w), (QStringList{"Stats", "Exercise gallery", "Shortcut setup", "Settings"}));

  // The guide from home offers every app of the table.
  w.click(w.find("home.iosGuide"));
  auto* guide = qobject_cast<IosShortcutGuideScreen*>(w.top());
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->apps().size(), TrackedApps::all().size());
  w.shoot(QStringLiteral("ios_home_guide_%1").arg(themeName()));
  QTest::keyClick(w.navigator(), Qt::Key_Escape);
  w.settle();
  ASSERT_EQ(w.navigator()->depth(), 1);

  // Safari opened a break; it has no link to go back by, so the hint asks to swipe back.
  w.iosBridge->queueAction(PendingAction{BreakKind::micro, "safari"});
  w.run(w.controllers->onResumed());
  // The break covers the app; the home page behind it says so.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.app->shownName() == "break"; }, 3000));
  EXPECT_EQ(w.controllers->scheduler()->phase(), Phase::inBreak);
  w.presenter->report(FeedbackCompleted{BreakKind::micro, 20, 20, false, true});
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.app->shownName() == "app"; }, 3000));
  auto* hint = w.waitFind<SectionCard>("home.returnHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(text(w, "home.returnHint.text"), "Swipe back to continue.");
  EXPECT_TRUE(hint->isTappable());
  // It comes first, above the cat and the headline.
  EXPECT_LT(hint->mapTo(w.top(), QPoint()).y(), w.find("home.status")->mapTo(w.top(), QPoint()).y());
  w.shootWhole(QStringLiteral("ios_home_hint_%1").arg(themeName()));
  w.click(hint);
  EXPECT_FALSE(w.ios().returnHint().has_value());
  EXPECT_EQ(w.find("home.returnHint"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Themes, PhoneHomeTest, ::testing::Values(ThemePreference::light, ThemePreference::dark),
                         [](const auto& info) { return info.param == ThemePreference::dark ? "Dark" : "Light"; });

}  // namespace
}  // namespace pelu
