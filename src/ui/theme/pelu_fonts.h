#pragma once
// Registration of the bundled Nunito faces.
//
// The font files ship next to the program in fonts/nunito/ (*.woff, one file per weight).
// Qt reports the non-regular, non-bold files under their own family names ("Nunito SemiBold",
// "Nunito ExtraBold", ...), so the registry keeps a table from weight to registered family and
// text styles ask it for the face of their weight.

#include <QString>
#include <QStringList>

namespace pelu {

class PeluFonts {
 public:
  // Registers every .woff/.ttf/.otf of the first folder that holds any, trying in order:
  // the folder given, $PELU_FONT_DIR, <app dir>/fonts/nunito, <app dir>/../fonts/nunito and
  // the current directory's fonts/nunito. Safe to call more than once; answers whether Nunito
  // is available afterwards.
  static bool ensureRegistered(const QString& folder = {});

  static bool available();

  // The folders searched, in order (for diagnostics).
  static QStringList searchFolders(const QString& folder = {});

  // The family to ask for at `weight` (100..999): the registered Nunito face whose weight is
  // nearest, or the system sans-serif family when Nunito is missing.
  static QString familyForWeight(int weight);

  // "Nunito" when registered, else the system sans-serif family.
  static QString baseFamily();
};

}  // namespace pelu
