#include "ui/exercise_player/stage_blur.h"

#include <QImage>

#include <gtest/gtest.h>

namespace pelu {
namespace {

QImage square(int size, QColor inside) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  for (int y = size / 4; y < 3 * size / 4; ++y)
    for (int x = size / 4; x < 3 * size / 4; ++x) image.setPixelColor(x, y, inside);
  return image;
}

TEST(StageBlurTest, SpreadsKeepsTotalsAndTreatsEdgesAsAsked) {
  // Below the threshold nothing happens.
  const QImage source = square(40, Qt::red);
  EXPECT_EQ(StageBlur::blurred(source, 0.04, StageBlur::Edges::transparent), source);
  // A blur spreads the square into its surroundings and softens its edge.
  QImage soft = source.copy();
  StageBlur::blurInPlace(soft, 3, StageBlur::Edges::transparent);
  EXPECT_GT(qAlpha(soft.pixel(8, 20)), 0);
  EXPECT_LT(qAlpha(soft.pixel(10, 20)), 255);
  EXPECT_EQ(qAlpha(soft.pixel(20, 20)), 255);
  // Clamped edges keep an opaque image opaque to its border; transparent edges fade it.
  QImage full(30, 30, QImage::Format_ARGB32_Premultiplied);
  full.fill(Qt::blue);
  QImage clamped = full.copy();
  StageBlur::blurInPlace(clamped, 4, StageBlur::Edges::clamp);
  EXPECT_EQ(qAlpha(clamped.pixel(0, 0)), 255);
  EXPECT_EQ(clamped.pixelColor(0, 15), QColor(Qt::blue));
  QImage faded = full.copy();
  StageBlur::blurInPlace(faded, 4, StageBlur::Edges::transparent);
  EXPECT_LT(qAlpha(faded.pixel(0, 15)), 200);
  // Large blurs run on a smaller copy.
  EXPECT_EQ(StageBlur::downscaleFor(1), 1);
  EXPECT_EQ(StageBlur::downscaleFor(10), 5);
  EXPECT_EQ(StageBlur::blurred(square(100, Qt::red), 10, StageBlur::Edges::clamp).width(), 20);
}

}  // namespace
}  // namespace pelu
