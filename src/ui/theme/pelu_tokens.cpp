/*
 * Holds the two built-in colour sets, derives further sets from them and defines the shared text
 * styles. Each set is built field by field from hex values on first use and then stays constant;
 * variants are made as values, by patching a copy (copyWith, nightOf) or by mixing two sets
 * (lerp). A new colour role therefore has to be added to both builders, to copyWith and to lerp.
 * The text styles are independent of the colours and come from one macro table near the end.
 */
#include "ui/theme/pelu_tokens.h"

#include <cmath>

namespace pelu {
namespace {

// fromRgba keeps the top byte as alpha, which the plain QColor(QRgb) constructor would drop:
// 0x24231A15 stays at alpha 36 instead of turning opaque.
QColor argb(quint32 v) { return QColor::fromRgba(v); }

// Track, divider and hover are the ink colour at low alpha (36, 46 and 18 of 255), so they darken
// whatever lies behind them instead of covering it.
PeluTokens makeLight() {
  PeluTokens t;
  t.brightness = Brightness::light;
  t.backgroundAlt = argb(0xFFFCEAB2);
  t.background = argb(0xFFF7D163);
  t.surface = argb(0xFFFFF6D8);
  t.ink = argb(0xFF231A15);
  t.inkMuted = argb(0xFF4E3F2E);
  t.outline = argb(0xFF231A15);
  t.shadow = argb(0xFF231A15);
  t.windowBorder = argb(0xFF231A15);
  t.primary = argb(0xFF231A15);
  t.onPrimary = argb(0xFFFFF6D8);
  t.catOutline = std::nullopt;
  t.backgroundTint = argb(0xFFEBBE48);
  t.track = argb(0x24231A15);
  t.divider = argb(0x2E231A15);
  t.hover = argb(0x12231A15);
  t.surfaceSunken = argb(0xFFE6DCC0);
  t.accent = argb(0xFFA8DB9C);
  t.onAccent = argb(0xFF231A15);
  t.paleFill = argb(0xFFFFF7D1);
  t.pupil = argb(0xFF141110);
  t.catShadow = argb(0x21231A15);
  t.panel = argb(0xE6FFF6D8);
  return t;
}

// Track, divider and hover lighten here, as the cream ink at alpha 41, 41 and 20. Accent,
// onAccent, paleFill and pupil equal the light set's values, so a blend between the two sets
// leaves them unchanged.
PeluTokens makeDark() {
  PeluTokens t;
  t.brightness = Brightness::dark;
  t.backgroundAlt = argb(0xFF14100D);
  t.background = argb(0xFF221C18);
  t.surface = argb(0xFF2F2722);
  t.ink = argb(0xFFFFF1C9);
  t.inkMuted = argb(0xFFD8C597);
  t.outline = argb(0xFFC9A94E);
  t.shadow = argb(0xFF0B0908);
  t.windowBorder = argb(0xFF3B312A);
  t.primary = argb(0xFFF7D163);
  t.onPrimary = argb(0xFF231A15);
  t.catOutline = argb(0xFFF7D163);
  t.backgroundTint = argb(0xFF3A302A);
  t.track = argb(0x29FFF1C9);
  t.divider = argb(0x29FFF1C9);
  t.hover = argb(0x14FFF1C9);
  t.surfaceSunken = argb(0xFF1A1512);
  t.accent = argb(0xFFA8DB9C);
  t.onAccent = argb(0xFF231A15);
  t.paleFill = argb(0xFFFFF7D1);
  t.pupil = argb(0xFF141110);
  t.catShadow = argb(0x800B0908);
  t.panel = argb(0xE0221C18);
  return t;
}

// Writes only when the patch holds a value. It suits fields that always have a value; catOutline
// is itself optional and is handled separately in copyWith.
template <typename T>
void take(T& field, const std::optional<T>& v) {
  if (v) field = *v;
}

int lerpChannel(int a, int b, double t) {
  // Rounds to the nearest integer, then limits the result, because t is not limited by the callers
  // here. From 100 to 250, t = 0.5 gives 175, while t = 1.2 gives 280 and is cut to 255.
  const long v = std::lround(a + (b - a) * t);
  return static_cast<int>(std::clamp<long>(v, 0, 255));
}

}  // namespace

// Mixes the plain channel values without weighting colour by alpha. The result is always a valid
// colour, even when an input is an invalid QColor.
QColor lerpColor(const QColor& a, const QColor& b, double t) {
  return QColor(lerpChannel(a.red(), b.red(), t), lerpChannel(a.green(), b.green(), t),
                lerpChannel(a.blue(), b.blue(), t), lerpChannel(a.alpha(), b.alpha(), t));
}

QString colorHex(const QColor& c) {
  // Padding to 8 digits keeps leading zeros, so a fully transparent colour still shows its alpha
  // as 00. toUpper also turns the prefix into 0X, hence the replace at the end.
  return QStringLiteral("0x%1").arg(c.rgba(), 8, 16, QLatin1Char('0')).toUpper().replace("0X", "0x");
}

// The function-local static is built on the first call, so other static objects can use the set
// whatever the initialisation order.
const PeluTokens& PeluTokens::light() {
  static const PeluTokens set = makeLight();
  return set;
}

const PeluTokens& PeluTokens::dark() {
  static const PeluTokens set = makeDark();
  return set;
}

// Roles not named in the patch, such as panel, catOutline and windowBorder, carry over from
// `current`. Background and surface become the same colour, and shadow and primary become fully
// transparent, so onPrimary is set to cream to stay readable on the dark background showing
// through.
PeluTokens PeluTokens::nightOf(const PeluTokens& current) {
  const QColor deep = argb(0xFF0E0B09);
  const QColor cream = argb(0xFFFFF1C9);
  const QColor muted = argb(0xB8FFF1C9);
  const QColor none = argb(0x00000000);
  const QColor faint = argb(0x33FFF1C9);
  // Designated initialisers must follow the declaration order of PeluTokensPatch; a field out of
  // order does not compile.
  return current.copyWith({.brightness = Brightness::dark,
                           .background = deep,
                           .surface = deep,
                           .ink = cream,
                           .inkMuted = muted,
                           .outline = muted,
                           .shadow = none,
                           .primary = none,
                           .onPrimary = cream,
                           .track = faint,
                           .divider = faint,
                           .hover = argb(0x14FFF1C9),
                           .accent = argb(0xFFA8DB9C),
                           .onAccent = argb(0xFF231A15)});
}

PeluTokens PeluTokens::copyWith(const PeluTokensPatch& p) const {
  PeluTokens t = *this;
  take(t.brightness, p.brightness);
  take(t.backgroundAlt, p.backgroundAlt);
  take(t.background, p.background);
  take(t.surface, p.surface);
  take(t.ink, p.ink);
  take(t.inkMuted, p.inkMuted);
  take(t.outline, p.outline);
  take(t.shadow, p.shadow);
  take(t.windowBorder, p.windowBorder);
  take(t.primary, p.primary);
  take(t.onPrimary, p.onPrimary);
  // Clearing comes first, so a patch that both clears and supplies catOutline ends up with the
  // supplied colour.
  if (p.clearCatOutline) t.catOutline.reset();
  if (p.catOutline) t.catOutline = *p.catOutline;
  take(t.backgroundTint, p.backgroundTint);
  take(t.track, p.track);
  take(t.divider, p.divider);
  take(t.hover, p.hover);
  take(t.surfaceSunken, p.surfaceSunken);
  take(t.accent, p.accent);
  take(t.onAccent, p.onAccent);
  take(t.paleFill, p.paleFill);
  take(t.pupil, p.pupil);
  take(t.catShadow, p.catShadow);
  take(t.panel, p.panel);
  return t;
}

PeluTokens PeluTokens::lerp(const PeluTokens* other, double t) const {
  if (!other) return *this;
  const PeluTokens& o = *other;
  // Starts from an empty set, not from a copy, so a role left out below would come out as an
  // invalid colour.
  PeluTokens r;
  // Brightness cannot be mixed, so it switches at the midpoint: t = 0.49 still reports this set's
  // value, t = 0.5 the other's.
  r.brightness = t < 0.5 ? brightness : o.brightness;
  const auto blend = [t](const QColor& a, const QColor& b) { return lerpColor(a, b, t); };
  r.backgroundAlt = blend(backgroundAlt, o.backgroundAlt);
  r.background = blend(background, o.background);
  r.surface = blend(surface, o.surface);
  r.ink = blend(ink, o.ink);
  r.inkMuted = blend(inkMuted, o.inkMuted);
  r.outline = blend(outline, o.outline);
  r.shadow = blend(shadow, o.shadow);
  r.windowBorder = blend(windowBorder, o.windowBorder);
  r.primary = blend(primary, o.primary);
  r.onPrimary = blend(onPrimary, o.onPrimary);
  // An outline missing on one side needs care. At or beyond either end the exact optional is
  // copied, so a missing outline stays missing instead of becoming a transparent colour.
  if (!catOutline && !o.catOutline) {
    r.catOutline.reset();
  } else if (t <= 0) {
    r.catOutline = catOutline;
  } else if (t >= 1) {
    r.catOutline = o.catOutline;
  } else {
    // In between, the missing side counts as the outline yellow at alpha 0, so the outline fades
    // in without passing through black. Light to dark at t = 0.5 gives alpha 128 on 0xF7D163.
    const QColor absent = argb(0x00F7D163);
    r.catOutline = blend(catOutline.value_or(absent), o.catOutline.value_or(absent));
  }
  r.backgroundTint = blend(backgroundTint, o.backgroundTint);
  r.track = blend(track, o.track);
  r.divider = blend(divider, o.divider);
  r.hover = blend(hover, o.hover);
  r.surfaceSunken = blend(surfaceSunken, o.surfaceSunken);
  r.accent = blend(accent, o.accent);
  r.onAccent = blend(onAccent, o.onAccent);
  r.paleFill = blend(paleFill, o.paleFill);
  r.pupil = blend(pupil, o.pupil);
  r.catShadow = blend(catShadow, o.catShadow);
  r.panel = blend(panel, o.panel);
  return r;
}

// --- text styles ---------------------------------------------------------------------------

#define PELU_STYLE(name, ...)                                          \
  const PeluTextStyle& PeluTokens::name() {                            \
    static const PeluTextStyle s = PeluTextStyle::nunito(__VA_ARGS__); \
    return s;                                                          \
  }

// Each row expands to one accessor with its own static style, so returned references stay valid
// while the program runs. The arguments go to PeluTextStyle::nunito unchanged, and the trailing
// `true` is given only where a style needs it. Rows with equal numbers, such as listRow and
// stepTitle, are separate objects and can be changed independently.
PELU_STYLE(listRow, 700, 17, 24)
PELU_STYLE(stepTitle, 700, 17, 24)
PELU_STYLE(rowSubtitle, 400, 13, 18)
PELU_STYLE(caption, 400, 13, 18)
PELU_STYLE(pill, 800, 16, 16, true)
PELU_STYLE(label, 700, 15, 15)
PELU_STYLE(tableRowHead, 700, 15, 15)
PELU_STYLE(completion, 800, 26, 34)
PELU_STYLE(stepCopy, 800, 24, 31)
PELU_STYLE(ringLabel, 800, 13, 13, true)
PELU_STYLE(title, 800, 28, 36, true)
PELU_STYLE(countdownInline, 800, 28, 36, true)
PELU_STYLE(countdown, 800, 48, 56, true)
PELU_STYLE(stepCaption, 400, 15, 21)
PELU_STYLE(counter, 700, 15, 15, true)
PELU_STYLE(cardTitle, 800, 17, 24)
PELU_STYLE(button, 800, 17, 24)
PELU_STYLE(body, 400, 17, 24)
PELU_STYLE(body2, 400, 17, 24)
PELU_STYLE(sliderValue, 800, 16, 22, true)
PELU_STYLE(sliderLabel, 600, 16, 22)
PELU_STYLE(rowValue, 600, 15, 22)
PELU_STYLE(chip, 700, 14, 14)
PELU_STYLE(tooltip, 700, 13, 13)
PELU_STYLE(hint, 700, 13, 13)
PELU_STYLE(menuItem, 600, 14, 36)
PELU_STYLE(rowTitle, 700, 16, 22)
PELU_STYLE(appBarTitle, 800, 21, 28)
PELU_STYLE(subHeader, 800, 15, 22)
PELU_STYLE(tableCell, 400, 15, 15, true)
PELU_STYLE(tableHead, 700, 12, 12)
PELU_STYLE(barLabel, 700, 12, 12)
PELU_STYLE(tag, 700, 12, 12)

#undef PELU_STYLE

const PeluTextStyle& PeluTokens::sectionHeader() {
  // Written out by hand because the macro closes the nunito call itself and leaves no place to
  // chain withLetterSpacing.
  static const PeluTextStyle s = PeluTextStyle::nunito(800, 13, 18).withLetterSpacing(0.4);
  return s;
}

}  // namespace pelu
