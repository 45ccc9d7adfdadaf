#include "ui/break/pills.h"

#include <QTest>

#include <gtest/gtest.h>

#include "break_rig.h"
#include "ui/kernel/ui_environment.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

TEST(HeadsUpPillTest, CountsDownWholeSecondsAndBlinksOnceAtZero) {
  testing::BreakTime time;
  QWidget window;
  auto* pill = new HeadsUpPill(
      BreakKind::micro, 10s, [] {}, time.tickers(), &window);
  pill->resize(320, 68);
  window.show();
  EXPECT_EQ(pill->text(), "Eye break in 10 s");
  time.advance(999ms);
  EXPECT_EQ(pill->text(), "Eye break in 10 s");
  time.advance(1ms);
  EXPECT_EQ(pill->text(), "Eye break in 9 s");
  time.advance(8s);
  EXPECT_EQ(pill->text(), "Eye break in 1 s");
  EXPECT_EQ(pill->blinks(), 0);
  time.advance(1s);
  EXPECT_EQ(pill->text(), "Eye break in 0 s");
  EXPECT_EQ(pill->blinks(), 1);
  EXPECT_FALSE(pill->clock().isRunning()) << "no more ticks after 0";
  time.advance(2s);
  EXPECT_EQ(pill->blinks(), 1);
  ASSERT_NE(window.findChild<PeluTextButton*>("headsUp.postpone"), nullptr);
}

TEST(HeadsUpPillTest, ZeroLeadRestKindAndNoPostpone) {
  testing::BreakTime time;
  HeadsUpPill zero(BreakKind::micro, 0s, {}, time.tickers());
  EXPECT_EQ(zero.text(), "Eye break in 0 s");
  time.advance(100ms);
  EXPECT_EQ(zero.blinks(), 0);
  EXPECT_EQ(zero.findChild<PeluTextButton*>("headsUp.postpone"), nullptr);
  HeadsUpPill rest(BreakKind::short_, 3s, {}, time.tickers());
  EXPECT_EQ(rest.text(), "Rest break in 3 s");
  EXPECT_EQ(HeadsUpPill::label(BreakKind::long_, 7), "Rest break in 7 s");
}

TEST(HeadsUpPillTest, SharedTexts) {
  EXPECT_EQ(HeadsUpPill::postponedLabel(300s), "Postponed 5 min");
  EXPECT_EQ(HeadsUpPill::postponedLabel(45s), "Postponed 45 s");
  EXPECT_EQ(HeadsUpPill::postponedLabel(90s), "Postponed 1 min");
  for (Friction f : enumValues<Friction>())
    for (BreakKind k : enumValues<BreakKind>()) EXPECT_EQ(HeadsUpPill::postponeFor(f, k), Micros(300s));
}

TEST(PillFrameTest, FixedWidthGrowsWithTwoLinesAndTheTextTakesFreedWidth) {
  QWidget window;
  window.resize(700, 300);
  auto* shortNotice = new NoticePill(QStringLiteral("Back soon"), {}, &window);
  auto* longNotice = new NoticePill(
      QStringLiteral("A long notice message that needs two lines of the pill to be read in full"), [] {}, &window);
  EXPECT_EQ(shortNotice->frame()->sizeHint(), QSize(320, 64 + 4));
  EXPECT_EQ(longNotice->frame()->sizeHint().width(), 320);
  shortNotice->setGeometry(0, 0, 320, 68);
  longNotice->setGeometry(340, 0, 320, 68);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* withButton = longNotice->findChild<PeluLabel*>("notice.text");
  auto* without = shortNotice->findChild<PeluLabel*>("notice.text");
  EXPECT_LT(withButton->width(), without->width());
  EXPECT_LE(longNotice->findChild<PeluTextButton*>("notice.postpone")->width(), 117);
  // Larger text: two lines no longer fit in 64 and the pill grows.
  UiEnvironment::instance().setTextScale(2.5);
  EXPECT_GT(longNotice->frame()->pillHeight(), 64);
  UiEnvironment::instance().setTextScale(1.0);
  // In a pill window the excess is clipped: the child keeps its height at the top centre.
  PillWindowBackdrop backdrop(new NoticePill(QStringLiteral("Hello")));
  backdrop.resize(400, 40);
  backdrop.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
  EXPECT_EQ(backdrop.child()->geometry(), QRect(40, 0, 320, 68));
}

}  // namespace
}  // namespace pelu
