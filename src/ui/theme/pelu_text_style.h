#pragma once
// One entry of the app's typographic scale: the Nunito face at a weight, a pixel size and a
// fixed line pitch. Styles carry no colour; the painter sets it.

#include <QFont>
#include <QString>

namespace pelu {

struct PeluTextStyle {
  int weight = 400;          // 100..999; 700 is bold
  double size = 17;          // logical px
  double line = 24;          // line pitch in logical px
  bool tabular = false;      // tabular figures ("tnum")
  double letterSpacing = 0;  // absolute px added after every character

  // Height factor: line / size, so one line takes `line` pixels.
  double height() const { return line / size; }

  // The Qt font for this style; `textScale` multiplies the pixel size (the line pitch scales
  // with it in `PeluText`). The family is the registered Nunito face of this weight, with the
  // system sans-serif behind it when Nunito is not installed.
  QFont font(double textScale = 1.0) const;

  // The nine standard weights: weight / 100 (whole-number division), as QFont::Weight.
  // Throws std::out_of_range outside 100..999.
  static QFont::Weight standardWeight(int weight);

  // The style made by the app's one style maker: Nunito at `weight`, `size` and `line`.
  static PeluTextStyle nunito(int weight, double size, double line, bool tabular = false);

  PeluTextStyle withLetterSpacing(double spacing) const {
    PeluTextStyle s = *this;
    s.letterSpacing = spacing;
    return s;
  }

  bool operator==(const PeluTextStyle&) const = default;
  QString toString() const;
};

}  // namespace pelu
