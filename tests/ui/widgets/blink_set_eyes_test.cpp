/*
 * Paints single eyes into images and probes pixels to tell the open eye from the closed one and to
 * check scaling, then checks the row widget's size, state and accessibility. Colours that differ
 * strongly let one pixel show which part was painted.
 */
#include "ui/widgets/blink_set_eyes.h"

#include <QAccessible>
#include <QPainter>

#include "ui/theme/pelu_tokens.h"
#include "widget_fixture.h"

using namespace pelu;

namespace {

QImage paintEye(bool open, QSize size, QColor white = PeluTokens::light().paleFill) {
  QImage img(size, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  BlinkSetEyePainter{open, QColor(Qt::black), white, QColor(Qt::red)}.paint(&p, QSizeF(size));
  return img;
}

TEST(BlinkSetEyePainter, OpenEyeHasWhiteAndPupilClosedEyeIsDashes) {
  const QImage open = paintEye(true, QSize(30, 24));
  EXPECT_EQ(open.pixelColor(15, 12), QColor(Qt::red));              // pupil
  EXPECT_EQ(open.pixelColor(7, 12), PeluTokens::light().paleFill);  // eye white
  const QImage closed = paintEye(false, QSize(30, 24));
  EXPECT_EQ(closed.pixelColor(15, 12), QColor(Qt::white));  // nothing filled
  // Along the top of the outline, dashes and gaps alternate.
  int dark = 0, light = 0;
  // Each of the 18 columns counts as dark or light. A solid outline leaves light at 0 and a
  // missing one leaves dark at 0, so both fail.
  for (int x = 6; x < 24; ++x) (closed.pixelColor(x, 3).lightness() < 128 ? dark : light)++;
  EXPECT_GT(dark, 3);
  EXPECT_GT(light, 3);
}

TEST(BlinkSetEyePainter, DoubleSizeDoublesEveryMeasure) {
  // A pure white fill adds no ink to the measurement below; the default pale fill would add a
  // little in each row.
  const QImage small = paintEye(true, QSize(30, 24), Qt::white);
  const QImage big = paintEye(true, QSize(60, 48), Qt::white);
  // The outline's top edge, measured as ink coverage down the middle column: 2.5 px at 1x, 5 at
  // 2x (the stroke scales with the grid).
  const auto thickness = [](const QImage& img, int x) {
    double ink = 0;
    // Antialiased edge rows count as fractions. Just the top fifth is scanned, 4 rows of 24 or 9
    // of 48, to keep the pupil out of the sum.
    for (int y = 0; y < img.height() / 5; ++y) ink += (255 - img.pixelColor(x, y).lightness()) / 255.0;
    return ink;
  };
  EXPECT_NEAR(thickness(small, 15), 2.5, 0.3);
  EXPECT_NEAR(thickness(big, 30), 5.0, 0.3);
}

class BlinkSetEyesTest : public pelu::testing::WidgetFixture {};

TEST_F(BlinkSetEyesTest, RowOfThreeOpenFromTheLeftAndHidden) {
  auto* eyes = new BlinkSetEyes(1, 3);
  column->addWidget(eyes, 0, Qt::AlignLeft);
  showAt(QSize(200, 100));
  // Three 30 px eyes with two 4 px gaps make 98, so eyes start every 34 px.
  EXPECT_EQ(eyes->size(), QSize(98, 24));
  EXPECT_TRUE(eyes->isOpen(0));
  EXPECT_FALSE(eyes->isOpen(1));
  EXPECT_EQ(pixelAt(eyes, QPointF(15, 12)), PeluTokens::light().pupil);
  EXPECT_EQ(pixelAt(eyes, QPointF(34 + 15, 12)), PeluTokens::light().background);
  // Counts outside 0 to 3 are accepted: 5 opens the whole row and -1 opens none.
  eyes->setCount(5);
  EXPECT_TRUE(eyes->isOpen(2));
  eyes->setCount(-1);
  EXPECT_FALSE(eyes->isOpen(0));
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(eyes)->state().invisible);
}

}  // namespace
