/*
 * Finds out whether the system prefers a dark scheme by asking the test override, then the
 * platform's settings and last the application palette. Each of the first two answers dark, light
 * or nothing, and only nothing passes the question on.
 */
#include "ui/theme/color_scheme_reader.h"

#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QSettings>
#include <QStyleHints>
#include <cstdlib>

namespace pelu {
namespace {

std::optional<bool>& overrideValue() {
  static std::optional<bool> v;
  return v;
}

std::optional<bool> readPlatformSetting() {
#ifdef Q_OS_WIN
  QSettings s(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
              QSettings::NativeFormat);
  const QVariant v = s.value(QStringLiteral("AppsUseLightTheme"));
  // The value states a preference for light, so 0 means dark.
  if (v.isValid()) return v.toInt() == 0;
  return std::nullopt;
#else
  // A variable that is set and not empty ends the search even without the suffix: Adwaita:dark
  // gives true, Adwaita gives false.
  if (const char* gtk = std::getenv("GTK_THEME"); gtk && *gtk) {
    return QString::fromLocal8Bit(gtk).contains(QStringLiteral(":dark"), Qt::CaseInsensitive);
  }
  const QString config = QDir::homePath() + QStringLiteral("/.config");
  {
    QSettings gtk3(config + QStringLiteral("/gtk-3.0/settings.ini"), QSettings::IniFormat);
    const QVariant v = gtk3.value(QStringLiteral("Settings/gtk-application-prefer-dark-theme"));
    // An explicit 0 or false counts as an answer of light, and the theme name is then not looked
    // at.
    if (v.isValid()) return v.toString() == QStringLiteral("1") || v.toString() == QStringLiteral("true");
    const QString name = gtk3.value(QStringLiteral("Settings/gtk-theme-name")).toString();
    if (!name.isEmpty()) return name.contains(QStringLiteral("dark"), Qt::CaseInsensitive);
  }
  {
    QSettings kde(config + QStringLiteral("/kdeglobals"), QSettings::IniFormat);
    const QString scheme = kde.value(QStringLiteral("General/ColorScheme")).toString();
    if (!scheme.isEmpty()) return scheme.contains(QStringLiteral("dark"), Qt::CaseInsensitive);
  }
  return std::nullopt;
#endif
}

}  // namespace

bool ColorSchemeReader::systemPrefersDark() {
  if (overrideValue()) return *overrideValue();
  if (auto v = readPlatformSetting()) return *v;
  if (!qGuiApp) return false;
  // Last resort: the platform's own palette (before the app installs its own).
  const QPalette pal = QGuiApplication::palette();
  // Dark means that the window is darker than its text: a lightness of 40 against 220 gives true.
  return pal.color(QPalette::Window).lightness() < pal.color(QPalette::WindowText).lightness();
}

std::optional<bool> ColorSchemeReader::platformSetting() {
  if (overrideValue()) return *overrideValue();
  return readPlatformSetting();
}

void ColorSchemeReader::setOverrideForTesting(std::optional<bool> dark) { overrideValue() = dark; }

}  // namespace pelu
