#include "ui/screens/shell/platform_appearance.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSettings>

#include "ui/theme/color_scheme_reader.h"

namespace pelu {

namespace {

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
    : PlatformAppearance(parent), dark_(ColorSchemeReader::systemPrefersDark()), textScale_(readTextScale()) {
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

double SystemAppearance::readTextScale() {
#ifdef Q_OS_WIN
  QSettings s(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Accessibility"), QSettings::NativeFormat);
  bool ok = false;
  const int percent = s.value(QStringLiteral("TextScaleFactor")).toInt(&ok);
  return ok && percent > 0 ? percent / 100.0 : 1.0;
#else
  bool ok = false;
  const double scale = qEnvironmentVariable("GDK_DPI_SCALE").toDouble(&ok);
  return ok && scale > 0 ? scale : 1.0;
#endif
}

bool SystemAppearance::eventFilter(QObject* watched, QEvent* event) {
  // The platform announces a theme change to the application object (and to each window).
  if (event->type() == QEvent::ThemeChange && watched == QCoreApplication::instance()) reread();
  return PlatformAppearance::eventFilter(watched, event);
}

void SystemAppearance::reread() {
  const bool dark = ColorSchemeReader::platformSetting().value_or(dark_);
  const double scale = readTextScale();
  if (dark == dark_ && scale == textScale_) return;
  dark_ = dark;
  textScale_ = scale;
  emit changed();
}

}  // namespace pelu
