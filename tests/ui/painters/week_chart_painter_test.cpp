/*
 * Tests a bar chart with one box per day, whose height shows how many breaks were offered and
 * whose filled part shows how many were taken. Lists of counts become DayStats through week(), and
 * a painter shares that list with the caller. Box rectangles are checked as numbers first; the
 * painting test then uses the same boxRect to find the pixels it samples. Letters, the spoken
 * label and the repaint rule are checked without painting.
 */
#include "ui/painters/week_chart_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "core/time/local_time.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

// Monday 4 March 2024 onwards, one day per entry: {completed, skipped, snoozed}.
std::shared_ptr<const std::vector<DayStats>> week(std::vector<std::array<int, 3>> counts, int firstDay = 4) {
  auto days = std::make_shared<std::vector<DayStats>>();
  for (std::size_t i = 0; i < counts.size(); ++i) {
    DayStats d;
    // Seven entries from the default first day run from Monday the 4th to Sunday the 10th.
    d.day = pelu::testing::fromLocal(2024, 3, firstDay + static_cast<int>(i));
    KindStats k;
    k.completed = counts[i][0];
    k.skipped = counts[i][1];
    k.snoozed = counts[i][2];
    // A day holds a single kind, so its totals are exactly the three counts given.
    d.byKind = {{BreakKind::micro, k}};
    days->push_back(d);
  }
  return days;
}

// The five colours differ from one another and from the white background, so an exact pixel match
// tells which part was painted there.
const WeekChartPainter::Colors kColors{QColor(0x11, 0x11, 0x11), QColor(0xEE, 0xEE, 0xEE), QColor(0x22, 0x88, 0x22),
                                       QColor(0x99, 0x99, 0x99), QColor(0x00, 0x00, 0xFF)};

class WeekChartPainterTest : public ::testing::Test {
 protected:
  // A member rather than a local, so the guard is in force before a test body builds its dates and
  // until the body has finished.
  testing::ZoneGuard zone{0};
};

TEST_F(WeekChartPainterTest, BoxGeometry) {
  // A case may check its own number of days, since the loop below runs over the expected heights.
  struct Case {
    const char* name;
    std::vector<std::array<int, 3>> counts;
    QSizeF size;
    double textScale;
    std::vector<double> heights;  // per day
  };
  // Offered means completed plus skipped, and a height is C * offered / the largest offered, but
  // at least 5 px unless C itself is smaller. With C = 112 and a maximum of 4, one offered gives
  // 28 and three give 84.
  const std::vector<Case> cases = {
      // C = 130 − 12 − 6 = 112; nothing offered: 5 px boxes, the divisor being 1.
      {"nothing offered", std::vector<std::array<int, 3>>(7, {0, 0, 0}), {350, 130}, 1, {5, 5, 5, 5, 5, 5, 5}},
      // The tallest day (4 offered) fills C; 2 offered half of it; a snooze is not offered.
      {"by offered",
       {{4, 0, 0}, {1, 1, 0}, {0, 0, 3}, {0, 1, 0}, {0, 0, 0}, {2, 2, 0}, {3, 0, 0}},
       {350, 130},
       1,
       {112, 56, 5, 28, 5, 112, 84}},
      // C = 20 − 18 = 2: every box is C high; C = 0: no height at all.
      {"small height", {{4, 0, 0}, {0, 0, 0}}, {100, 20}, 1, {2, 2}},
      {"no chart height", {{4, 0, 0}, {0, 0, 0}}, {100, 18}, 1, {0, 0}},
      // Text scale 2: L = 24, C = 100.
      {"larger text", {{4, 0, 0}, {1, 0, 0}}, {100, 130}, 2, {100, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WeekChartPainter painter(week(c.counts), kColors, c.textScale);
    // C is the height left after the letter line, 12 px times the text scale, and the 6 px gap. It
    // stops at 0 for boxes too low to hold both.
    const double chart = std::max(0.0, c.size.height() - 12 * c.textScale - 6);
    const double n = static_cast<double>(c.counts.size());
    // Days share the width left by 10 px gaps: seven days in 350 px get (350 - 60) / 7, about 41.4
    // px each.
    const double width = (c.size.width() - (n - 1) * 10) / n;
    for (std::size_t i = 0; i < c.heights.size(); ++i) {
      const QRectF r = painter.boxRect(static_cast<int>(i), c.size);
      EXPECT_NEAR(r.height(), c.heights[i], 1e-9) << i;
      EXPECT_NEAR(r.bottom(), chart, 1e-9) << i;  // one base line
      EXPECT_NEAR(r.left(), i * (width + 10), 1e-9) << i;
      EXPECT_NEAR(r.width(), width, 1e-9) << i;
    }
  }
}

TEST_F(WeekChartPainterTest, PaintsFillRingAndLetters) {
  // Day 0: 4 of 4 taken (full); day 1: 0 of 4 taken; day 2: 2 of 4 taken.
  const WeekChartPainter painter(week({{4, 0, 0}, {0, 4, 0}, {2, 2, 0}}), kColors);
  // Three days with 10 px gaps give boxes (320 - 20) / 3 = 100 px wide. Each day has 4 offered, so
  // all three boxes are 112 px high and differ just in their fill.
  const QSize size(320, 130);
  QImage img(size, QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    painter.paint(&p, size);
  }
  auto at = [&](QPointF pt) { return img.pixelColor(pt.toPoint()); };
  const QRectF full = painter.boxRect(0, size), none = painter.boxRect(1, size), half = painter.boxRect(2, size);
  EXPECT_EQ(at(full.center()), kColors.fill);
  EXPECT_EQ(at(QPointF(full.center().x(), full.top() + 4)), kColors.fill);  // up to the inner top
  EXPECT_EQ(at(none.center()), kColors.box);
  EXPECT_EQ(at(QPointF(none.left() + 1, none.center().y())), kColors.ring);  // the ring over the box
  // The fill rises from the bottom. In the half-filled box of 112 px, a point 28 px below the top
  // is still empty, and one 84 px down lies in the fill.
  EXPECT_EQ(at(QPointF(half.center().x(), half.top() + half.height() * 0.25)), kColors.box);
  EXPECT_EQ(at(QPointF(half.center().x(), half.top() + half.height() * 0.75)), kColors.fill);
  // The boxes end at y 112 and the letters start at 118, so y 115 lies in the middle of the gap.
  EXPECT_EQ(at(QPointF(full.center().x(), full.bottom() + 3)), QColor(Qt::white));  // the 6 px gap

  // The newest day's letter in the strong colour, the others in the label colour.
  auto hasColor = [&](const QRectF& box, const QColor& colour) {
    // Looks through the 12 px letter line below one box. A single pixel in exactly the wanted
    // colour is enough, because the blended edges of a glyph match neither colour.
    for (int y = size.height() - 12; y < size.height(); ++y)
      for (int x = static_cast<int>(box.left()); x < static_cast<int>(box.right()); ++x)
        if (img.pixelColor(x, y) == colour) return true;
    return false;
  };
  EXPECT_TRUE(hasColor(full, kColors.label));
  EXPECT_FALSE(hasColor(full, kColors.strongLabel));
  EXPECT_TRUE(hasColor(half, kColors.strongLabel));
}

TEST_F(WeekChartPainterTest, NothingWithoutDaysOrSize) {
  // Two sizes without area, each followed by an empty list at full size. The image itself is 300
  // by 130, so anything painted despite a zero side would have room to show.
  for (const QSize size : {QSize(0, 130), QSize(300, 0)}) {
    QImage img(QSize(300, 130), QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    WeekChartPainter(week({{4, 0, 0}}), kColors).paint(&p, size);
    WeekChartPainter(week({}), kColors).paint(&p, QSize(300, 130));
    p.end();
    for (int y = 0; y < 130; y += 7)
      for (int x = 0; x < 300; x += 7) ASSERT_EQ(img.pixelColor(x, y), QColor(Qt::white));
  }
}

TEST_F(WeekChartPainterTest, LettersAndTheSpokenLabel) {
  const auto days = week({{3, 1, 0}, {0, 0, 2}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}});
  QStringList letters;
  for (const DayStats& d : *days) letters << WeekChartPainter::letterOf(d);
  EXPECT_EQ(letters.join(""), "MTWTFSS");
  // The second number is completed plus skipped: 3 and 1 read "3 of 4", while Tuesday's two
  // snoozes count as nothing offered. Sentences are joined by a full stop, with none after the
  // last.
  EXPECT_EQ(WeekChartPainter::semanticLabel(*days),
            "Monday: 3 of 4 taken. Tuesday: 0 of 0 taken. Wednesday: 1 of 1 taken. Thursday: 0 of 0 taken. "
            "Friday: 0 of 0 taken. Saturday: 0 of 0 taken. Sunday: 2 of 2 taken");
}

TEST_F(WeekChartPainterTest, RepaintsOnlyForAnotherListOrLook) {
  const auto days = week({{1, 0, 0}});
  const WeekChartPainter a(days, kColors);
  // Both painters hold the same list object, which together with equal colours and text scale
  // means there is nothing to repaint.
  EXPECT_FALSE(WeekChartPainter(days, kColors).shouldRepaint(a));
  EXPECT_TRUE(WeekChartPainter(week({{1, 0, 0}}), kColors).shouldRepaint(a));  // equal content, new list
  auto other = kColors;
  other.ring = Qt::red;
  EXPECT_TRUE(WeekChartPainter(days, other).shouldRepaint(a));
  EXPECT_TRUE(WeekChartPainter(days, kColors, 1.5).shouldRepaint(a));
}

}  // namespace
}  // namespace pelu
