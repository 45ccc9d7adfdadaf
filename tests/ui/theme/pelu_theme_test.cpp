/*
 * Checks that the theme, button and slider builders turn a token set into the expected colours,
 * styles and geometry, and that applying a theme makes it the application's default. The builders
 * are called directly and their results compared as plain values, without showing a window. Tests
 * that touch process-wide state, such as the app token set or the colour scheme override, reset it
 * at their end so that later tests don't inherit it.
 */
#include <QApplication>
#include <QSlider>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>

#include "ui/theme/color_scheme_reader.h"
#include "ui/theme/pelu_button_styles.h"
#include "ui/theme/pelu_style.h"
#include "ui/theme/pelu_theme.h"
#include "ui/theme/slider_shapes.h"
#include "ui/theme/token_scope.h"

using namespace pelu;

namespace {

TEST(PeluTheme, PaletteAndTextThemeFollowTheTokens) {
  // Running both sets catches a role that is wired to a fixed colour, which could pass with one
  // set by chance.
  for (const PeluTokens* t : {&PeluTokens::light(), &PeluTokens::dark()}) {
    const PeluTheme th = buildPeluTheme(*t);
    EXPECT_EQ(th.tokens, *t);
    EXPECT_EQ(th.palette.color(QPalette::Window), t->background);
    EXPECT_EQ(th.palette.color(QPalette::WindowText), t->ink);
    EXPECT_EQ(th.palette.color(QPalette::Disabled, QPalette::WindowText), t->inkMuted);
    EXPECT_EQ(th.palette.color(QPalette::ToolTipBase), t->primary);
    EXPECT_EQ(th.dividerColor, t->divider);
    EXPECT_EQ(th.dividerThickness, 2);
    EXPECT_EQ(th.textTheme.displaySmall, (PeluTextRole{PeluTokens::countdown(), t->ink}));
    EXPECT_EQ(th.textTheme.titleMedium, (PeluTextRole{PeluTokens::cardTitle(), t->ink}));
    EXPECT_EQ(th.textTheme.bodySmall, (PeluTextRole{PeluTokens::caption(), t->inkMuted}));
    EXPECT_EQ(th.textTheme.labelMedium, (PeluTextRole{PeluTokens::caption(), t->ink}));
    EXPECT_EQ(th.textTheme.labelLarge, (PeluTextRole{PeluTokens::label(), t->ink}));
  }
  PeluTextTheme spaced;
  // One spacing comes from a shared style (0.4) and the next is set by hand (1.5); both must come
  // out as 0.
  spaced.bodySmall.style = PeluTokens::sectionHeader();
  spaced.labelSmall.style.letterSpacing = 1.5;
  const PeluTextTheme plain = spaced.withoutLetterSpacing();
  EXPECT_EQ(plain.bodySmall.style.letterSpacing, 0);
  EXPECT_EQ(plain.labelSmall.style.letterSpacing, 0);
}

TEST(PeluTheme, ApplyInstallsTheAppWideSet) {
  buildLightTheme().apply();
  QWidget w;
  // The widget has no scope of its own, so the lookup falls through to the app-wide set. That is
  // why the same widget reports the dark tokens after the second apply().
  EXPECT_EQ(PeluTokens::of(&w), PeluTokens::light());
  EXPECT_NE(qobject_cast<PeluStyle*>(QApplication::style()), nullptr);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), PeluTokens::light().background);
  buildDarkTheme().apply();
  EXPECT_EQ(PeluTokens::of(&w), PeluTokens::dark());
  TokenScope::clearAppTokens();
}

TEST(PeluButtonStyles, TextButtonIsActiveOnlyWhenEnabledAndHoveredOrPressed) {
  const PeluTokens& t = PeluTokens::light();
  const PeluButtonStyle st = peluTextButtonStyle(t);
  // QColor equality compares the colour channels as well as alpha, so an inactive background has
  // to be transparent black, not just some colour with alpha 0.
  const QColor clear(0, 0, 0, 0);
  struct Case {
    ControlStates states;
    QColor fg, bg;
  };
  // Disabled wins over hovered and pressed, and focus alone does not activate the button.
  const Case cases[] = {
      {{}, t.inkMuted, clear},
      {ControlState::hovered, t.ink, t.hover},
      {ControlState::pressed, t.ink, t.hover},
      {ControlState::focused, t.inkMuted, clear},
      {ControlState::disabled | ControlState::hovered, t.inkMuted, clear},
      {ControlState::disabled | ControlState::pressed, t.inkMuted, clear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.states));
    EXPECT_EQ(st.foreground(c.states), c.fg);
    EXPECT_EQ(st.background(c.states), c.bg);
  }
  EXPECT_EQ(st.textStyle, PeluTokens::label());
  EXPECT_EQ(st.padding, QMarginsF(10, 0, 10, 0));
  EXPECT_EQ(st.minimumSize, QSizeF(0, 44));
  EXPECT_FALSE(st.side.paints());
}

TEST(PeluButtonStyles, FilledButtonKeepsItsOutlineWhenDisabled) {
  const PeluTokens& t = PeluTokens::dark();
  const PeluButtonStyle st = peluFilledButtonStyle(t);
  EXPECT_EQ(st.background({}), t.primary);
  EXPECT_EQ(st.foreground(ControlState::hovered), t.onPrimary);
  EXPECT_EQ(st.background(ControlState::disabled).alpha(), 0);
  EXPECT_EQ(st.foreground(ControlState::disabled), t.inkMuted);
  EXPECT_EQ(st.side, (BorderSide{t.outline, 2.5, BorderStyle::solid}));
  EXPECT_EQ(st.padding, QMarginsF(26.5, 14.5, 26.5, 14.5));
  EXPECT_EQ(st.minimumSize, QSizeF(0, 52));
  EXPECT_EQ(st.animationMs, 300);
  EXPECT_EQ(st.textStyle, PeluTokens::button());
}

TEST(PeluSliderShapes, TrackAndThumbGeometry) {
  const PeluSliderTheme s = peluSliderTheme(PeluTokens::light());
  const QPointF o(5, 7);
  // The box runs from x = 5 to 205. The travel is inset by 12, half the 24 px thumb, giving 17 to
  // 193, while the painted bar keeps the full width. The 10 px bar is centred in the 30 px height:
  // 7 + (30 - 10) / 2 = 17.
  EXPECT_EQ(s.track.preferredRect(o, QSizeF(200, 30)), QRectF(QPointF(17, 17), QPointF(193, 27)));
  EXPECT_EQ(s.track.paintedRect(o, QSizeF(200, 30)), QRectF(QPointF(5, 17), QPointF(205, 27)));
  // Narrower than the thumb: the travel collapses at the left inset, the bar still spans the box.
  const QRectF narrow = s.track.preferredRect(o, QSizeF(20, 30));
  EXPECT_EQ(narrow.left(), 17);
  // 20 - 2 * 12 would be -4; the width is held at 0 so that the rectangle doesn't turn inside out.
  EXPECT_EQ(narrow.width(), 0);
  EXPECT_EQ(s.track.paintedRect(o, QSizeF(20, 30)).width(), 20);

  EXPECT_EQ(s.thumbFill(1.0), PeluTokens::light().accent);
  EXPECT_EQ(s.thumbFill(0.0), PeluTokens::light().track);
  EXPECT_EQ(s.thumb.preferredSize(), QSizeF(24, 24));
  EXPECT_EQ(s.trackColor, PeluTokens::light().track);
}

TEST(PeluStyle, SliderThumbTravelsTwelvePixelsInsideTheBox) {
  PeluStyle style;
  QSlider slider(Qt::Horizontal);
  slider.setRange(0, 100);
  slider.resize(224, 28);
  QStyleOptionSlider opt;
  opt.initFrom(&slider);
  opt.orientation = Qt::Horizontal;
  opt.minimum = 0;
  opt.maximum = 100;
  opt.rect = QRect(0, 0, 224, 28);
  // The thumb's centre travels 224 - 24 = 200 px, starting at 12, so value 50 lands on 12 + 100 =
  // 112.
  for (auto [value, centre] : {std::pair{0, 12}, std::pair{50, 112}, std::pair{100, 212}}) {
    opt.sliderPosition = value;
    const QRect handle = style.subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &slider);
    // QRect::center() rounds down for even widths: a 24 px handle at x = 0 spans 0 to 23 and
    // reports 11. Adding 1 gives the geometric centre, 12.
    EXPECT_EQ(handle.center().x() + (handle.width() % 2 == 0 ? 1 : 0), centre) << value;
    EXPECT_EQ(handle.size(), QSize(24, 24));
  }
}

TEST(ColorSchemeReader, OverrideWins) {
  ColorSchemeReader::setOverrideForTesting(true);
  EXPECT_TRUE(ColorSchemeReader::systemPrefersDark());
  ColorSchemeReader::setOverrideForTesting(false);
  EXPECT_FALSE(ColorSchemeReader::systemPrefersDark());
  // An empty optional removes the override, which would otherwise stay in force for the rest of
  // the process.
  ColorSchemeReader::setOverrideForTesting(std::nullopt);
}

}  // namespace
