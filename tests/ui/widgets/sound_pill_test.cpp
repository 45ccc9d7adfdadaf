/*
 * Checks the pill that shows the current sound: its colours, its fades and its layout. One number
 * from 0 to 1 drives all three colours, from the normal look to the pale one. A change of tone
 * moves that number, either over 1200 ms or in one step, depending on the tone being entered.
 */
#include "ui/widgets/sound_pill.h"

#include <QAccessible>

#include "ui/kernel/animation_controller.h"
#include "ui/theme/pelu_tokens.h"
#include "widget_fixture.h"

using namespace pelu;

namespace {

TEST(SoundPill, ColoursBlendChannelWise) {
  const PeluTokens& t = PeluTokens::light();
  // fromRgba keeps the alpha byte, which the plain QColor constructor from a QRgb would ignore.
  const QColor paleFill = QColor::fromRgba(0x0FFFF1C9), paleBorder = QColor::fromRgba(0x66FFF1C9),
               paleInk = QColor::fromRgba(0xE6FFF1C9);
  EXPECT_EQ(SoundPill::colorsAt(t, 0), (SoundPill::Colors{t.surface, t.outline, t.ink}));
  EXPECT_EQ(SoundPill::colorsAt(t, 1), (SoundPill::Colors{paleFill, paleBorder, paleInk}));
  const SoundPill::Colors mid = SoundPill::colorsAt(t, 0.5);
  // surface 0xFFFFF6D8 and 0x0FFFF1C9: the channel-wise midpoint.
  EXPECT_EQ(mid.fill, QColor::fromRgba(qRgba(0xFF, 0xF4, 0xD1, 0x87)));
  EXPECT_EQ(mid.border, lerpColor(t.outline, paleBorder, 0.5));
  EXPECT_EQ(mid.content, lerpColor(t.ink, paleInk, 0.5));
}

TEST(SoundPill, ToneOrderIsNormalDimmedLight) {
  // Pins the numeric values, so reordering the enum fails here.
  EXPECT_EQ(static_cast<int>(SoundPillTone::normal), 0);
  EXPECT_EQ(static_cast<int>(SoundPillTone::dimmed), 1);
  EXPECT_EQ(static_cast<int>(SoundPillTone::light), 2);
}

class SoundPillTest : public pelu::testing::WidgetFixture {};

TEST_F(SoundPillTest, DimmedFadesOver1200LightJumpsFirstShowStartsAtTarget) {
  auto* pill = new SoundPill("Nature", false, SoundPillTone::normal);
  auto* light = new SoundPill("Nature", false, SoundPillTone::light);
  column->addWidget(pill, 0, Qt::AlignLeft);
  column->addWidget(light, 0, Qt::AlignLeft);
  showAt(QSize(300, 200));
  EXPECT_EQ(pill->toneT(), 0.0);
  EXPECT_EQ(light->toneT(), 1.0);

  pill->setTone(SoundPillTone::dimmed);
  advance(600);
  EXPECT_NEAR(pill->toneT(), 0.5, 1e-6);  // the soft in-out is symmetric
  advance(600);
  EXPECT_EQ(pill->toneT(), 1.0);
  pill->setTone(SoundPillTone::normal);
  advance(300);
  // A quarter of the way back, the slow start has covered less than half the distance.
  EXPECT_GT(pill->toneT(), 0.5);
  advance(900);
  EXPECT_EQ(pill->toneT(), 0.0);

  pill->setTone(SoundPillTone::light);
  // Entering light takes no time at all, but leaving it fades like the other changes, as the
  // second pill shows next.
  EXPECT_EQ(pill->toneT(), 1.0);
  light->setTone(SoundPillTone::normal);
  advance(600);
  EXPECT_NEAR(light->toneT(), 0.5, 1e-6);

  UiEnvironment::instance().setReducedMotion(true);
  pill->setTone(SoundPillTone::normal);
  EXPECT_EQ(pill->toneT(), 0.0);
}

TEST_F(SoundPillTest, OneNodeReadAsSoundAndKeepsItsHeightWhenSqueezed) {
  auto* pill = new SoundPill("Sound off", true);
  column->addWidget(pill, 0, Qt::AlignLeft);
  showAt(QSize(300, 200));
  EXPECT_EQ(pill->height(), 32);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(pill);
  EXPECT_EQ(a->text(QAccessible::Name), "Sound: Sound off");
  // The glyph and label are not exposed separately, so the pill is read once.
  EXPECT_EQ(a->childCount(), 0);
  // Squeezed: the label gives way, not the glyph or the height.
  pill->setMaximumWidth(60);
  QApplication::processEvents();
  EXPECT_EQ(pill->width(), 60);
  EXPECT_EQ(pill->height(), 32);
  // The sum is 51, which is less than the 60 allowed above, so the squeeze does not go below the
  // pill's own minimum.
  EXPECT_GE(pill->minimumSizeHint().width(), 2 + 10 + 18 + 7 + 12 + 2);
}

}  // namespace
