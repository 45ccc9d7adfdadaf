/*
 * Caches the platform's brightness and text scale and funnels each trigger into reread: a theme
 * change seen by the application, an edited settings file, or a change in the followed UI
 * settings. Listeners hear of it only when a cached value really differs.
 */
#include "ui/screens/shell/platform_appearance.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include "platform/interfaces/desktop_ui_settings.h"
#include "ui/theme/color_scheme_reader.h"

namespace pelu {

namespace {

// An empty list means no watcher is created.
QStringList settingsFiles() {
#ifdef Q_OS_WIN
  return {};
#else
  const QString config = QDir::homePath() + QStringLiteral("/.config");
  return {config + QStringLiteral("/gtk-3.0/settings.ini"), config + QStringLiteral("/kdeglobals")};
#endif
}

}  // namespace

SystemAppearance::SystemAppearance(QObject* parent)
    : PlatformAppearance(parent), dark_(ColorSchemeReader::systemPrefersDark()) {
  // Needs the application object to exist already; otherwise theme changes go unseen.
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
  QStringList existing;
  for (const QString& f : settingsFiles())
    if (QFileInfo::exists(f)) existing << f;
  if (!existing.isEmpty()) {
    watcher_ = new QFileSystemWatcher(existing, this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
      // Editors replace the file: watch the new one.
      if (!watcher_->files().contains(path) && QFileInfo::exists(path)) watcher_->addPath(path);
      reread();
    });
  }
}

void SystemAppearance::followUiSettings(DesktopUiSettings* settings) {
  // Ignoring the same object again avoids a second connection.
  if (settings == nullptr || settings == uiSettings_) return;
  uiSettings_ = settings;
  connect(settings, &DesktopUiSettings::changed, this, [this] { reread(); });
  reread();
}

bool SystemAppearance::eventFilter(QObject* watched, QEvent* event) {
  // The platform announces a theme change to the application object (and to each window).
  if (event->type() == QEvent::ThemeChange && watched == QCoreApplication::instance()) reread();
  return PlatformAppearance::eventFilter(watched, event);
}

void SystemAppearance::reread() {
  // When the platform reports no setting, the last known brightness stays.
  const bool dark = ColorSchemeReader::platformSetting().value_or(dark_);
  const double scale = uiSettings_ != nullptr ? uiSettings_->current().textScale : 1.0;
  if (dark == dark_ && scale == textScale_) return;
  // Stored before the signal, so listeners read the new values.
  dark_ = dark;
  textScale_ = scale;
  emit changed();
}

}  // namespace pelu
