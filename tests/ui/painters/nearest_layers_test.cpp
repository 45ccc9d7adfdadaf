/*
 * Holds drawNearest to QPainter's unfiltered result pixel for pixel, and drawDoubled to Qt's
 * smooth scaling within a small tolerance. The source pictures are computed from x, y and a salt,
 * so a failure repeats exactly. A picture is turned into LayerRuns, a NearestLayer points at those
 * runs and adds a target rectangle and row limits, and drawNearest takes a span of such layers,
 * bottom layer first. Blended pixels depend on what was there before, so both sides start from
 * equal backdrops or from contents the drawing has to replace.
 */
#include "ui/painters/nearest_layers.h"

#include <gtest/gtest.h>

#include "testing/image_difference.h"

#include <QPainter>

#include <algorithm>

using namespace pelu;

namespace {

// A picture with clear, translucent and opaque runs whose colours change along both axes.
QImage fixture(QSize size, int salt = 0) {
  QImage image(size, QImage::Format_ARGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      // The band grows by one per pixel, so a row repeats two clear, two translucent and three
      // opaque pixels, and the next row starts two bands further on. Band 2 gives alpha 60 + 80 =
      // 140 and band 3 gives 180.
      const int band = (x + 2 * y + salt) % 7;
      const int alpha = band < 2 ? 0 : band < 4 ? 60 + 40 * band : 255;
      image.setPixelColor(x, y, QColor((x * 37 + salt) % 256, (y * 53) % 256, (x * y + 11 * salt) % 256, alpha));
    }
  // Colours are written with straight alpha and converted once here, which leaves no colour
  // channel above its alpha.
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A picture translucent all over (alpha 1..254), so that long runs are blended.
QImage haze(QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixelColor(x, y, QColor((x * 29) % 256, (y * 71) % 256, (x + y) % 256, 1 + (x * 7 + y * 13) % 254));
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage flat(QSize size, QColor color) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

// A busy background so that blending shows.
QImage backdrop(QSize size) {
  QImage image = fixture(size, 5);
  QPainter p(&image);
  // DestinationOver paints beneath what is already there: the pattern stays, and its clear and
  // translucent parts are filled up to full opacity.
  p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
  p.fillRect(image.rect(), QColor(30, 120, 200));
  return image;
}

std::string difference(const QImage& a, const QImage& b) { return pelu::testing::imageDifference(a, b); }

// Each case against QPainter's unfiltered drawing of the picture into the rectangle (the path it
// replaces) and, for whole-pixel rectangles, against the picture scaled by Qt and drawn 1:1.
TEST(NearestLayersTest, MatchesQtsUnfilteredScaling) {
  // The rectangle may be fractional or reach past the target; the clip is in whole target pixels.
  struct Case {
    const char* name;
    QImage source;
    QRectF rect;
    QRect clip;
  };
  const QSize target(61, 47);
  const QRect all(0, 0, 61, 47);
  // Together the cases cover enlarging, shrinking and cutting. For example, the 80 by 61 rectangle
  // at (-9, -7) ends at (71, 54), past the 61 by 47 target on all four sides, while "outside"
  // starts at x 70 and must leave the backdrop unchanged.
  const std::vector<Case> cases = {
      {"scale 1", fixture(QSize(40, 30)), QRectF(7, 5, 40, 30), all},
      {"up, odd sizes", fixture(QSize(13, 9)), QRectF(3, 2, 41, 29), all},
      {"down", fixture(QSize(90, 70)), QRectF(4, 6, 37, 23), all},
      {"down by 2", fixture(QSize(90, 70)), QRectF(4, 6, 45, 35), all},
      {"cut at every edge", fixture(QSize(31, 17)), QRectF(-9, -7, 80, 61), all},
      {"inside a clip", fixture(QSize(31, 17)), QRectF(-9, -7, 80, 61), QRect(5, 8, 23, 19)},
      {"clear picture", flat(QSize(20, 20), Qt::transparent), QRectF(0, 0, 61, 47), all},
      {"opaque picture", flat(QSize(9, 5), QColor(200, 10, 10)), QRectF(2, 3, 50, 33), all},
      {"one pixel", fixture(QSize(1, 1), 4), QRectF(10, 10, 9, 4), all},
      {"fractional", fixture(QSize(24, 10), 2), QRectF(-3.3, 4.71, 70.45, 30.2), all},
      {"fractional, down", fixture(QSize(150, 61), 3), QRectF(0.4, 0.6, 59.7, 40.1), all},
      {"outside", fixture(QSize(10, 10)), QRectF(70, 50, 10, 10), all},
      {"translucent, up", haze(QSize(37, 20)), QRectF(-2.5, 1.25, 60.5, 43), all},
      {"translucent, down", haze(QSize(140, 90)), QRectF(1, 2, 57, 41), all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage ours = backdrop(target);
    // The layer below stores a pointer to these runs, so they have to outlive the drawNearest
    // call.
    const LayerRuns runs(c.source);
    // Row limits from 0 to the target's height leave out no row, so here just the rectangle and
    // the clip bound the drawing.
    const NearestLayer layer{&runs, c.rect, 0, target.height()};
    drawNearest(ours, c.clip, std::span(&layer, 1));
    QImage old = backdrop(target);
    {
      QPainter p(&old);
      p.setClipRect(c.clip);
      p.drawImage(c.rect, c.source, QRectF(c.source.rect()));
    }
    EXPECT_EQ(difference(ours, old), "same");
    // Holds just for whole-pixel rectangles: toRect rounds, so a left edge of -3.3 becomes -3 and
    // the comparison fails. Scaling to a rounded size would be a different picture.
    if (c.rect == QRectF(c.rect.toRect())) {
      QImage scaled = backdrop(target);
      QPainter p(&scaled);
      p.setClipRect(c.clip);
      p.drawImage(c.rect.topLeft(),
                  c.source.scaled(c.rect.toRect().size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
      // The painter is still in scope here, so it has to be ended before the image it draws on is
      // compared.
      p.end();
      EXPECT_EQ(difference(ours, scaled), "same") << "scaled";
    }
  }
}

// A stack drawn row by row gives the layers drawn one after the other; cleared rows are
// transparent where nothing opaque lies first, and the row limits hold.
TEST(NearestLayersTest, StacksLayersAndClearsRowsNothingCovers) {
  const QSize target(50, 40);
  const QImage sky = flat(QSize(10, 4), QColor(20, 40, 220));
  const QImage hills = fixture(QSize(30, 12), 1);
  const QImage ground = fixture(QSize(17, 5), 6);
  // These stay alive for the whole test because the layers keep their addresses.
  const LayerRuns skyRuns(sky), hillRuns(hills), groundRuns(ground);
  const std::vector<NearestLayer> layers = {
      {&skyRuns, QRectF(0, 0, 50, 20.5), 0, 40},
      {&hillRuns, QRectF(-4.5, 8.25, 61, 24), 0, 40},
      {&groundRuns, QRectF(3, 25, 40, 11.6), 0, 31},  // its rows below 31 are left out
  };
  QImage ours(target, QImage::Format_ARGB32_Premultiplied);
  // Magenta occurs in none of the layers, so a row that should have been cleared but was not shows
  // up in the comparison.
  ours.fill(QColor(255, 0, 255));
  // The last argument asks for clearing, which is why the reference starts out transparent and not
  // magenta.
  drawNearest(ours, ours.rect(), layers, true);
  QImage reference(target, QImage::Format_ARGB32_Premultiplied);
  reference.fill(Qt::transparent);
  {
    QPainter p(&reference);
    p.drawImage(layers[0].rect, sky, QRectF(sky.rect()));
    p.drawImage(layers[1].rect, hills, QRectF(hills.rect()));
    // The clip covers rows 0 to 30, matching the ground layer's exclusive limit of 31. It is set
    // after the first two layers because their limit of 40 cuts nothing.
    p.setClipRect(QRect(0, 0, 50, 31));
    p.drawImage(layers[2].rect, ground, QRectF(ground.rect()));
  }
  EXPECT_EQ(difference(ours, reference), "same");
  // Onto an opaque 32-bit picture.
  QImage opaque(target, QImage::Format_RGB32);
  // The first two layers are enough here; the picture is not filled beforehand, so its starting
  // contents are arbitrary.
  drawNearest(opaque, opaque.rect(), std::span(layers).first(2), true);
  QImage opaqueReference(target, QImage::Format_RGB32);
  opaqueReference.fill(Qt::black);
  {
    QPainter p(&opaqueReference);
    p.drawImage(layers[0].rect, sky, QRectF(sky.rect()));
    p.drawImage(layers[1].rect, hills, QRectF(hills.rect()));
  }
  // The sky is opaque and reaches down to 20.5, so rows 0 to 19 are covered whatever the picture
  // held before. Lower rows are left out of the comparison.
  EXPECT_EQ(difference(opaque.copy(0, 0, 50, 20), opaqueReference.copy(0, 0, 50, 20)), "same");
}

// visibleFrom is the first row with any coverage, and opaqueFrom is the first row from which
// everything down to the bottom is fully opaque. A single pixel of alpha 200 in row 3 therefore
// moves the opaque foot to row 4.
TEST(NearestLayersTest, KnowsTheRowsWithCoverageAndTheOpaqueFoot) {
  QImage image(8, 6, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setPixelColor(3, 1, QColor(0, 0, 0, 100));  // first coverage: row 1
  for (int y = 3; y < 6; ++y)
    for (int x = 0; x < 8; ++x) image.setPixelColor(x, y, Qt::green);
  image.setPixelColor(5, 3, QColor(0, 255, 0, 200));  // row 3 is not quite opaque
  const LayerRuns runs(image);
  EXPECT_EQ(runs.visibleFrom(), 1);
  EXPECT_EQ(runs.opaqueFrom(), 4);
  // With no coverage at all, both answers are the height, one past the last row.
  const LayerRuns clear(flat(QSize(4, 4), Qt::transparent));
  EXPECT_EQ(clear.visibleFrom(), 4);
  EXPECT_EQ(clear.opaqueFrom(), 4);
  // The format has no alpha channel, so the picture counts as opaque from row 0 whatever its
  // pixels hold.
  const LayerRuns solid(QImage(3, 2, QImage::Format_RGB32));
  EXPECT_EQ(solid.visibleFrom(), 0);
  EXPECT_EQ(solid.opaqueFrom(), 0);
}

// Doubling against Qt's bilinear scaling to twice the size (which rounds a little apart), for an
// odd size, a clip, an origin off the target and the picture's edges.
TEST(NearestLayersTest, DoublesWithBilinearFiltering) {
  QImage half = fixture(QSize(23, 13), 3);
  {
    QPainter p(&half);  // opaque
    p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    p.fillRect(half.rect(), QColor(10, 200, 90));
  }
  // Nothing is lost by dropping the alpha channel, since the fill beneath has already made the
  // pixels opaque.
  half = half.convertToFormat(QImage::Format_RGB32);
  const QImage reference = half.scaled(half.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_RGB32);
  struct Case {
    const char* name;
    QPoint origin;
    QRect clip;
  };
  for (const Case& c :
       {Case{"whole", QPoint(0, 0), QRect(0, 0, 60, 40)}, Case{"moved, clipped", QPoint(7, 3), QRect(9, 4, 31, 17)},
        Case{"origin off the target", QPoint(-11, -5), QRect(0, 0, 60, 40)}}) {
    SCOPED_TRACE(c.name);
    QImage target(60, 40, QImage::Format_RGB32);
    // Magenta marks the pixels that the drawing must not touch.
    target.fill(Qt::magenta);
    drawDoubled(target, c.clip, half, c.origin);
    int worst = 0;
    for (int y = 0; y < target.height(); ++y)
      for (int x = 0; x < target.width(); ++x) {
        // Maps a target pixel back into the 46 by 26 reference. With origin (7, 3), the clip's
        // first pixel (9, 4) reads reference pixel (2, 1); with origin (-11, -5), target pixel (0,
        // 0) reads (11, 5).
        const QPoint at = QPoint(x, y) - c.origin;
        const bool inside = c.clip.contains(x, y) && QRect(QPoint(0, 0), reference.size()).contains(at);
        const QRgb got = target.pixel(x, y);
        if (!inside) {
          // Outside the clip or the doubled picture the match is exact, without the tolerance used
          // inside. ASSERT leaves the test at the first stray pixel instead of reporting
          // thousands.
          ASSERT_EQ(got, QColor(Qt::magenta).rgb()) << x << "," << y;
          continue;
        }
        const QRgb want = reference.pixel(at);
        worst = std::max({worst, std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                          std::abs(qBlue(got) - qBlue(want))});
      }
    // The largest error of any single channel counts, so one bad pixel cannot hide in an average.
    EXPECT_LE(worst, 2);
  }
}

}  // namespace
