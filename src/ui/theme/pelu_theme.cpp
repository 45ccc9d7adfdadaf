/*
 * Turns a set of colour tokens into a theme value holding palette, text roles and slider look,
 * then installs it on the running application. buildPeluTheme only fills in the value; apply()
 * makes it take effect, and its order matters because fonts must be registered before one is
 * requested.
 */
#include "ui/theme/pelu_theme.h"

#include <QApplication>

#include "ui/kernel/semantics.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_fonts.h"
#include "ui/theme/pelu_style.h"
#include "ui/theme/pelu_tooltip.h"
#include "ui/theme/token_scope.h"

namespace pelu {

// Works on a copy and leaves this theme unchanged. A role missing from the list would keep its
// letter spacing.
PeluTextTheme PeluTextTheme::withoutLetterSpacing() const {
  PeluTextTheme t = *this;
  for (PeluTextRole* r : {&t.displaySmall, &t.headlineMedium, &t.titleLarge, &t.titleMedium, &t.bodyLarge,
                          &t.bodyMedium, &t.bodySmall, &t.labelLarge, &t.labelMedium, &t.labelSmall})
    r->style.letterSpacing = 0;
  return t;
}

namespace {

QPalette paletteOf(const PeluTokens& t) {
  QPalette p;
  // All three groups are set, so an inactive window looks like the active one; only the text
  // colours fade when disabled.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = g == QPalette::Disabled;
    p.setColor(g, QPalette::Window, t.background);
    p.setColor(g, QPalette::WindowText, disabled ? t.inkMuted : t.ink);
    p.setColor(g, QPalette::Base, t.surface);
    p.setColor(g, QPalette::AlternateBase, t.surfaceSunken);
    p.setColor(g, QPalette::Text, disabled ? t.inkMuted : t.ink);
    p.setColor(g, QPalette::PlaceholderText, t.inkMuted);
    p.setColor(g, QPalette::Button, t.surface);
    p.setColor(g, QPalette::ButtonText, disabled ? t.inkMuted : t.ink);
    p.setColor(g, QPalette::BrightText, t.onPrimary);
    p.setColor(g, QPalette::Highlight, t.accent);
    p.setColor(g, QPalette::HighlightedText, t.onAccent);
    p.setColor(g, QPalette::ToolTipBase, t.primary);
    p.setColor(g, QPalette::ToolTipText, t.onPrimary);
    p.setColor(g, QPalette::Link, t.ink);
    p.setColor(g, QPalette::LinkVisited, t.ink);
    p.setColor(g, QPalette::Light, t.surface);
    p.setColor(g, QPalette::Midlight, t.surface);
    p.setColor(g, QPalette::Mid, t.outline);
    p.setColor(g, QPalette::Dark, t.outline);
    p.setColor(g, QPalette::Shadow, t.shadow);
  }
  return p;
}

}  // namespace

PeluTheme buildPeluTheme(const PeluTokens& tokens) {
  PeluTheme th;
  th.tokens = tokens;
  th.palette = paletteOf(tokens);
  PeluTextTheme tt;
  tt.displaySmall = {PeluTokens::countdown(), tokens.ink};
  tt.headlineMedium = {PeluTokens::title(), tokens.ink};
  tt.titleLarge = {PeluTokens::title(), tokens.ink};
  tt.titleMedium = {PeluTokens::cardTitle(), tokens.ink};
  tt.bodyLarge = {PeluTokens::body(), tokens.ink};
  tt.bodyMedium = {PeluTokens::body(), tokens.ink};
  tt.bodySmall = {PeluTokens::caption(), tokens.inkMuted};
  tt.labelLarge = {PeluTokens::label(), tokens.ink};
  tt.labelMedium = {PeluTokens::caption(), tokens.ink};
  tt.labelSmall = {PeluTokens::caption(), tokens.inkMuted};
  // Spacing is cleared once after all roles are set, so it does not matter which token styles
  // carry any.
  th.textTheme = tt.withoutLetterSpacing();
  th.slider = peluSliderTheme(tokens);
  th.dividerColor = tokens.divider;
  th.dividerThickness = 2;
  return th;
}

PeluTheme buildLightTheme() { return buildPeluTheme(PeluTokens::light()); }
PeluTheme buildDarkTheme() { return buildPeluTheme(PeluTokens::dark()); }

void PeluTheme::apply() const {
  // Comes first because the application font below looks up its family among the registered faces.
  PeluFonts::ensureRegistered();
  installPeluAccessibility();
  UiEnvironment::instance().watchInput();
  // Applying a second theme keeps the style already installed. It holds no colours of its own, so
  // it need not be rebuilt; QApplication owns the new one.
  if (!qobject_cast<PeluStyle*>(QApplication::style())) QApplication::setStyle(new PeluStyle);
  PeluTooltipHost::install();
  // The text scale is read at this moment, so a later change reaches this font only through
  // another call.
  QApplication::setFont(PeluTokens::body().font(UiEnvironment::instance().textScale()));
  // Tokens are set before the palette, so code reacting to the palette change already finds the
  // new ones.
  TokenScope::setAppTokens(tokens);
  QApplication::setPalette(palette);
}

}  // namespace pelu
