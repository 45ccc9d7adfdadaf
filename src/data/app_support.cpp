#include "data/app_support.h"

#include <QStandardPaths>

namespace pelu {

namespace {
QString& overridePath() {
  static QString path;
  return path;
}
}  // namespace

QString AppSupport::dir() {
  if (!overridePath().isEmpty()) return overridePath();
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void AppSupport::setOverride(const QString& path) { overridePath() = path; }

}  // namespace pelu
