/*
 * Checks the geometry and the painted pixels of three painters: a progress ring, a breathing
 * circle and a thumb. Static functions are compared with worked numbers for a given box. Then a
 * painter is built with its state and colours, paints onto a transparent canvas of that size, and
 * single pixels are sampled where the geometry predicts paint or none.
 */
#include "ui/painters/ring_painters.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace pelu;
using namespace std::chrono_literals;

namespace {

// Starts fully transparent, so alpha 0 at a sampled point shows that nothing was painted there.
QImage canvas(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

TEST(ProgressRingPainterTest, GeometryScalesWithTheBox) {
  // The radius is 3/7 of the shorter side: 80 * 3 / 7 = 34.2857, and 56 * 3 / 7 = 24.
  EXPECT_NEAR(ProgressRingPainter::radiusFor(QSizeF(112, 80)), 34.2857, 1e-3);
  EXPECT_EQ(ProgressRingPainter::radiusFor(QSizeF(56, 56)), 24);
}

TEST(ProgressRingPainterTest, TrackAndArcFromTheTopClockwise) {
  struct Case {
    double progress;
    bool arcRight;  // the arc covers the right-hand point of the ring
    bool arcLeft;
  };
  // Progress 0.3 sweeps 108 degrees from the top, which passes the right-hand point at 90 but not
  // the left-hand one at 270. Values below 0 act like 0 and values above 1 like 1.
  for (Case c : {Case{0, false, false}, Case{-1, false, false}, Case{0.3, true, false}, Case{1, true, true},
                 Case{1.5, true, true}}) {
    SCOPED_TRACE(c.progress);
    QImage image = canvas(QSize(112, 80));
    QPainter p(&image);
    ProgressRingPainter(c.progress, QColor(255, 0, 0), QColor(0, 0, 255)).paint(p, QSizeF(112, 80));
    p.end();
    // The radius of 34.2857 rounded to a whole pixel, which still falls within the stroke.
    const int r = 34;
    EXPECT_EQ(image.pixelColor(56 + r, 40).red() > 200, c.arcRight);
    EXPECT_EQ(image.pixelColor(56 - r, 40).red() > 200, c.arcLeft);
    if (!c.arcLeft) {
      EXPECT_GT(image.pixelColor(56 - r, 40).blue(), 200);  // the track
    }
    EXPECT_EQ(image.pixelColor(56, 40).alpha(), 0);
  }
  EXPECT_TRUE(ProgressRingPainter(0.5, Qt::red, Qt::blue).shouldRepaint(ProgressRingPainter(0.4, Qt::red, Qt::blue)));
  // A difference in the fourth argument alone does not ask for a repaint.
  EXPECT_FALSE(
      ProgressRingPainter(0.5, Qt::red, Qt::blue, 6).shouldRepaint(ProgressRingPainter(0.5, Qt::red, Qt::blue, 9)));
}

TEST(BreathRingPainterTest, BreathCycleAndGeometry) {
  struct Case {
    std::chrono::milliseconds t;
    double breath;
  };
  // One cycle lasts 10 s: up during the first 4 s, down during the next 6 s, so 7 s is halfway
  // down. Negative times wrap, making -8 s the same as 2 s.
  for (Case c :
       {Case{0ms, 0}, Case{2000ms, 0.5}, Case{4000ms, 1}, Case{7000ms, 0.5}, Case{10000ms, 0}, Case{-8000ms, 0.5}}) {
    SCOPED_TRACE(c.t.count());
    EXPECT_NEAR(BreathRingPainter::breathAt(c.t), c.breath, 0.01);  // the sine curve is nearly symmetric
  }
  EXPECT_NEAR(BreathRingPainter::radius(QSizeF(200, 300), 0), 36, 1e-9);
  EXPECT_NEAR(BreathRingPainter::radius(QSizeF(200, 300), 1), 64, 1e-9);
  EXPECT_NEAR(BreathRingPainter::fillAlpha(0), 0.25, 1e-9);
  EXPECT_NEAR(BreathRingPainter::fillAlpha(1), 0.45, 1e-9);
  QImage image = canvas(QSize(200, 300));
  QPainter p(&image);
  BreathRingPainter(1, QColor(0, 0, 255), QColor(255, 0, 0)).paint(p, QSizeF(200, 300));
  p.end();
  EXPECT_NEAR(image.pixelColor(100, 150).alphaF(), 0.45, 0.01);
  EXPECT_GT(image.pixelColor(100 + 63, 150).red(), 150);  // the outline at radius 64 - 1.25
  EXPECT_EQ(image.pixelColor(100 + 70, 150).alpha(), 0);
}

TEST(ThumbPainterTest, Geometry) {
  const QSizeF big(400, 300);
  EXPECT_EQ(ThumbPainter::thumbWidth(big), 60);
  // The rectangle ends at y 360 in a box 300 high, so the thumb runs out past the bottom edge and
  // shows no lower end.
  EXPECT_EQ(ThumbPainter::thumbRRect(big), QRectF(QPointF(58, 144), QPointF(118, 360)));
  // The nail's measures are shares of the thumb width 60: 0.6 wide (36), 0.62 high (37.2) and 0.26
  // as the corner radius (15.6).
  const QRectF nail = ThumbPainter::nailRRect(big);
  EXPECT_NEAR(nail.left(), 70, 1e-9);
  EXPECT_NEAR(nail.top(), 152.4, 1e-9);
  EXPECT_NEAR(nail.right(), 106, 1e-9);
  EXPECT_NEAR(nail.bottom(), 189.6, 1e-9);
  EXPECT_NEAR(ThumbPainter::nailRadius(big), 15.6, 1e-9);
  const QSizeF small(100, 100);
  // Small boxes do not simply scale down: the share used above, 60 of 400, would give 15 here.
  EXPECT_EQ(ThumbPainter::thumbWidth(small), 34);
  EXPECT_NEAR(ThumbPainter::thumbRRect(small).center().x(), 27.2, 1e-9);
}

TEST(ThumbPainterTest, PaintsTiltedFromTheBottomEdge) {
  QImage image = canvas(QSize(400, 300));
  QPainter p(&image);
  ThumbPainter(QColor(255, 255, 255), QColor(255, 200, 200), QColor(0, 0, 0)).paint(p, QSizeF(400, 300));
  p.end();
  EXPECT_EQ(image.pixelColor(88, 290).red(), 255);  // the thumb near its base
  EXPECT_EQ(image.pixelColor(300, 150).alpha(), 0);
  // Tilted counter-clockwise about its base: its top leans left of the upright shape.
  EXPECT_EQ(image.pixelColor(60, 160).alpha(), 255);
  // The upright rectangle spans x 58 to 118, and the tilt leaves its right side empty at this
  // height.
  EXPECT_EQ(image.pixelColor(117, 160).alpha(), 0);
}

}  // namespace
