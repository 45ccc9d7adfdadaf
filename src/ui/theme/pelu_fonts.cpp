/*
 * Registers the Nunito font files once per process and maps each weight to the family that carries
 * it. ensureRegistered() fills the shared registry, and until it has succeeded the family lookups
 * answer with the system's general font.
 */
#include "ui/theme/pelu_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QMap>

#include <cstdlib>

namespace pelu {
namespace {

struct Registry {
  bool tried = false;
  QMap<int, QString> familyByWeight;  // weight -> registered family
};

Registry& registry() {
  static Registry r;
  return r;
}

QString systemSans() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(); }

}  // namespace

// Order matters, as the first folder that yields a usable font ends the search: the given one, the
// environment's, those by the program, then the working directory.
QStringList PeluFonts::searchFolders(const QString& folder) {
  QStringList out;
  if (!folder.isEmpty()) out << folder;
  if (const char* env = std::getenv("PELU_FONT_DIR"); env && *env) out << QString::fromLocal8Bit(env);
  if (QCoreApplication::instance()) {
    const QString app = QCoreApplication::applicationDirPath();
    out << app + "/fonts/nunito" << app + "/../fonts/nunito";
  }
  out << QDir::currentPath() + "/fonts/nunito";
  return out;
}

bool PeluFonts::ensureRegistered(const QString& folder) {
  Registry& r = registry();
  // Fonts once registered stay, so a later folder is ignored. A failed default search is not
  // repeated, but a call that names a folder tries again.
  if (!r.familyByWeight.isEmpty()) return true;
  if (r.tried && folder.isEmpty()) return false;
  r.tried = true;
  for (const QString& dirPath : searchFolders(folder)) {
    QDir dir(dirPath);
    const QStringList files = dir.entryList({"*.woff", "*.ttf", "*.otf"}, QDir::Files, QDir::Name);
    if (files.isEmpty()) continue;
    for (const QString& file : files) {
      const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
      if (id < 0) continue;
      for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
        if (!family.startsWith("Nunito")) continue;
        for (const QString& style : QFontDatabase::styles(family)) {
          const int w = QFontDatabase::weight(family, style);
          // A file of its own family wins over a synthesised style of another.
          if (!r.familyByWeight.contains(w) || family == "Nunito") r.familyByWeight.insert(w, family);
        }
      }
    }
    if (!r.familyByWeight.isEmpty()) break;
  }
  return !r.familyByWeight.isEmpty();
}

bool PeluFonts::available() { return !registry().familyByWeight.isEmpty(); }

QString PeluFonts::familyForWeight(int weight) {
  const auto& table = registry().familyByWeight;
  if (table.isEmpty()) return systemSans();
  QString best;
  int bestDistance = 1 << 30;
  for (auto it = table.cbegin(); it != table.cend(); ++it) {
    const int d = std::abs(it.key() - weight);
    // The map runs from light to heavy and only a smaller distance replaces the best, so a tie
    // goes to the lighter weight: with 400 and 700 present, 550 gives the family of 400.
    if (d < bestDistance) {
      bestDistance = d;
      best = it.value();
    }
  }
  return best;
}

QString PeluFonts::baseFamily() { return available() ? QStringLiteral("Nunito") : systemSans(); }

}  // namespace pelu
