/*
 * Checks the icon set as data, then the colour an icon widget settles on. Each icon has a stroke
 * style and a path on a 24-unit grid, compared with a table of widths, caps, joins and subpath
 * counts. The widget test changes the theme around existing icons and reads the colour again after
 * the change.
 */
#include <gtest/gtest.h>

#include "ui/theme/token_scope.h"
#include "ui/widgets/pelu_icons.h"

using namespace pelu;

namespace {

TEST(PeluIcons, NamesStrokesAndPaths) {
  EXPECT_EQ(enumText(PeluIcons::chevronRight), "PeluIcons.chevronRight");
  // The index is zero-based and follows declaration order, so adding or moving an icon ahead of
  // soundOff changes it.
  EXPECT_EQ(enumIndex(PeluIcons::soundOff), 11);
  struct Case {
    PeluIcons icon;
    double width;
    Qt::PenCapStyle cap;
    Qt::PenJoinStyle join;
    int subpaths;
  };
  const Case cases[] = {
      {PeluIcons::settings, 2.4, Qt::RoundCap, Qt::MiterJoin, 6},
      {PeluIcons::stats, 2.4, Qt::RoundCap, Qt::RoundJoin, 4},
      {PeluIcons::eye, 2.4, Qt::FlatCap, Qt::RoundJoin, 2},
      {PeluIcons::chevronRight, 2.4, Qt::RoundCap, Qt::MiterJoin, 1},
      {PeluIcons::back, 2.6, Qt::RoundCap, Qt::RoundJoin, 1},
      {PeluIcons::bolt, 2.4, Qt::RoundCap, Qt::RoundJoin, 1},
      {PeluIcons::apps, 2.4, Qt::RoundCap, Qt::RoundJoin, 4},
      {PeluIcons::play, 2.4, Qt::RoundCap, Qt::RoundJoin, 1},
      {PeluIcons::shuffle, 2.4, Qt::RoundCap, Qt::RoundJoin, 5},
      {PeluIcons::tree, 1.8, Qt::FlatCap, Qt::RoundJoin, 3},
      {PeluIcons::soundWave, 2.0, Qt::RoundCap, Qt::RoundJoin, 5},
      {PeluIcons::soundOff, 2.0, Qt::RoundCap, Qt::RoundJoin, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(enumText(c.icon));
    const PeluIconStroke s = iconStroke(c.icon);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.cap, c.cap);
    EXPECT_EQ(s.join, c.join);
    const QPainterPath p = iconPath(c.icon);
    EXPECT_EQ(p.toSubpathPolygons().size(), c.subpaths);
    const QRectF grid(0, 0, 24, 24);
    const QRectF box = p.boundingRect();
    // Two opposite corners are enough for a rectangle. The box is that of the bare path, so the
    // stroke width is not counted in it.
    EXPECT_TRUE(grid.contains(box.topLeft()) && grid.contains(box.bottomRight()));
  }
  // soundOff: four 1-unit segments on y = 12, starting at 4, 8.5, 13 and 17.5.
  const auto dots = iconPath(PeluIcons::soundOff).toSubpathPolygons();
  const double starts[] = {4, 8.5, 13, 17.5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(dots[i].first(), QPointF(starts[i], 12));
    EXPECT_EQ(dots[i].last(), QPointF(starts[i] + 1, 12));
  }
}

TEST(PeluIcon, ColourComesFromArgumentThenIconThemeThenInk) {
  // Parent of both icons, so scopes set on it apply to them. It also deletes them when it goes out
  // of scope.
  QWidget root;
  TokenScope::set(&root, PeluTokens::light());
  auto* plain = new PeluIcon(PeluIcons::eye, 22, std::nullopt, &root);
  auto* given = new PeluIcon(PeluIcons::eye, 22, QColor(Qt::red), &root);
  EXPECT_EQ(plain->effectiveColor(), PeluTokens::light().ink);
  PeluIconTheme::set(&root, QColor(Qt::blue));
  // The icon was made before the icon theme was set, so its colour has to be looked up afresh and
  // not fixed at construction.
  EXPECT_EQ(plain->effectiveColor(), QColor(Qt::blue));
  EXPECT_EQ(given->effectiveColor(), QColor(Qt::red));
  EXPECT_EQ(plain->size(), QSize(22, 22));
  EXPECT_TRUE(plain->semantics().hidden);
}

}  // namespace
