/*
 * Tests the statistics screen with real controllers and a history store, and its table on its own.
 * History events are appended first, then the screen is pushed onto a navigator and shown; its
 * figures arrive later, so the tests poll until they appear. Settings changes go through the same
 * controllers and must update the rows while the screen stays open. The table test measures the
 * table itself and resizes it around the points where its layout changes.
 */
#include "ui/screens/stats/stats_screen.h"

#include <gtest/gtest.h>

#include <QTest>

#include "core/history/history_event.h"
#include "core/time/now.h"
#include "ui/kernel/ui_environment.h"
#include "ui/screens/screen_world.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/screens/stats/stats_widgets.h"
#include "ui/widgets/blink_set_eyes.h"
#include "ui/widgets/pelu_label.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using testing::ScreenWorld;

class StatsScreenTest : public ::testing::Test {
 protected:
  // Call this after the history has been filled if the first load is to include it. An empty root
  // page goes in first, so the screen sits on top of another page.
  void build() {
    nav = std::make_unique<PageNavigator>();
    nav->setRoot(new QWidget);
    screen = new StatsScreen(world.controllers);
    nav->push(screen);
    nav->resize(480, 900);
    nav->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(nav.get()));
  }
  QString text(const char* key) { return screen->findChild<PeluLabel*>(QLatin1String(key))->text(); }
  // Places the event one minute after local midnight of the test clock's day, so it counts as
  // today at whatever hour that clock stands. The day start uses the local zone, because a start
  // taken in UTC could fall on the neighbouring day.
  void append(BreakKind kind, BreakOutcome outcome, bool blinkSet = false, std::int64_t far = 0) {
    world.run(world.history->append(
        HistoryEvent::breakEvent(kind, outcome, 40, 40, far, blinkSet, false, Friction::balanced, PlatformKind::windows,
                                 startOfDay(world.clock.wall, pelu::testing::localZone()) + 1min)));
  }

  // Declared before nav so that it is destroyed after it: the screen is built on these
  // controllers.
  ScreenWorld world;
  std::unique_ptr<PageNavigator> nav;
  StatsScreen* screen = nullptr;
};

TEST_F(StatsScreenTest, LoadingFirstThenFilledInWithoutReopening) {
  // Without statistics the chart reads "Loading…".
  {
    WeekChartView chart;
    EXPECT_TRUE(chart.isLoading());
    EXPECT_EQ(chart.semantics().name, QString::fromUtf8("Loading\u2026"));
  }
  // One completed blink set with 119 seconds of far looking and one skipped break lead to the
  // figures below: 1 of 3 sets, 1 minute and 1 of 2 taken.
  append(BreakKind::micro, BreakOutcome::completed, true, 119);
  append(BreakKind::micro, BreakOutcome::skipped);
  build();

  ASSERT_TRUE(QTest::qWaitFor([&] { return text("stats.blinkSets") == "1 of 3 today"; }, 5000));
  EXPECT_EQ(screen->findChild<BlinkSetEyes*>()->count(), 1);
  EXPECT_EQ(text("stats.farLook"), "Far-look time: 1 min");
  EXPECT_TRUE(text("stats.longest").startsWith("Longest unbroken stretch: "));
  EXPECT_EQ(screen->chart()->chartPainter()->days().size(), 7u);
  EXPECT_TRUE(screen->chart()->semantics().name.endsWith(": 1 of 2 taken"));
  // The micro row shows Offered 2, Taken 1.
  QStringList counts;
  for (auto* l : screen->findChild<QWidget*>("stats.row.micro")->findChildren<PeluLabel*>()) counts << l->text();
  // The first label is the row's name, so mid(1) leaves the four counts. The second 1 is the
  // skipped break.
  EXPECT_EQ(counts.mid(1), (QStringList{"2", "1", "0", "1"}));
}

TEST_F(StatsScreenTest, SwitchedOffRowsGoUnlessOfferedToday) {
  // This one completed break is what keeps the short_ row when both intervals are cleared below;
  // long_ has no offer today, so its row goes.
  append(BreakKind::short_, BreakOutcome::completed);
  build();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->chart()->isLoading(); }, 5000));
  world.run(world.controllers->settings()->change({.clearShortEvery = true, .clearLongEvery = true}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->findChild<QWidget*>("stats.row.long") == nullptr; }, 2000));
  EXPECT_NE(screen->findChild<QWidget*>("stats.row.short"), nullptr);
  // A settings change keeps the chart's days: no repaint.
  const auto* days = &screen->chart()->chartPainter()->days();
  world.run(world.controllers->settings()->change({.squeezeEnabled = false}));
  EXPECT_EQ(&screen->chart()->chartPainter()->days(), days);
}

TEST(StatsKindTableTest, LayoutFollowsTheWidthAndTheTextScale) {
  StatsKindTable table;
  DayStats today;
  today.byKind = {{BreakKind::micro, KindStats{.completed = 12, .skipped = 3}}};
  table.setData(today, {BreakKind::micro, BreakKind::short_});
  table.show();
  // The window's first configure comes back from the X server; sizes set before it could be undone.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  // The thresholds are measured from the table, as the text widths depend on the font of the
  // machine.
  double sum = 0;
  for (double w : table.columnWidths()) sum += w;
  const double label = table.widestRowLabel();
  ASSERT_GT(sum, 0);
  auto layoutAt = [&](int width) {
    table.resize(width, 300);
    (void)QTest::qWaitFor([&] { return table.width() == width; }, 1000);
    QCoreApplication::processEvents();
    return table.layoutKind();
  };
  // The casts cut off fractions, so the extra 2 and 1 pixels keep the width at or above each
  // threshold, while minus 2 stays clearly below the column sum.
  EXPECT_EQ(layoutAt(static_cast<int>(sum + label) + 2), StatsTableLayout::inlineTable);
  EXPECT_EQ(layoutAt(static_cast<int>(sum) + 1), StatsTableLayout::stacked);
  EXPECT_EQ(layoutAt(static_cast<int>(sum) - 2), StatsTableLayout::list);
  // The short_ row exists although today has no counts for it: the list of kinds decides the rows,
  // not the data.
  EXPECT_NE(table.findChild<QWidget*>("stats.row.short"), nullptr);
  EXPECT_EQ(table.findChild<QWidget*>("stats.row.micro")->accessibleName(), "Eye breaks");

  // A larger text scale widens the columns: the same width moves from inline to stacked.
  layoutAt(static_cast<int>(sum + label) + 2);
  // The scale is changed on the live table without a resize, so the table itself has to react to
  // the environment.
  UiEnvironment::instance().setTextScale(1.6);
  EXPECT_NE(table.layoutKind(), StatsTableLayout::inlineTable);
  // The environment is shared by the whole process; going back to 1.0 checks the return to inline
  // and also keeps the larger scale away from other tests.
  UiEnvironment::instance().setTextScale(1.0);
  EXPECT_EQ(table.layoutKind(), StatsTableLayout::inlineTable);
}

}  // namespace
}  // namespace pelu
