/*
 * Checks the parts that give cards and buttons their sticker look: the press movement, the default
 * decoration and the border with its hard shadow. No widgets are built; values are read directly
 * or painted into an image. A press runs from the position it has now to its new end, sinking the
 * shape while the shadow shortens. The reduced-motion setting is shared by the whole process and
 * no fixture is used here, so tests that turn it on turn it off again at their end.
 */
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/kernel/cubic_easing.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/sticker_border.h"
#include "ui/widgets/sticker_decoration.h"
#include "ui/widgets/sticker_press.h"

using namespace pelu;

namespace {

// The shared configuration: a shadow of 4 at rest and 1 when pressed, and a depth of 3. 3 + 1 = 4
// is what keeps the shadow's lower edge still.
StickerPressConfig card() { return StickerPressConfig{QPointF(0, 4), QPointF(0, 1), 3, CornerRadii::all(20), false}; }

TEST(StickerPress, StartsWhereItIsWithoutAnimating) {
  StickerPress down(card(), true);
  EXPECT_EQ(down.move(), 1.0);
  EXPECT_EQ(down.translation(), 3.0);
  EXPECT_EQ(down.shadowOffset(), QPointF(0, 1));
  EXPECT_FALSE(down.controller().isAnimating());
  StickerPress up(card(), false);
  EXPECT_EQ(up.move(), 0.0);
  EXPECT_EQ(up.shadowOffset(), QPointF(0, 4));
}

TEST(StickerPress, PressSinksAndShadowShrinksOver120ms) {
  StickerPress s(card());
  // The spy is connected before the press starts so that the signal cannot be missed. wait() then
  // runs the event loop, so this animation plays in real time.
  QSignalSpy finished(&s.controller(), &AnimationController::finished);
  s.setPressed(true);
  EXPECT_TRUE(s.controller().isAnimating());
  EXPECT_EQ(s.controller().durationMs(), 120);
  ASSERT_TRUE(finished.wait(1000));
  EXPECT_EQ(s.translation(), 3.0);
  // Fully pressed: the shadow's bottom edge stays where it was at rest (depth + 1 = 4).
  EXPECT_EQ(s.translation() + s.shadowOffset()->y(), 4.0);
}

TEST(StickerPress, ReleaseMidwayContinuesFromWhereItIs) {
  StickerPress s(card());
  s.setPressed(true);
  // Sets the controller's linear progress by hand. The position is that progress after easing,
  // which is why it is compared with the curve's value at 0.5 and not with 0.5.
  s.controller().setValue(0.5);  // halfway through the press
  const double halfway = CubicEasing::easeOutCubic()(0.5);
  EXPECT_NEAR(s.move(), halfway, 1e-12);
  s.setPressed(false);
  // The release starts from the eased position. Starting from the fully pressed position would
  // make the card jump.
  EXPECT_NEAR(s.moveFrom(), halfway, 1e-12);
  EXPECT_EQ(s.moveTo(), 0.0);
  EXPECT_NEAR(s.move(), halfway, 1e-12);  // no jump at the turn
  EXPECT_TRUE(s.controller().isAnimating());
  EXPECT_EQ(s.controller().durationMs(), 120);  // the full time again
}

TEST(StickerPress, ReducedMotionJumps) {
  UiEnvironment::instance().setReducedMotion(true);
  StickerPress s(card());
  s.setPressed(true);
  EXPECT_FALSE(s.controller().isAnimating());
  EXPECT_EQ(s.translation(), 3.0);
  s.setPressed(false);
  EXPECT_EQ(s.translation(), 0.0);
  UiEnvironment::instance().setReducedMotion(false);
}

TEST(StickerPress, NoRestingShadowStillMoves) {
  UiEnvironment::instance().setReducedMotion(true);
  StickerPressConfig c = card();
  // Only the resting offset is removed; the pressed one stays in the configuration and must not
  // make a shadow appear on pressing.
  c.shadowOffset.reset();
  StickerPress s(c);
  EXPECT_FALSE(s.shadowOffset().has_value());
  s.setPressed(true);
  EXPECT_FALSE(s.shadowOffset().has_value());
  EXPECT_EQ(s.translation(), 3.0);
  QImage img(60, 60, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it is cleared before painting and comparing.
  img.fill(Qt::transparent);
  QPainter p(&img);
  s.paintShadow(&p, QRectF(5, 5, 40, 40), Qt::black);
  p.end();
  EXPECT_EQ(img, [] {
    QImage e(60, 60, QImage::Format_ARGB32);
    e.fill(Qt::transparent);
    return e;
  }());
  UiEnvironment::instance().setReducedMotion(false);
}

TEST(StickerDecoration, Defaults) {
  const PeluTokens& t = PeluTokens::light();
  const StickerDecoration d = StickerDecoration::of(t);
  EXPECT_EQ(d.fill, t.surface);
  EXPECT_EQ(d.border, (BorderSide{t.outline, 2.5, BorderStyle::solid}));
  EXPECT_EQ(d.radius, 20);
  EXPECT_EQ(d.shadow, (HardShadow{t.shadow, QPointF(0, 4)}));
  // An explicit nullopt turns the shadow off, while leaving the argument out gives the default
  // one.
  EXPECT_FALSE(StickerDecoration::of(t, t.accent, 14, std::nullopt).shadow.has_value());
  EXPECT_EQ(StickerDecoration::of(t, t.accent).fill, t.accent);
}

TEST(StickerBorder, ShadowIsTheMovedShapeMinusTheShape) {
  const PeluTokens& t = PeluTokens::dark();
  const StickerBorder b = StickerBorder::of(t);
  EXPECT_EQ(b.borderRadius, CornerRadii::all(16));
  EXPECT_EQ(b.shadowOffset, QPointF(0, 4));
  EXPECT_EQ(b.shadowColor, t.shadow);
  EXPECT_EQ(b.side, (BorderSide{t.outline, 2.5, BorderStyle::solid}));

  const QRectF r(10, 10, 100, 60);
  // The shape ends at y = 70 and its copy, moved by 4, at 74. Only the part the shape does not
  // cover remains, so nothing shows through a transparent fill.
  const QPainterPath shadow = b.shadowPath(r);
  EXPECT_FALSE(shadow.contains(r.center()));
  EXPECT_TRUE(shadow.contains(QPointF(60, 72)));  // the sliver below the bottom edge
  EXPECT_NEAR(shadow.boundingRect().bottom(), 74, 1e-9);

  EXPECT_TRUE(b.paintsShadow());
  // Scaling to 0 leaves no offset, so there is nothing to paint. A fully transparent colour, two
  // lines down, has the same effect.
  EXPECT_FALSE(b.scale(0).paintsShadow());
  EXPECT_EQ(b.scale(0).borderRadius, CornerRadii::all(0));
  EXPECT_FALSE(StickerBorder(b.side, b.borderRadius, QPointF(0, 4), QColor(0, 0, 0, 0)).paintsShadow());
  EXPECT_EQ(b.scale(0.5).shadowOffset, QPointF(0, 2));
  EXPECT_EQ(b.scale(0.5).side.width, 1.25);
  // Blending from nothing is the same as scaling up: at 0.5 the offset is 2 and the outline 1.25
  // wide.
  EXPECT_EQ(StickerBorder::lerp(nullptr, b, 0.5), b.scale(0.5));
  EXPECT_EQ(StickerBorder::lerp(&b, b.scale(0), 1.0).shadowOffset, QPointF(0, 0));
  EXPECT_EQ(b.copyWith(BorderSide::none()).shadowOffset, b.shadowOffset);

  // Painting with no shadow leaves the area below the shape untouched.
  QImage img(140, 100, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  StickerBorder(b.side, b.borderRadius, QPointF(), t.shadow).paint(&p, r);
  // The painter has to finish before the image is read.
  p.end();
  EXPECT_EQ(qAlpha(img.pixel(60, 72)), 0);
  // The outline lies inside the rectangle, from 67.5 to 70 at the bottom, so row 69 is fully
  // covered.
  EXPECT_GT(qAlpha(img.pixel(60, 69)), 200);  // the outline itself
}

}  // namespace
