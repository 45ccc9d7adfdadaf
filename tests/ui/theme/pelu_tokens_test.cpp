/*
 * Pins the design tokens to literal tables and checks the rules for finding, blending and deriving
 * token sets. Colours and text styles are table-driven, so one loop covers each table and the
 * trace names the row that failed. The lookup tests build small widget trees and change scopes
 * step by step, each step relying on the one before. They clear the app-wide set at the end
 * because it outlives the widgets. The last test needs the real font faces and is skipped without
 * them.
 */
#include <QFontInfo>
#include <QFontMetricsF>
#include <QWidget>
#include <gtest/gtest.h>

#include "ui/theme/pelu_fonts.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/theme/token_scope.h"

using namespace pelu;

namespace {

// The role is a pointer to a PeluTokens member, which lets one row read the same colour from both
// sets. Values are 0xAARRGGBB: track's light value 0x24231A15 is ink 0x231A15 at alpha 0x24, or 36
// of 255.
struct ColorCase {
  const char* name;
  PeluColorRole role;
  quint32 light;
  quint32 dark;
};

const ColorCase kColors[] = {
    {"backgroundAlt", &PeluTokens::backgroundAlt, 0xFFFCEAB2, 0xFF14100D},
    {"background", &PeluTokens::background, 0xFFF7D163, 0xFF221C18},
    {"surface", &PeluTokens::surface, 0xFFFFF6D8, 0xFF2F2722},
    {"ink", &PeluTokens::ink, 0xFF231A15, 0xFFFFF1C9},
    {"inkMuted", &PeluTokens::inkMuted, 0xFF4E3F2E, 0xFFD8C597},
    {"outline", &PeluTokens::outline, 0xFF231A15, 0xFFC9A94E},
    {"shadow", &PeluTokens::shadow, 0xFF231A15, 0xFF0B0908},
    {"windowBorder", &PeluTokens::windowBorder, 0xFF231A15, 0xFF3B312A},
    {"primary", &PeluTokens::primary, 0xFF231A15, 0xFFF7D163},
    {"onPrimary", &PeluTokens::onPrimary, 0xFFFFF6D8, 0xFF231A15},
    {"backgroundTint", &PeluTokens::backgroundTint, 0xFFEBBE48, 0xFF3A302A},
    {"track", &PeluTokens::track, 0x24231A15, 0x29FFF1C9},
    {"divider", &PeluTokens::divider, 0x2E231A15, 0x29FFF1C9},
    {"hover", &PeluTokens::hover, 0x12231A15, 0x14FFF1C9},
    {"surfaceSunken", &PeluTokens::surfaceSunken, 0xFFE6DCC0, 0xFF1A1512},
    {"accent", &PeluTokens::accent, 0xFFA8DB9C, 0xFFA8DB9C},
    {"onAccent", &PeluTokens::onAccent, 0xFF231A15, 0xFF231A15},
    {"paleFill", &PeluTokens::paleFill, 0xFFFFF7D1, 0xFFFFF7D1},
    {"pupil", &PeluTokens::pupil, 0xFF141110, 0xFF141110},
    {"catShadow", &PeluTokens::catShadow, 0x21231A15, 0x800B0908},
    {"panel", &PeluTokens::panel, 0xE6FFF6D8, 0xE0221C18},
};

TEST(PeluTokens, BuiltInSetsCarryEveryColour) {
  for (const ColorCase& c : kColors) {
    SCOPED_TRACE(c.name);
    // fromRgba keeps the alpha byte. Building a QColor straight from the number would drop it and
    // make translucent roles such as track opaque.
    EXPECT_EQ(PeluTokens::light().*c.role, QColor::fromRgba(c.light));
    EXPECT_EQ(PeluTokens::dark().*c.role, QColor::fromRgba(c.dark));
  }
  EXPECT_EQ(PeluTokens::light().brightness, Brightness::light);
  EXPECT_EQ(PeluTokens::dark().brightness, Brightness::dark);
  EXPECT_FALSE(PeluTokens::light().catOutline.has_value());
  EXPECT_EQ(PeluTokens::dark().catOutline, QColor::fromRgba(0xFFF7D163));
  // Each call returns the same object, so a reference to a built-in set can be kept.
  EXPECT_EQ(&PeluTokens::light(), &PeluTokens::light());
}

TEST(PeluTokens, OfWalksScopesThenAppSetThenDark) {
  // Starts from a known state, since the fallback to dark shows only while no app-wide set is
  // installed.
  TokenScope::clearAppTokens();
  QWidget root;
  auto* mid = new QWidget(&root);
  auto* leaf = new QWidget(mid);
  // Comparing addresses proves that the fallback is the built-in dark set itself and not an equal
  // copy.
  EXPECT_EQ(&PeluTokens::of(leaf), &PeluTokens::dark());
  // A null widget is accepted: the lookup has no scopes to walk and goes on to the defaults.
  EXPECT_EQ(PeluTokens::of(nullptr).catOutline, QColor::fromRgba(0xFFF7D163));

  TokenScope::setAppTokens(PeluTokens::light());
  EXPECT_EQ(PeluTokens::of(leaf), PeluTokens::light());

  const PeluTokens night = PeluTokens::nightOf(PeluTokens::light());
  // A scope covers its widget and the descendants, so mid and leaf see night while root, above it,
  // still gets the app-wide set.
  TokenScope::set(mid, night);
  EXPECT_EQ(PeluTokens::of(leaf), night);
  EXPECT_EQ(PeluTokens::of(mid), night);
  EXPECT_EQ(PeluTokens::of(&root), PeluTokens::light());

  TokenScope::set(leaf, PeluTokens::dark());
  EXPECT_EQ(PeluTokens::of(leaf), PeluTokens::dark());
  // Clearing removes just the leaf's own scope; mid's, hidden until now, applies again.
  TokenScope::clear(leaf);
  EXPECT_EQ(PeluTokens::of(leaf), night);
  TokenScope::clearAppTokens();
}

TEST(PeluTokens, ScopeChangeIsAnnounced) {
  QWidget root;
  // A non-null marker that is compared but never dereferenced. Null can't be the start value
  // because it is a result expected below.
  QWidget* seen = reinterpret_cast<QWidget*>(1);
  // With root as the context object the connection ends with the widget, so the lambda, which
  // captures a local by reference, can't be called after the test.
  QObject::connect(TokenScope::notifier(), &TokenScopeNotifier::tokensChanged, &root, [&](QWidget* w) { seen = w; });
  TokenScope::set(&root, PeluTokens::light());
  EXPECT_EQ(seen, &root);
  TokenScope::setAppTokens(PeluTokens::dark());
  // A null widget in the signal means that the app-wide set changed; listeners must not
  // dereference it unchecked.
  EXPECT_EQ(seen, nullptr);
  TokenScope::clearAppTokens();
}

TEST(PeluTokens, LerpBlendsChannelsAndSwitchesBrightnessAtHalf) {
  const PeluTokens& l = PeluTokens::light();
  const PeluTokens& d = PeluTokens::dark();
  // Without a target the set comes back unchanged, whatever t is.
  EXPECT_EQ(l.lerp(nullptr, 0.7), l);
  // Brightness has no middle value, so it switches in one step, with 0.5 already on the target's
  // side.
  EXPECT_EQ(l.lerp(&d, 0.49).brightness, Brightness::light);
  EXPECT_EQ(l.lerp(&d, 0.5).brightness, Brightness::dark);
  // The end points must be exact, so that a finished transition equals the real set with no
  // rounding left over.
  EXPECT_EQ(l.lerp(&d, 0), l);
  EXPECT_EQ(l.lerp(&d, 1), d);

  // background 0xFFF7D163 -> 0xFF221C18 at 0.5: each channel halfway, rounded.
  EXPECT_EQ(l.lerp(&d, 0.5).background, QColor(0x8D, 0x77, 0x3E, 0xFF));
  // track 0x24231A15 -> 0x29FFF1C9 blends alpha too.
  EXPECT_EQ(l.lerp(&d, 0.5).track.alpha(), 0x27);

  struct Case {
    double t;
    std::optional<QColor> expected;
  };
  const QColor gold = QColor::fromRgba(0xFFF7D163);
  // A missing outline blends as the other side's colour at alpha 0. Halfway, gold keeps its
  // channels and gets alpha 0x80 (127.5 rounded up) instead of darkening towards black. At t = 0
  // the result is an empty optional, not a transparent gold.
  for (const Case& c : {Case{0.0, std::nullopt}, Case{0.5, QColor(0xF7, 0xD1, 0x63, 0x80)}, Case{1.0, gold}}) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(l.lerp(&d, c.t).catOutline, c.expected);
  }
  // Both sides without an outline stay without one; dark to light at t = 0 keeps dark's.
  EXPECT_FALSE(l.lerp(&l, 0.5).catOutline.has_value());
  EXPECT_EQ(d.lerp(&l, 0).catOutline, gold);
  EXPECT_FALSE(d.lerp(&l, 1).catOutline.has_value());
}

TEST(PeluTokens, NightSetReplacesOnlyItsRoles) {
  const PeluTokens& cur = PeluTokens::light();
  const PeluTokens n = PeluTokens::nightOf(cur);
  EXPECT_EQ(n.brightness, Brightness::dark);
  EXPECT_EQ(n.background, QColor::fromRgba(0xFF0E0B09));
  EXPECT_EQ(n.surface, QColor::fromRgba(0xFF0E0B09));
  EXPECT_EQ(n.ink, QColor::fromRgba(0xFFFFF1C9));
  EXPECT_EQ(n.onPrimary, QColor::fromRgba(0xFFFFF1C9));
  EXPECT_EQ(n.inkMuted, QColor::fromRgba(0xB8FFF1C9));
  EXPECT_EQ(n.outline, QColor::fromRgba(0xB8FFF1C9));
  EXPECT_EQ(n.shadow.alpha(), 0);
  EXPECT_EQ(n.primary.alpha(), 0);
  EXPECT_EQ(n.track, QColor::fromRgba(0x33FFF1C9));
  EXPECT_EQ(n.divider, QColor::fromRgba(0x33FFF1C9));
  EXPECT_EQ(n.hover, QColor::fromRgba(0x14FFF1C9));
  // Roles outside the night set come from the set passed in. A light source makes this visible:
  // these roles differ between light and dark, so values taken from the dark set would fail here.
  EXPECT_EQ(n.backgroundAlt, cur.backgroundAlt);
  EXPECT_EQ(n.windowBorder, cur.windowBorder);
  EXPECT_EQ(n.catOutline, cur.catOutline);
  EXPECT_EQ(n.panel, cur.panel);
  EXPECT_EQ(n.catShadow, cur.catShadow);

  // A field left out of copyWith keeps its old value, so an absent catOutline can't mean "remove
  // it"; that needs the separate flag.
  EXPECT_FALSE(PeluTokens::dark().copyWith({.clearCatOutline = true}).catOutline.has_value());
  EXPECT_EQ(PeluTokens::dark().copyWith({}), PeluTokens::dark());
}

// Holds a function pointer because each style comes from a static accessor. This also lets the
// test call it twice and compare addresses.
struct StyleCase {
  const char* name;
  const PeluTextStyle& (*style)();
  int weight;
  double size;
  double line;
  bool tabular;
};

// A style added to PeluTokens is not covered until it has a row here. Columns are weight, pixel
// size, line pitch in pixels and whether digits share one width.
const StyleCase kStyles[] = {
    {"listRow", &PeluTokens::listRow, 700, 17, 24, false},
    {"stepTitle", &PeluTokens::stepTitle, 700, 17, 24, false},
    {"rowSubtitle", &PeluTokens::rowSubtitle, 400, 13, 18, false},
    {"caption", &PeluTokens::caption, 400, 13, 18, false},
    {"pill", &PeluTokens::pill, 800, 16, 16, true},
    {"label", &PeluTokens::label, 700, 15, 15, false},
    {"tableRowHead", &PeluTokens::tableRowHead, 700, 15, 15, false},
    {"completion", &PeluTokens::completion, 800, 26, 34, false},
    {"stepCopy", &PeluTokens::stepCopy, 800, 24, 31, false},
    {"ringLabel", &PeluTokens::ringLabel, 800, 13, 13, true},
    {"title", &PeluTokens::title, 800, 28, 36, true},
    {"countdownInline", &PeluTokens::countdownInline, 800, 28, 36, true},
    {"countdown", &PeluTokens::countdown, 800, 48, 56, true},
    {"stepCaption", &PeluTokens::stepCaption, 400, 15, 21, false},
    {"counter", &PeluTokens::counter, 700, 15, 15, true},
    {"cardTitle", &PeluTokens::cardTitle, 800, 17, 24, false},
    {"button", &PeluTokens::button, 800, 17, 24, false},
    {"body", &PeluTokens::body, 400, 17, 24, false},
    {"body2", &PeluTokens::body2, 400, 17, 24, false},
    {"sliderValue", &PeluTokens::sliderValue, 800, 16, 22, true},
    {"sliderLabel", &PeluTokens::sliderLabel, 600, 16, 22, false},
    {"rowValue", &PeluTokens::rowValue, 600, 15, 22, false},
    {"chip", &PeluTokens::chip, 700, 14, 14, false},
    {"tooltip", &PeluTokens::tooltip, 700, 13, 13, false},
    {"hint", &PeluTokens::hint, 700, 13, 13, false},
    {"menuItem", &PeluTokens::menuItem, 600, 14, 36, false},
    {"rowTitle", &PeluTokens::rowTitle, 700, 16, 22, false},
    {"appBarTitle", &PeluTokens::appBarTitle, 800, 21, 28, false},
    {"subHeader", &PeluTokens::subHeader, 800, 15, 22, false},
    {"tableCell", &PeluTokens::tableCell, 400, 15, 15, true},
    {"tableHead", &PeluTokens::tableHead, 700, 12, 12, false},
    {"barLabel", &PeluTokens::barLabel, 700, 12, 12, false},
    {"tag", &PeluTokens::tag, 700, 12, 12, false},
    {"sectionHeader", &PeluTokens::sectionHeader, 800, 13, 18, false},
};

TEST(PeluTokens, TextStyleScale) {
  for (const StyleCase& c : kStyles) {
    SCOPED_TRACE(c.name);
    const PeluTextStyle& s = c.style();
    EXPECT_EQ(s.weight, c.weight);
    EXPECT_EQ(s.size, c.size);
    EXPECT_EQ(s.line, c.line);
    EXPECT_EQ(s.tabular, c.tabular);
    // The name is wrapped in std::string because == on two char pointers would compare addresses,
    // not text.
    EXPECT_EQ(s.letterSpacing, std::string(c.name) == "sectionHeader" ? 0.4 : 0.0);
    EXPECT_EQ(&s, &c.style());  // made once
    const QFont f = s.font();
    EXPECT_EQ(f.pixelSize(), static_cast<int>(c.size));
    EXPECT_EQ(f.weight(), static_cast<QFont::Weight>(c.weight / 100 * 100));
  }
  // height() is the ratio of line pitch to font size, here 56 / 48, or about 1.17, and 1.0 when
  // both are equal.
  EXPECT_DOUBLE_EQ(PeluTokens::countdown().height(), 56.0 / 48.0);
  EXPECT_DOUBLE_EQ(PeluTokens::pill().height(), 1.0);
}

// Weights from 100 to 999 round down to a full hundred: 150 gives 100 (Thin) and 999 gives 900
// (Black). The values just outside, 99 and 1000, throw instead of being clamped.
TEST(PeluTokens, StandardWeightRange) {
  EXPECT_EQ(PeluTextStyle::standardWeight(700), QFont::Bold);
  EXPECT_EQ(PeluTextStyle::standardWeight(999), QFont::Black);
  EXPECT_EQ(PeluTextStyle::standardWeight(150), QFont::Thin);
  EXPECT_THROW(PeluTextStyle::standardWeight(99), std::out_of_range);
  EXPECT_THROW(PeluTextStyle::standardWeight(1000), std::out_of_range);
}

TEST(PeluFonts, NunitoFacesResolveByWeight) {
  if (!PeluFonts::available()) GTEST_SKIP() << "Nunito not installed";
  // Qt registers the non-regular, non-bold files under their own family names; every weight of
  // the scale must still get its own face rather than a synthesised bold.
  for (int w : {400, 600, 700, 800}) {
    SCOPED_TRACE(w);
    // QFontInfo describes the font Qt really matched, while QFont would just repeat the family
    // that was asked for.
    const QFontInfo info(PeluTextStyle::nunito(w, 17, 24).font());
    EXPECT_TRUE(info.family().startsWith("Nunito")) << info.family().toStdString();
  }
  const QFontMetricsF semi(PeluTextStyle::nunito(600, 40, 40).font());
  const QFontMetricsF extra(PeluTextStyle::nunito(800, 40, 40).font());
  const QFontMetricsF regular(PeluTextStyle::nunito(400, 40, 40).font());
  const QString sample = QStringLiteral("Take a break now");
  // Two weights served by the same unaltered face would have equal advances, so the strict order
  // shows that each gets its own.
  EXPECT_LT(regular.horizontalAdvance(sample), semi.horizontalAdvance(sample));
  EXPECT_LT(semi.horizontalAdvance(sample), extra.horizontalAdvance(sample));
  // Tabular figures: every digit on one advance.
  const QFontMetricsF digits(PeluTokens::countdown().font());
  for (QChar c : QStringLiteral("0123456789"))
    EXPECT_DOUBLE_EQ(digits.horizontalAdvance(c), digits.horizontalAdvance('0'));
}

}  // namespace
