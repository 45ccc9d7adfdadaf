/*
 * Grabs a styled menu as an image and compares single pixels with the light tokens, so the shadow
 * strip is checked where it is really painted. The same menu then goes through the mask hint.
 * Painting, margins and window shape are thus held to one geometry, based on kMenuShadow.
 */
#include <QApplication>
#include <QMenu>
#include <QStyleHintReturnMask>
#include <QStyleOption>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/theme/pelu_style.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/theme/token_scope.h"

using namespace pelu;

namespace {

TEST(PeluStyle, MenusCastAHardShadowBelowTheirBody) {
  PeluStyle style;
  QMenu menu;
  TokenScope::set(&menu, PeluTokens::light());
  menu.setStyle(&style);
  menu.addAction("Take a break now");
  menu.addAction("Pause for 1 hour");
  // Qt otherwise puts polishing off until the first show, and the margins and size hint read next
  // need it done.
  menu.ensurePolished();
  EXPECT_EQ(menu.contentsMargins().bottom(), PeluStyle::kMenuShadow);
  menu.resize(menu.sizeHint());
  const QImage img = menu.grab().toImage();
  const PeluTokens& t = PeluTokens::light();
  const int x = menu.width() / 2;
  const int bodyBottom = menu.height() - PeluStyle::kMenuShadow;
  EXPECT_EQ(img.pixelColor(x, bodyBottom - 1), t.outline);
  // Two rows into the strip stays off the body's edge, and needs kMenuShadow to be at least 3.
  EXPECT_EQ(img.pixelColor(x, bodyBottom + 2), t.shadow);
  EXPECT_EQ(img.pixelColor(x, bodyBottom / 2), t.surface);
  // The last item sits above the shadow.
  const QRect last = menu.actionGeometry(menu.actions().last());
  EXPECT_LE(last.bottom(), bodyBottom);

  // The window mask keeps the shadow (the body moved down) and cuts the corners.
  QStyleOption opt;
  opt.initFrom(&menu);
  QStyleHintReturnMask mask;
  ASSERT_TRUE(style.styleHint(QStyle::SH_Menu_Mask, &opt, &menu, &mask));
  EXPECT_TRUE(mask.region.contains(QPoint(x, menu.height() - 1)));
  EXPECT_FALSE(mask.region.contains(QPoint(0, 0)));
  TokenScope::clear(&menu);
}

}  // namespace
