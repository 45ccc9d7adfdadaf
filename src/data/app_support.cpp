/*
 * Resolves the application-support folder, letting a process-wide override win over the platform's
 * location, and renames damaged files within their own folder.
 */
#include "data/app_support.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

namespace pelu {

namespace {
QString& overridePath() {
  // Constructed on the first call, so it is usable even during static initialisation.
  static QString path;
  return path;
}
}  // namespace

QString AppSupport::dir() {
  if (!overridePath().isEmpty()) return overridePath();
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void AppSupport::setOverride(const QString& path) { overridePath() = path; }

QString AppSupport::moveAside(const QString& path, std::int64_t epochMillis) {
  if (!QFileInfo::exists(path)) return {};
  const QString target = path + QStringLiteral(".corrupt-") + QString::number(epochMillis);
  QFile file(path);
  // QFile::rename never overwrites, so an existing target, such as one from the same epochMillis,
  // also throws.
  if (!file.rename(target))
    throw std::runtime_error("cannot move " + path.toStdString() + " to " + target.toStdString() + ": " +
                             file.errorString().toStdString());
  return target;
}

}  // namespace pelu
