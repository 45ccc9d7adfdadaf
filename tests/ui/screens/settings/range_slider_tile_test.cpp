/*
 * Tests the slider tile in a shown window with simulated mouse and keys, comparing the number it
 * displays with the values it commits. make() builds the tile with a callback that appends to
 * commits, and at() turns a division into a point to press. The tile doesn't adopt a committed
 * value by itself: its owner has to pass it back with setValue().
 */
#include "ui/screens/settings/range_slider_tile.h"

#include <gtest/gtest.h>

#include <QTest>

#include "ui/widgets/pelu_label.h"

namespace pelu {
namespace {

class RangeSliderTileTest : public ::testing::Test {
 protected:
  // Replaces an earlier tile but keeps commits, so values from several tiles in one test gather in
  // one list.
  RangeSliderTile* make(IntRange range, int step, int value, std::optional<QString> label = std::nullopt) {
    tile = std::make_unique<RangeSliderTile>(
        QStringLiteral("Every"), QStringLiteral("min"), range, step, value, [this](int v) { commits.push_back(v); },
        label);
    tile->resize(400, 80);
    tile->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(tile.get()));
    return tile.get();
  }
  // Takes a division counted from the start of the range, not a value: with 30 to 120 in steps of
  // 5, index 6 is 30 + 6 × 5 = 60.
  QPoint at(double index) {
    PeluSlider* s = tile->slider();
    return QPoint(static_cast<int>(std::lround(s->xOf(index))), s->height() / 2);
  }

  std::unique_ptr<RangeSliderTile> tile;
  std::vector<int> commits;
};

TEST_F(RangeSliderTileTest, DraggingShowsTheNumberAndCommitsOnceOnRelease) {
  make({30, 120}, 5, 60, QStringLiteral("Hourly rest every"));
  // (120 − 30) / 5 = 18.
  EXPECT_EQ(tile->divisions(), 18);
  EXPECT_EQ(tile->valueText(), "60 min");
  EXPECT_EQ(tile->slider()->semantics().value, "Hourly rest every 60 min");
  PeluSlider* s = tile->slider();
  QTest::mousePress(s, Qt::LeftButton, {}, at(6));  // 60
  std::vector<QString> shown;
  for (int i : {7, 8, 9}) {
    QTest::mouseMove(s, at(i));
    shown.push_back(tile->valueLabel()->text());
  }
  EXPECT_EQ(shown, (std::vector<QString>{"65 min", "70 min", "75 min"}));
  EXPECT_TRUE(commits.empty());
  QTest::mouseRelease(s, Qt::LeftButton, {}, at(9));
  EXPECT_EQ(commits, std::vector<int>{75});
  EXPECT_FALSE(tile->dragValue().has_value());
  // Until the page passes the stored value back, the tile shows the value it was given.
  EXPECT_EQ(tile->valueText(), "60 min");
  tile->setValue(75);
  EXPECT_EQ(tile->valueText(), "75 min");
}

TEST_F(RangeSliderTileTest, PositionsSnapToDivisions) {
  make({30, 120}, 5, 60);
  PeluSlider* s = tile->slider();
  // Between two divisions, nearer the upper one.
  const QPoint between((at(7).x() * 3 + at(8).x() * 7) / 10, at(7).y());
  // The point is 70% of the way from division 7 to 8, at about 7.7, so it snaps to 8: 30 + 8 × 5 =
  // 70.
  QTest::mouseClick(s, Qt::LeftButton, {}, between);
  EXPECT_EQ(commits, std::vector<int>{70});
}

TEST_F(RangeSliderTileTest, KeysCommitAtOnce) {
  make({10, 60}, 1, 20);
  tile->slider()->setFocus();
  QTest::keyClick(tile->slider(), Qt::Key_Right);
  QTest::keyClick(tile->slider(), Qt::Key_Home);
  // Each key press commits on its own, with no release to wait for: one step up from 20, then the
  // start of the range.
  EXPECT_EQ(commits, (std::vector<int>{21, 10}));
}

TEST_F(RangeSliderTileTest, StoredValuesOutsideTheDivisionsOrTheRangeAreShownAndKept) {
  // 63 lies between two divisions; 20 above the range shows as 15; neither is written.
  make({30, 120}, 5, 63);
  EXPECT_EQ(tile->valueText(), "63 min");
  make({10, 15}, 1, 20);
  EXPECT_EQ(tile->valueText(), "15 min");
  // Without a label of its own, the tile is announced by its title.
  EXPECT_EQ(tile->slider()->semantics().value, "Every 15 min");
  // Gives a late commit the chance to arrive before the list is checked, for both tiles.
  QCoreApplication::processEvents();
  EXPECT_TRUE(commits.empty());
}

}  // namespace
}  // namespace pelu
