/*
 * Checks how a dashed stroke is fitted to a path, first as numbers and then as painted pixels.
 * DashPattern turns a length and a thickness into dash, gap and count, while PathMeasure supplies
 * lengths and points along a path. The stadium border test joins the two by measuring its centre
 * line and fitting a closed pattern to that length. The painting tests draw on transparent images,
 * so any alpha found there is ink.
 */
#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

#include "ui/widgets/dash_pattern.h"
#include "ui/widgets/dashed.h"
#include "ui/widgets/path_measure.h"

using namespace pelu;

namespace {

TEST(DashPattern, FitsWholeDashesToThePath) {
  struct Case {
    double length, thickness;
    bool closed;
    double dash, gap;
    int count;
  };
  // An open path has one gap fewer than dashes: at thickness 2, ten dashes of 6 leave 40 for nine
  // gaps, 40 / 9. Closed, the same 40 is shared by ten gaps of 4. At thickness 3, eleven dashes of
  // 6 leave 34 for ten gaps, 3.4.
  const Case cases[] = {
      {100, 2, false, 6, 40.0 / 9, 10},  // open: ends with a dash exactly at 100
      {100, 2, true, 6, 4, 10},          // closed: n dashes and n gaps fill the loop
      {100, 3, false, 6, 3.4, 11},       // thick proportions 2t / t
      {10, 2, false, 10, 0, 1},          // too short for two dashes: one solid dash
      {0, 2, false, 6, 4, 0},           {-5, 2, true, 6, 4, 0},
      {100, 0, false, 0, 0, 0},  // no stroke: no dashes, no division by zero
      {100, -1, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << "/" << c.thickness << (c.closed ? " closed" : " open"));
    const DashPattern p = DashPattern::css(c.length, c.thickness, c.closed);
    EXPECT_DOUBLE_EQ(p.dash, c.dash);
    EXPECT_NEAR(p.gap, c.gap, 1e-12);
    EXPECT_EQ(p.count, c.count);
  }
  const DashPattern open = DashPattern::css(100, 2);
  // The last of the ten dashes ends at 10 × 6 + 9 × 40 / 9 = 100, the full length.
  EXPECT_NEAR(open.end(open.count - 1), 100, 1e-9);
  EXPECT_EQ(DashPattern::css(100, 2, true).toString(), "DashPattern(dash: 6.0, gap: 4.0, count: 10)");
  EXPECT_EQ(open.toString(), "DashPattern(dash: 6.0, gap: 4.444444444444445, count: 10)");
}

TEST(PathMeasure, MeasuresAndCutsLinesAndArcs) {
  QPainterPath p;
  p.moveTo(0, 0);
  p.lineTo(30, 0);
  p.lineTo(30, 40);
  // addEllipse opens a new subpath, which becomes contour 1, apart from the open polyline.
  p.addEllipse(QPointF(100, 100), 10, 10);
  const PathMeasure m(p);
  ASSERT_EQ(m.contourCount(), 2);
  EXPECT_DOUBLE_EQ(m.length(0), 70);
  EXPECT_FALSE(m.isClosed(0));
  EXPECT_NEAR(m.length(1), 2 * M_PI * 10, 0.01);
  EXPECT_TRUE(m.isClosed(1));
  // The first 30 units use up the horizontal line, and the other 15 run along the vertical one.
  EXPECT_EQ(m.pointAt(0, 45), QPointF(30, 15));

  // The cut crosses the corner at 30: it starts at x = 20 and ends 50 - 30 = 20 units along the
  // second line.
  const QPainterPath piece = m.segment(0, 20, 50);
  EXPECT_EQ(piece.elementAt(0), QPointF(20, 0));
  EXPECT_EQ(piece.currentPosition(), QPointF(30, 20));
  // Points cut from the arc stay on the circle.
  for (double d = 0; d < m.length(1); d += 3.7) {
    const QPointF q = m.pointAt(1, d);
    EXPECT_NEAR(std::hypot(q.x() - 100, q.y() - 100), 10, 0.01) << d;
  }
}

TEST(DashedStadiumBorder, CentreLineRunsClockwiseFromTheTopStraight) {
  const QRectF box(0, 0, 200, 52);
  // The line is inset by half the stroke, 1.25 on each side, so that the stroke stays inside the
  // box.
  const QPainterPath line = DashedStadiumBorder::centreLine(box, 2.5);
  const PathMeasure m(line);
  ASSERT_EQ(m.contourCount(), 1);
  // r = 197.5 × 49.5 at (1.25, 1.25); s = 24.75.
  const double s = 24.75;
  EXPECT_NEAR(m.pointAt(0, 0).x(), 1.25 + s, 1e-9);
  EXPECT_NEAR(m.pointAt(0, 0).y(), 1.25, 1e-9);
  // 197.5 - 49.5 = 148 px of straight edge, from x = 26 to x = 174. A further quarter turn reaches
  // the right extreme at 198.75.
  const double straight = 197.5 - 2 * s;
  EXPECT_NEAR(m.pointAt(0, straight).x(), 1.25 + 197.5 - s, 1e-6);  // along the top, rightwards
  EXPECT_GT(m.pointAt(0, straight + s * M_PI / 2).x(), 197.5);      // then round the right end
  EXPECT_NEAR(m.length(0), 2 * straight + 2 * M_PI * s, 0.05);

  const DashPattern p = DashPattern::css(m.length(0), 2.5, true);
  EXPECT_EQ(p.dash, 7.5);
  // The loop is about 451.5 long. With 36 dashes each period is 12.54, which leaves a gap of about
  // 5.04.
  EXPECT_NEAR(p.gap, 5, 0.3);

  // A tall box falls back to the rounded rectangle.
  EXPECT_NEAR(PathMeasure(DashedStadiumBorder::centreLine(QRectF(0, 0, 20, 80), 2)).length(0),
              2 * (78 - 18) + M_PI * 18, 0.05);
}

TEST(DashedStadiumBorder, PaintsDashesOnlyWithAVisibleSide) {
  const auto ink = [](const DashedStadiumBorder& b) {
    QImage img(220, 60, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    b.paint(&p, QRectF(10, 4, 200, 52));
    p.end();
    int n = 0;
    // Row 5 lies fully within the 2.5 px stroke, which starts at y = 4. The 140 columns keep to
    // the straight part between the rounded ends.
    for (int x = 40; x < 180; ++x) n += qAlpha(img.pixel(x, 5)) > 128 ? 1 : 0;
    return n;
  };
  const BorderSide side{Qt::black, 2.5, BorderStyle::solid};
  const int covered = ink(DashedStadiumBorder(side));
  // 7.5 on, about 5 off along the top edge: roughly 60 % inked.
  EXPECT_GT(covered, 140 * 0.45);
  EXPECT_LT(covered, 140 * 0.75);
  EXPECT_EQ(ink(DashedStadiumBorder(BorderSide::none())), 0);
  EXPECT_EQ(ink(DashedStadiumBorder(BorderSide{Qt::black, 0, BorderStyle::solid})), 0);

  EXPECT_EQ(DashedStadiumBorder(side).scale(0.5).side.width, 1.25);
  // With nothing to come from, the border grows in by scaling, so lerpFrom at 0.4 has to equal
  // scale(0.4).
  EXPECT_EQ(DashedStadiumBorder(side).lerpFrom(nullptr, 0.4), DashedStadiumBorder(side).scale(0.4));
  EXPECT_EQ(DashedStadiumBorder(side).copyWith(), DashedStadiumBorder(side));
  EXPECT_EQ(DashedStadiumBorder(side).toString(),
            "DashedStadiumBorder(BorderSide(color: 0xFF000000, width: 2.5, style: solid))");
}

TEST(DashedLinePainter, DrawsTwoPixelDashesEndingAtTheRightEdge) {
  QImage img(100, 4, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  // Ten dashes of 6 with gaps of about 4.44: the first gap spans 6 to 10.44, and the last dash
  // covers 94 to 100.
  DashedLinePainter{Qt::black, 2}.paint(&p, QSizeF(100, 2));
  p.end();
  EXPECT_GT(qAlpha(img.pixel(0, 0)), 200);
  EXPECT_GT(qAlpha(img.pixel(99, 1)), 200);
  EXPECT_EQ(qAlpha(img.pixel(50, 3)), 0);
  EXPECT_EQ(qAlpha(img.pixel(7, 0)), 0);  // first gap after the 6 px dash
}

}  // namespace
