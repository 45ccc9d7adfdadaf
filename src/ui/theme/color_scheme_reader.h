#pragma once
// Reads whether the system prefers a dark colour scheme, for the "system" theme (Qt 6.4 has no
// colour-scheme query). Windows: the personalisation setting AppsUseLightTheme. Linux: the
// GTK_THEME variable, the GTK and KDE settings files, else the platform palette's brightness.
// Tests override the answer.

#include <optional>

namespace pelu {

class ColorSchemeReader {
 public:
  static bool systemPrefersDark();
  // The platform's own setting alone (or the test override), without the palette fallback:
  // none when the platform states nothing. Safe to read after the app installed its palette.
  static std::optional<bool> platformSetting();
  static void setOverrideForTesting(std::optional<bool> dark);
};

}  // namespace pelu
