#pragma once
// A theme of the app: one token set turned into what Qt's own widgets and the app's controls
// need — palette, text theme, slider theme — and applied app-wide with PeluTheme::apply.
//
// apply() installs the token set as the app-wide set (PeluTokens::of), the palette and the
// Nunito body font, PeluStyle (the sticker look for sliders, checkboxes, radios, scrollbars,
// menus and tooltips), in-window tooltips, the accessibility factory and the input watcher of
// the UI environment.

#include <QColor>
#include <QPalette>

#include "ui/theme/pelu_text_style.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/theme/slider_shapes.h"

namespace pelu {

struct PeluTextRole {
  PeluTextStyle style;
  QColor color;
  bool operator==(const PeluTextRole&) const = default;
};

// The type-scale roles the app sets; letter spacing is 0 in every one.
struct PeluTextTheme {
  PeluTextRole displaySmall, headlineMedium, titleLarge, titleMedium, bodyLarge, bodyMedium, bodySmall, labelLarge,
      labelMedium, labelSmall;
  // The same theme with the letter spacing of every style set to 0.
  PeluTextTheme withoutLetterSpacing() const;
};

struct PeluTheme {
  PeluTokens tokens;
  QPalette palette;
  PeluTextTheme textTheme;
  PeluSliderTheme slider;
  QColor dividerColor;
  double dividerThickness = 2;

  void apply() const;
};

PeluTheme buildPeluTheme(const PeluTokens& tokens);
PeluTheme buildLightTheme();
PeluTheme buildDarkTheme();

}  // namespace pelu
