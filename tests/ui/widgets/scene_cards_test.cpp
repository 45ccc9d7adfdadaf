/*
 * Checks the scene cards, their dashed outline and the thumbnails they lead with. What a card is
 * follows from what it has been given: a tap handler makes it live, a selection value makes it a
 * radio button, and the coming-soon flag overrides both. Thumbnails load their picture
 * asynchronously, so those tests wait for loading to end before they look at the image, and they
 * compare both the decoded size and the pixels.
 */
#include "ui/widgets/scene_cards.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "ui/widgets/pelu_focus_ring.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/setting_rows.h"
#include "ui/widgets/sticker_press.h"
#include "widget_fixture.h"

using namespace pelu;

namespace {

TEST(DashedRRectPainter, RadiusIsClampedToAStadium) {
  const QPainterPath path = DashedRRectPainter::outline(QSizeF(100, 40), 999);
  // The path is inset by 1.25 on each side, so 100 × 40 becomes 97.5 × 37.5.
  EXPECT_EQ(path.boundingRect(), QRectF(1.25, 1.25, 97.5, 37.5));
  // A stadium: the middle of the left end is on the path, its corner region is not.
  EXPECT_TRUE(path.contains(QPointF(2, 20)));
  // The radius is cut to half the inner height, 18.75, which puts the centre of the left arc at
  // (20, 20). The point (3, 3) is about 24 away from it and so outside, while (2, 20) is 18 away
  // and inside.
  EXPECT_FALSE(path.contains(QPointF(3, 3)));
}

class SceneCardTest : public pelu::testing::WidgetFixture {
 protected:
  // The thumbnail gets no asset, so these cards show the placeholder and no decoding runs during
  // the card tests.
  SceneCard* make(const QString& title) {
    auto* card = new SceneCard(title, new SceneThumbnail(std::nullopt, true));
    card->setSubtitle("Birdsong and wind");
    column->addWidget(card);
    return card;
  }
};

TEST_F(SceneCardTest, ComingSoonCardIsInertWhateverItIsGiven) {
  int taps = 0;
  auto* card = make("Rain");
  // Selection and tap handler are set before the flag on purpose: neither may survive as a radio
  // or a tap once the card is coming soon.
  card->setSelected(true);
  card->setOnTap([&] { ++taps; });
  card->setComingSoon(true);
  column->addStretch(1);
  showAt(QSize(420, 300));
  EXPECT_EQ(card->radio(), nullptr);
  ASSERT_NE(card->tag(), nullptr);
  EXPECT_EQ(card->tag()->label(), "Coming soon");
  EXPECT_EQ(card->focusPolicy(), Qt::NoFocus);
  QTest::mouseClick(card, Qt::LeftButton, {}, card->bodyRect().center().toPoint());
  EXPECT_EQ(taps, 0);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(card);
  EXPECT_TRUE(a->state().disabled);
  EXPECT_EQ(a->text(QAccessible::Name), "Rain, coming soon");
  EXPECT_EQ(a->text(QAccessible::Description), "Birdsong and wind");
  card->setSemanticLabel("Rain, coming soon, unavailable");
  // The interface fetched earlier reads the card's present state, and an explicit label replaces
  // the name built from the title.
  EXPECT_EQ(a->text(QAccessible::Name), "Rain, coming soon, unavailable");
  // The dashed outline: along the top edge both outline and page pixels.
  int ink = 0, page = 0;
  const QImage img = shot();
  // Samples 260 pixels along y = 1, inside the outline. A solid line would give no page pixels and
  // a missing one no ink, so both minimums together prove dashes.
  for (int x = 40; x < 300; ++x) {
    const QColor c = img.pixelColor(card->mapTo(window, QPoint(x, 1)));
    ink += c == PeluTokens::light().outline;
    page += c == PeluTokens::light().background;
  }
  EXPECT_GT(ink, 60);
  EXPECT_GT(page, 40);
}

TEST_F(SceneCardTest, SelectionThickensTheOutlineWithoutMovingContent) {
  auto* card = make("Meadow");
  // The selection has three states: false is an unselected radio button, true a selected one, and
  // nullopt at the end of the test a plain button without a radio.
  card->setSelected(false);
  card->setOnTap([] {});
  column->addStretch(1);
  showAt(QSize(420, 300));
  // Positions are taken before selecting, since the extra 1 px of outline must come out of the
  // padding and not push the content.
  const QPoint before = card->titleLabel()->pos();
  const QPoint leadBefore = card->leading()->pos();
  EXPECT_EQ(card->borderWidth(), 2.5);
  card->setSelected(true);
  QApplication::processEvents();
  EXPECT_EQ(card->borderWidth(), 3.5);
  EXPECT_EQ(card->titleLabel()->pos(), before);
  EXPECT_EQ(card->leading()->pos(), leadBefore);
  EXPECT_EQ(card->leading()->x(), qRound(12.5));
  ASSERT_NE(card->radio(), nullptr);
  EXPECT_TRUE(card->radio()->isSelected());
  // QRect::right() is left + width - 1, so 1 is added to get the real edge.
  EXPECT_EQ(card->radio()->geometry().right() + 1, qRound(card->width() - 16.5));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(card);
  EXPECT_EQ(a->role(), QAccessible::RadioButton);
  EXPECT_TRUE(a->state().checked);
  card->setSelected(false);
  EXPECT_FALSE(a->state().checked);
  card->setSelected(std::nullopt);
  EXPECT_EQ(a->role(), QAccessible::Button);
  EXPECT_EQ(card->radio(), nullptr);
}

TEST_F(SceneCardTest, EnabledCardPressesAndActivatesDisabledOneDoesNot) {
  int taps = 0;
  auto* on = make("Meadow");
  on->setOnTap([&] { ++taps; });
  // No tap handler is set here, and that alone makes this card disabled.
  auto* off = make("Lake");
  column->addStretch(1);
  showAt(QSize(420, 400));
  const QPoint c = on->bodyRect().center().toPoint();
  // Read before the press, because the title moves down with the card while it is held.
  const int restY = on->titleLabel()->y();
  QTest::mousePress(on, Qt::LeftButton, {}, c);
  advance(120);
  EXPECT_EQ(on->press().translation(), 3.0);
  EXPECT_EQ(on->titleLabel()->y(), restY + 3);  // the content sinks with the card
  QTest::mouseRelease(on, Qt::LeftButton, {}, c);
  EXPECT_EQ(taps, 1);
  QAccessible::queryAccessibleInterface(on)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(taps, 2);

  EXPECT_EQ(off->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(off->cursor().shape(), Qt::ArrowCursor);
  QTest::mousePress(off, Qt::LeftButton, {}, off->bodyRect().center().toPoint());
  advance(120);
  EXPECT_EQ(off->press().translation(), 0.0);
  QTest::mouseRelease(off, Qt::LeftButton, {}, off->bodyRect().center().toPoint());
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(off)->state().disabled);
}

TEST_F(SceneCardTest, ThumbnailKeepsItsPictureUntilTheNextOneIsDecodedAndFallsBackToThePlaceholder) {
  QTemporaryDir dir;
  // Saves a single-colour picture at twice the landscape thumbnail's size and returns its path.
  // PNG is lossless, so exact colours can be compared later. The lambda returns a value, which
  // rules out ASSERT_TRUE inside it.
  const auto write = [&](const QString& name, QColor color) {
    QImage img(236, 132, QImage::Format_ARGB32);
    img.fill(color);
    const QString path = QDir(dir.path()).filePath(name);
    EXPECT_TRUE(img.save(path));
    return path;
  };
  const QString red = write("red.png", Qt::red), blue = write("blue.png", Qt::blue);
  auto* thumb = new SceneThumbnail(std::nullopt, true);
  auto* portrait = new SceneThumbnail(std::nullopt, false);
  column->addWidget(thumb);
  column->addWidget(portrait);
  showAt(QSize(300, 300));
  EXPECT_EQ(thumb->size(), QSize(118, 66));
  EXPECT_EQ(portrait->size(), QSize(78, 104));
  EXPECT_TRUE(thumb->showsPlaceholder());

  thumb->setImageAsset(red);
  ASSERT_TRUE(waitFor([&] { return !thumb->isLoading(); }));
  ASSERT_FALSE(thumb->showsPlaceholder());
  // The 118 × 66 thumbnail has 113 × 61 left inside its outline. Covering that takes the larger of
  // 113 / 236 and 61 / 132, about 0.479, so the height becomes 132 × 0.479, rounded to 63.
  EXPECT_EQ(thumb->image()->size(), QSize(113, 63));  // decoded to cover 113 × 61
  thumb->setImageAsset(blue);
  EXPECT_TRUE(thumb->isLoading());
  EXPECT_EQ(thumb->image()->pixelColor(5, 5), QColor(Qt::red));  // the old picture stays meanwhile
  ASSERT_TRUE(waitFor([&] { return !thumb->isLoading(); }));
  EXPECT_EQ(thumb->image()->pixelColor(5, 5), QColor(Qt::blue));
  // Lets the pending repaint happen before the pixel is read from the screen.
  QApplication::processEvents();
  EXPECT_EQ(pixelAt(thumb, QPointF(59, 33)), QColor(Qt::blue));

  thumb->setImageAsset(QDir(dir.path()).filePath("missing.webp"));
  ASSERT_TRUE(waitFor([&] { return !thumb->isLoading(); }));
  // A failed load also ends the loading state, and it drops the blue picture instead of keeping
  // it.
  EXPECT_TRUE(thumb->showsPlaceholder());
}

}  // namespace

namespace {

TEST_F(SceneCardTest, ThumbnailDecodesTheGeneratedWebpPoster) {
  const QString poster = resolveAssetPath("assets/relax/lawn_poster.webp");
  // The poster is a build product, so a tree without it skips this test rather than failing.
  if (!QFileInfo::exists(poster)) GTEST_SKIP() << "the generated assets are not built";
  auto* thumb = new SceneThumbnail("assets/relax/lawn_poster.webp", false);
  column->addWidget(thumb);
  showAt(QSize(200, 200));
  ASSERT_TRUE(waitFor([&] { return !thumb->isLoading(); }));
  ASSERT_FALSE(thumb->showsPlaceholder());
  // Decoded at the size it is shown (covering 73 × 99), not at the poster's own size.
  EXPECT_TRUE(thumb->image()->width() == 73 || thumb->image()->height() == 99);
  // Covering means that one side matches exactly and the other may be larger, so both are checked
  // as minimums too.
  EXPECT_GE(thumb->image()->width(), 73);
  EXPECT_GE(thumb->image()->height(), 99);
}

}  // namespace
