#include "ui/theme/pelu_text_style.h"

#include <QFontDatabase>
#include <stdexcept>

#include "ui/theme/pelu_fonts.h"

namespace pelu {

QFont::Weight PeluTextStyle::standardWeight(int weight) {
  if (weight < 100 || weight > 999) throw std::out_of_range("weight must be in 100..999");
  return static_cast<QFont::Weight>((weight / 100) * 100);
}

PeluTextStyle PeluTextStyle::nunito(int weight, double size, double line, bool tabular) {
  standardWeight(weight);  // range check
  PeluTextStyle s;
  s.weight = weight;
  s.size = size;
  s.line = line;
  s.tabular = tabular;
  return s;
}

QFont PeluTextStyle::font(double textScale) const {
  QFont f;
  // The face registered for this weight first, the base family and the system sans after it.
  QStringList families{PeluFonts::familyForWeight(weight)};
  if (PeluFonts::available() && !families.contains("Nunito")) families << "Nunito";
  families << QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  f.setFamilies(families);
  f.setWeight(standardWeight(weight));
  f.setPixelSize(std::max(1, qRound(size * textScale)));
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing * textScale);
  // Tabular figures: the bundled Nunito faces set every digit on one advance already, and
  // Qt 6.4 has no per-font feature switch, so the flag needs no further work here.
  return f;
}

QString PeluTextStyle::toString() const {
  return QStringLiteral("PeluTextStyle(weight: %1, size: %2, line: %3%4%5)")
      .arg(weight)
      .arg(size)
      .arg(line)
      .arg(tabular ? QStringLiteral(", tabular") : QString())
      .arg(letterSpacing != 0 ? QStringLiteral(", letterSpacing: %1").arg(letterSpacing) : QString());
}

}  // namespace pelu
