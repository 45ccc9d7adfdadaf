/*
 * Paints cats from flat-coloured sheets into transparent images and reads single pixels back. The
 * body is blue, the head red and the rest clear, so one pixel tells which part was drawn there.
 * Sample points come from the placement functions of CatFrames, or from sums on the sheet's inset,
 * and are chosen where parts do not overlap. The last test compares painters with each other
 * instead of pixels.
 */
#include "ui/cat/cat_painter.h"

#include <gtest/gtest.h>

#include "cat_test_support.h"
#include "ui/cat/cat_controller.h"

using namespace pelu;
using namespace pelu::testing;

namespace {

constexpr double kWidth = 215;  // a full cat at the half tier

// A null body stands for sheets that hold the head alone. Each call paints new image objects,
// which matters where painters are compared.
CatSheets halfSheets(bool body = true) {
  return CatSheets{CatTier::half, flatSheet(CatSheet::head, 0.5, QColor(200, 40, 40)),
                   body ? flatSheet(CatSheet::body, 0.5, QColor(40, 40, 200)) : nullptr};
}

QImage render(const CatPainter& painter, QSizeF size) {
  QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  CatPaintCache cache;
  painter.paint(p, size, &cache);
  // The painter has to end here, because the return value is made before the locals are destroyed
  // and the image would otherwise leave while still being painted.
  p.end();
  return image;
}

QPoint at(QPointF p) { return p.toPoint(); }

TEST(CatPainterTest, FullCatDrawsShadowBodyAndHeadInTheirPlaces) {
  const QSizeF box = CatFrames::boxSize(CatVariant::full, kWidth);
  const CatPainter painter(CatVariant::full, {{CatFrame{0, 84}, 1.0}}, halfSheets(), std::nullopt, QColor(0, 0, 0, 80));
  const QImage image = render(painter, box);
  // The head ends at y 131 and the body reaches from 104 to 227, so 40 below the body's centre is
  // clear of the head.
  EXPECT_EQ(image.pixelColor(at(CatFrames::bodyDst(kWidth).center() + QPointF(0, 40))).blue(), 200);
  EXPECT_EQ(image.pixelColor(at(CatFrames::headDst(kWidth, 0).center())).red(), 200);
  const QRectF shadow = CatFrames::shadowDst(kWidth);
  // The body's right edge is x 208 and the shadow's is 215. A point 6 inside the shadow, at 209,
  // therefore shows the shadow alone.
  EXPECT_GT(image.pixelColor(at(QPointF(shadow.right() - 6, shadow.center().y()))).alpha(), 0);
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);  // corners stay clear
  EXPECT_EQ(image.pixelColor(image.width() - 1, 0).alpha(), 0);
}

TEST(CatPainterTest, RimOnlyWithAnOutlineColour) {
  // The picture leaves 100 design units clear on each side of the cell: x 34 of the head box.
  const double width = 268;  // one design unit per pixel at this width
  const QSizeF box = CatFrames::boxSize(CatVariant::head, width);
  // The inset leaves the picture at x 100 to 300 of its cell, and the head variant crops the cell
  // from x 66, which puts the left edge at 100 - 66 = 34.
  const CatSheets sheets{CatTier::one, flatSheet(CatSheet::head, 1.0, QColor(200, 40, 40), 100), nullptr};
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    const CatPainter painter(CatVariant::head, {{CatFrame{0, 84}, 1.0}}, sheets,
                             dark ? std::optional<QColor>(QColor(0, 255, 0)) : std::nullopt, Qt::transparent);
    const QImage image = render(painter, box);
    EXPECT_EQ(image.pixelColor(40, 100).red(), 200);  // inside the picture
    const QColor rim = image.pixelColor(33, 100);     // 1 px outside its left edge
    if (dark) {
      EXPECT_GT(rim.green(), 200);
      EXPECT_EQ(rim.red(), 0);
    } else {
      EXPECT_EQ(rim.alpha(), 0);
    }
    // A rim of 1.5 reaches from 34 out to 32.5, so pixel 33 is covered while pixel 30 must stay
    // clear.
    EXPECT_EQ(image.pixelColor(30, 100).alpha(), 0);  // the rim is 1.5 px wide
  }
}

TEST(CatPainterTest, CrossFadeKeepsTheFirstLayerOpaque) {
  const QSizeF box = CatFrames::boxSize(CatVariant::head, 100);
  const CatSheets sheets = halfSheets(false);
  const QPoint mid = at(QPointF(box.width() / 2, box.height() / 2));
  const CatPainter two(CatVariant::head, {{CatFrame{0, 84}, 0.3}, {CatFrame{0, 88}, 0.7}}, sheets, std::nullopt,
                       Qt::transparent);
  // The first layer goes down at full strength and the second fades in over it. Drawn at 0.3 and
  // 0.7 they would cover just 1 - 0.7 * 0.3 = 0.79, and the background would show through in
  // mid-fade.
  EXPECT_EQ(render(two, box).pixelColor(mid).alpha(), 255);
  const CatPainter one(CatVariant::head, {{CatFrame{0, 84}, 0.4}}, sheets, std::nullopt, Qt::transparent);
  // A layer on its own keeps its opacity: 0.4 * 255 = 102.
  EXPECT_NEAR(render(one, box).pixelColor(mid).alpha(), 102, 2);
  const CatPainter none(CatVariant::head, {{CatFrame{0, 84}, 0.0}}, sheets, std::optional<QColor>(Qt::green),
                        Qt::transparent);
  // At zero opacity the outline must vanish as well, even though a colour is set for it.
  EXPECT_EQ(render(none, box).pixelColor(mid).alpha(), 0);
}

TEST(CatPainterTest, HeadOnlySheetsPaintedAsAFullCatShowTheHeadWithShadow) {
  const QSizeF box = CatFrames::boxSize(CatVariant::full, kWidth);
  const CatPainter painter(CatVariant::full, {{CatFrame{0, 84}, 1.0}}, halfSheets(false), std::nullopt,
                           QColor(0, 0, 0, 80));
  const QImage image = render(painter, box);
  EXPECT_EQ(image.pixelColor(at(CatFrames::headDst(kWidth, 0).center())).red(), 200);
  // This point, near y 226, lies inside the body's rectangle but below the shadow, which ends at
  // about 215. It is clear just because no body was drawn.
  EXPECT_EQ(image.pixelColor(at(CatFrames::bodyDst(kWidth).center() + QPointF(0, 60))).alpha(), 0);
  const QRectF shadow = CatFrames::shadowDst(kWidth);
  EXPECT_GT(image.pixelColor(at(QPointF(shadow.right() - 6, shadow.center().y()))).alpha(), 0);
}

TEST(CatPainterTest, NothingWithoutSheetsOrSize) {
  const CatPainter noSheets(CatVariant::full, {{CatFrame{}, 1.0}}, std::nullopt, std::nullopt, Qt::black);
  EXPECT_EQ(render(noSheets, QSizeF(50, 50)).pixelColor(25, 25).alpha(), 0);
  QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  // One zero side is enough to draw nothing, and this call also leaves out the cache.
  CatPainter(CatVariant::head, {{CatFrame{}, 1.0}}, halfSheets(false), std::nullopt, Qt::black).paint(p, QSizeF(0, 10));
  p.end();
  EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
}

TEST(CatPainterTest, RepaintsOnlyWhenWhatItShowsChanges) {
  const CatSheets sheets = halfSheets(false);
  const CatPainter a(CatVariant::head, {{CatFrame{0, 84}, 1.0}}, sheets, std::nullopt, Qt::black);
  EXPECT_FALSE(
      CatPainter(CatVariant::head, {{CatFrame{0, 84}, 1.0}}, sheets, std::nullopt, Qt::black).shouldRepaint(a));
  EXPECT_TRUE(CatPainter(CatVariant::head, {{CatFrame{0, 84}, 0.9}}, sheets, std::nullopt, Qt::black).shouldRepaint(a));
  // Images are compared by identity, so a sheet with equal pixels in a new object counts as a
  // change.
  EXPECT_TRUE(CatPainter(CatVariant::head, {{CatFrame{0, 84}, 1.0}}, halfSheets(false), std::nullopt, Qt::black)
                  .shouldRepaint(a));  // other image objects
  CatController controller(true, {CatVariant::head, false, false});
  const auto c1 = CatPainter::controlled(&controller, std::nullopt, Qt::black, sheets);
  const auto c2 = CatPainter::controlled(&controller, std::nullopt, Qt::black, sheets);
  EXPECT_FALSE(c2.shouldRepaint(c1));
  // A controlled painter differs from one with fixed layers even though both show head frame 84
  // here.
  EXPECT_TRUE(c2.shouldRepaint(a));
  ASSERT_EQ(c1.layers().size(), 1u);
  EXPECT_EQ(c1.layers()[0].frame.head, 84);
}

}  // namespace
