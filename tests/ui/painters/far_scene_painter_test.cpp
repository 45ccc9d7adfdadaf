#include "ui/painters/far_scene_painter.h"

#include <gtest/gtest.h>

#include "testing/image_difference.h"

#include <algorithm>
#include <numbers>

using namespace pelu;
using namespace std::chrono_literals;

namespace {

SharedImage flat(QColor color, QSize size = QSize(240, 100)) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return std::make_shared<const QImage>(std::move(image));
}

// A sunny set: the sky in blue, the meadow's three frames in three greens, the rest clear.
SceneImages sunnySet(bool withMeadow = true) {
  auto frames = std::make_shared<SceneLayerFrames>();
  for (SceneLayer layer : sceneLayersOf(SceneTheme::sunny)) {
    if (layer == SceneLayer::sky)
      (*frames)[layer] = {flat(QColor(0, 0, 255))};
    else if (layer == SceneLayer::meadow) {
      if (withMeadow) (*frames)[layer] = {flat(QColor(0, 100, 0)), flat(QColor(0, 150, 0)), flat(QColor(0, 200, 0))};
    } else
      (*frames)[layer] = {flat(Qt::transparent)};
  }
  return SceneImages{SceneTheme::sunny, SceneTier::half, frames};
}

QImage render(const FarScenePainter& painter, QSize size, bool layered) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  FarSceneCache cache;
  painter.paint(p, QSizeF(size), layered ? &cache : nullptr);
  p.end();
  return image;
}

TEST(FarScenePainterTest, SkyIsOpaqueCornersStayClearAndTheMeadowSteps) {
  const QSize size(600, 200);
  for (bool layered : {false, true}) {
    SCOPED_TRACE(layered);
    // 2.6 s: tick 10, a three-frame layer shows frame 1.
    const QImage image = render(FarScenePainter(2600ms, sunnySet(), false, 1), size, layered);
    EXPECT_EQ(image.pixelColor(300, 10), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(599, 199).alpha(), 0);
    EXPECT_EQ(image.pixelColor(300, 195).green(), 150);
  }
}

TEST(FarScenePainterTest, AMissingLayerIsSkippedAndEmptyInputsPaintNothing) {
  const QImage image = render(FarScenePainter(0ms, sunnySet(false), false, 1), QSize(600, 200), false);
  EXPECT_EQ(image.pixelColor(300, 195), QColor(0, 0, 255));  // the sky shows through
  EXPECT_EQ(render(FarScenePainter(0ms, std::nullopt, false, 1), QSize(60, 20), false).pixelColor(30, 10).alpha(), 0);
  QImage empty(10, 10, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&empty);
  FarScenePainter(0ms, sunnySet(), false, 1).paint(p, QSizeF(0, 10));
}

TEST(FarScenePainterTest, AnimatedValuesAndRepaints) {
  const SceneImages set = sunnySet();
  const FarScenePainter a(10s, set, false, 0.5);
  EXPECT_NEAR(a.sailAngle(), std::numbers::pi, 1e-9);
  EXPECT_NEAR(a.cloudOffset(), 80, 1e-9);
  EXPECT_EQ(a.frameTick(), 40);
  const FarScenePainter still(10s, set, true, 1);
  EXPECT_EQ(still.sailAngle(), 0);
  EXPECT_EQ(still.cloudOffset(), 0);
  EXPECT_EQ(still.frameTick(), 0);
  EXPECT_FALSE(FarScenePainter(20s, set, true, 1).shouldRepaint(still));
  EXPECT_TRUE(FarScenePainter(10s, sunnySet(), true, 1).shouldRepaint(still));  // another set object
  EXPECT_TRUE(FarScenePainter(10s, set, true, 0.9).shouldRepaint(still));
  EXPECT_FALSE(FarScenePainter(10s, set, false, 0.5).shouldRepaint(a));
}

TEST(FarScenePainterTest, CloudsWrapWithoutAGap) {
  auto frames = std::make_shared<SceneLayerFrames>();
  for (SceneLayer layer : sceneLayersOf(SceneTheme::sunny)) (*frames)[layer] = {flat(Qt::transparent)};
  (*frames)[SceneLayer::clouds] = {flat(QColor(255, 255, 255))};
  const SceneImages set{SceneTheme::sunny, SceneTier::one, frames};
  // 250 s: offset 2000; the band is drawn from stage x 2000 and again from -400.
  const QSize size(2400, 800);  // scale 1, origin (0, -116)
  const QImage image = render(FarScenePainter(250s, set, false, 1), size, false);
  for (int x : {100, 1200, 1990, 2100, 2350}) EXPECT_EQ(image.pixelColor(x, 250 - 116).red(), 255) << x;
}

// Layers with structure: a graded sky; clouds in translucent stripes; every other layer clear
// at the top, a translucent checked band, then opaque rows whose colour changes along x and with
// the frame; the sails a cross. Moves, scalings and cuts all show in such pictures.
SceneImages structuredSet(SceneTheme theme) {
  auto frames = std::make_shared<SceneLayerFrames>();
  int salt = 0;
  for (SceneLayer layer : sceneLayersOf(theme)) {
    const int n = sceneLayerFrameCount(layer, theme);
    for (int f = 0; f < n; ++f) {
      QImage image(120, 60, QImage::Format_ARGB32);
      ++salt;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          QColor c;
          if (layer == SceneLayer::sky)
            c = QColor(10, 40 + y * 3, 200);
          else if (layer == SceneLayer::clouds || layer == SceneLayer::stars)
            c = (x / 3) % 4 == 0 ? QColor(255, 255, 255, 180) : QColor(0, 0, 0, 0);
          else if (layer == SceneLayer::sails)
            c = (x / 20 == 2 || y / 10 == 2) ? QColor(90, 40, 20) : QColor(0, 0, 0, 0);
          else if (y < 20)
            c = QColor(0, 0, 0, 0);
          else if (y < 30)
            c = (x + y) % 2 == 0 ? QColor(40 * (salt % 6), 90, 30, 128) : QColor(0, 0, 0, 0);
          else
            c = QColor((salt * 37 + x * 2) % 256, (salt * 53) % 256, (x * 5 + y) % 256);
          image.setPixelColor(x, y, c);
        }
      (*frames)[layer].push_back(
          std::make_shared<const QImage>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    }
  }
  return SceneImages{theme, SceneTier::half, frames};
}

// How many pixels of two pictures differ.
int differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) n += la[x] != lb[x] ? 1 : 0;
  }
  return n;
}

std::string difference(const QImage& a, const QImage& b) { return pelu::testing::imageDifference(a, b); }

QImage canvas(QSize size, double dpr) {
  QImage image((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  return image;
}

// The approach draws each layer only over the rows where it can show: the picture is the one of
// every layer drawn whole, but for the rounding of Qt's unfiltered scaling where a cut starts
// (a source row may land one device row apart along a handful of rows).
TEST(FarScenePainterTest, TheApproachSkipsOnlyRowsNothingShows) {
  for (SceneTheme theme : {SceneTheme::sunny, SceneTheme::night}) {
    const SceneImages set = structuredSet(theme);
    for (double approach : {0.0, 0.37, 0.8, 0.999}) {
      for (const QSize size : {QSize(1920, 1080), QSize(700, 300)}) {
        SCOPED_TRACE(::testing::Message() << enumText(theme) << " " << approach << " " << size.width());
        QImage culled = canvas(size, 1);
        QImage whole = canvas(size, 1);
        FarSceneCache on;
        FarSceneCache off;
        off.setCulling(false);
        const FarScenePainter painter(3700ms, set, false, approach);
        {
          QPainter p(&culled);
          painter.paint(p, QSizeF(size), &on);
        }
        {
          QPainter p(&whole);
          painter.paint(p, QSizeF(size), &off);
        }
        EXPECT_LT(differing(culled, whole), size.width() * size.height() / 200) << difference(culled, whole);
      }
    }
  }
}

// The approach is drawn straight into a painter's picture where it can be, and otherwise composed
// apart and blitted (here: under a clip of two rectangles): the same picture. Composed at half
// size and doubled, it keeps every layer (it is only softer).
TEST(FarScenePainterTest, TheApproachLooksTheSameDirectComposedApartAndHalved) {
  const SceneImages set = structuredSet(SceneTheme::night);
  const QSize size(1400, 800);
  const FarScenePainter painter(3700ms, set, false, 0.4);
  const auto paint = [&](bool twoRects, bool halved) {
    QImage image = canvas(size, 1);
    QPainter p(&image);
    if (twoRects) p.setClipRegion(QRegion(0, 0, 1400, 300) + QRegion(0, 300, 1400, 500));
    FarSceneCache cache;
    cache.setHalving(halved);
    painter.paint(p, QSizeF(size), &cache);
    p.end();
    return image;
  };
  const QImage direct = paint(false, false);
  EXPECT_EQ(difference(direct, paint(true, false)), "same");
  // Halved: close everywhere, the sails included.
  const QImage halved = paint(false, true);
  const QPointF sails = LandscapeLayout::detailOn(QSizeF(size));
  long long sum = 0;
  int far = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      const QRgb a = direct.pixel(x, y);
      const QRgb b = halved.pixel(x, y);
      const int d =
          std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      if (d > 64) ++far;
      if (std::abs(x - sails.x()) < 40 && std::abs(y - sails.y()) < 40) sum += d;
    }
  EXPECT_LT(far, size.width() * size.height() / 20);
  EXPECT_LT(sum / (80 * 80), 24);
}

// The compositions of the settled scene, made a strip at a time while the scene approaches, are
// the ones made at once when it settles.
TEST(FarScenePainterTest, CompositionsMadeWhileApproachingMatchThoseMadeAtOnce) {
  const SceneImages set = structuredSet(SceneTheme::night);
  const QSize size(1600, 900);
  FarSceneCache ahead;
  for (int i = 0; i < 400 && ahead.bytes() < 3 * 1600 * 900 * 4 * 2; ++i) {
    QImage image = canvas(size, 1);
    QPainter p(&image);
    FarScenePainter(std::chrono::milliseconds(100 + 16 * i), set, false, 0.5).paint(p, QSizeF(size), &ahead);
  }
  for (int ms : {1000, 1250, 1500}) {
    QImage fromAhead = canvas(size, 1);
    QImage atOnce = canvas(size, 1);
    const FarScenePainter settled(std::chrono::milliseconds(ms), set, false, 1);
    {
      QPainter p(&fromAhead);
      settled.paint(p, QSizeF(size), &ahead);
    }
    {
      QPainter p(&atOnce);
      FarSceneCache fresh;
      settled.paint(p, QSizeF(size), &fresh);
    }
    EXPECT_EQ(difference(fromAhead, atOnce), "same") << ms;
  }
}

// A settled view repaints only the changed part: painting the next frame over the last one,
// clipped to that part, gives the picture a whole repaint gives.
TEST(FarScenePainterTest, RepaintingTheChangedPartGivesTheWholeNextFrame) {
  const SceneImages set = structuredSet(SceneTheme::sunny);
  for (double dpr : {1.0, 2.0}) {
    const QSize size(900, 400);
    QImage shown = canvas(size, dpr);
    FarSceneCache cache;
    FarScenePainter last(1000ms, set, false, 1);
    {
      QPainter p(&shown);
      last.paint(p, QSizeF(size), &cache);
    }
    int partial = 0;
    for (int ms = 1016; ms <= 1600; ms += 16) {
      const FarScenePainter next(std::chrono::milliseconds(ms), set, false, 1);
      const QRectF changed = next.changedRect(last, QSizeF(size), dpr);
      if (!changed.isEmpty()) {
        if (changed != QRectF(QPointF(0, 0), QSizeF(size))) ++partial;
        // As in a window: the part is cleared (the parent's background) and painted again.
        QPainter p(&shown);
        p.setClipRect(changed.toAlignedRect());
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(changed.toAlignedRect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        next.paint(p, QSizeF(size), &cache);
      }
      last = next;
      QImage fresh = canvas(size, dpr);
      {
        QPainter p(&fresh);
        FarSceneCache own;
        next.paint(p, QSizeF(size), &own);
      }
      if (!(shown == fresh)) FAIL() << difference(shown, fresh) << ", dpr " << dpr << " at " << ms << " ms";
    }
    EXPECT_GT(partial, 10);  // most frames repaint a part only
  }
  // Nothing settled or a new frame tick: the whole box.
  const FarScenePainter a(1000ms, set, false, 1);
  EXPECT_EQ(FarScenePainter(1000ms, set, false, 0.5).changedRect(a, QSizeF(300, 100), 1), QRectF(0, 0, 300, 100));
  EXPECT_EQ(FarScenePainter(1250ms, set, false, 1).changedRect(a, QSizeF(300, 100), 1), QRectF(0, 0, 300, 100));
  EXPECT_TRUE(FarScenePainter(1000ms, set, true, 1)
                  .changedRect(FarScenePainter(9000ms, set, true, 1), QSizeF(300, 100), 1)
                  .isEmpty());
}

}  // namespace
