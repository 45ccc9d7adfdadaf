/*
 * Checks the length and path of the tick for a given progress, then paints the check into an image
 * and samples single pixels. Geometry is compared as numbers; painting is judged by where the disc
 * is and is not.
 */
#include "ui/break/check_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace pelu {
namespace {

TEST(CheckPainterTest, VisibleLengthAndPath) {
  EXPECT_DOUBLE_EQ(CheckPainter::visibleLength(0), 0);
  // Length grows by 40 per unit of progress and is capped at the full 35.3969, reached near 0.885,
  // so 1 and 2 give the same.
  EXPECT_DOUBLE_EQ(CheckPainter::visibleLength(0.2), 8);
  EXPECT_DOUBLE_EQ(CheckPainter::visibleLength(0.5), 20);
  EXPECT_NEAR(CheckPainter::visibleLength(1), 35.3969, 1e-4);
  EXPECT_NEAR(CheckPainter::visibleLength(2), 35.3969, 1e-4);
  EXPECT_NEAR(CheckPainter::tickPath(8).length(), 8, 1e-6);
  EXPECT_NEAR(CheckPainter::tickPath(20).length(), 20, 1e-6);  // short leg and 8.686 of the long one
  const QPainterPath whole = CheckPainter::tickPath(CheckPainter::kTickLength);
  EXPECT_NEAR(whole.length(), 35.3969, 1e-4);
  EXPECT_NEAR(whole.currentPosition().x(), 44, 1e-9);
  EXPECT_NEAR(whole.currentPosition().y(), 23, 1e-9);
}

TEST(CheckPainterTest, PaintsACentredSquare) {
  QImage image(100, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    CheckPainter{1.0, Qt::red, Qt::black, Qt::white}.paint(&p, QRectF(0, 0, 100, 64));
  }
  // 18 px free on each side: the disc spans x 22..78.
  EXPECT_EQ(qAlpha(image.pixel(19, 32)), 0);
  EXPECT_EQ(qAlpha(image.pixel(80, 32)), 0);
  // Inside the disc but away from the tick, so the pure disc colour shows.
  EXPECT_EQ(image.pixel(50, 15), qRgb(255, 0, 0));
  QImage empty(10, 10, QImage::Format_ARGB32_Premultiplied);
  empty.fill(Qt::transparent);
  QPainter p(&empty);
  // A target without width must paint nothing.
  CheckPainter{1.0, Qt::red, Qt::black, Qt::white}.paint(&p, QRectF(0, 0, 0, 10));
  p.end();
  EXPECT_EQ(qAlpha(empty.pixel(5, 5)), 0);
}

}  // namespace
}  // namespace pelu
