#pragma once
// Dash spacing shared by every dashed line and outline: a whole number of dashes fitted to a
// path, so that a loop closes cleanly and an open line starts and ends with a dash.

#include <QString>

namespace pelu {

struct DashPattern {
  double dash = 0;
  double gap = 0;
  int count = 0;

  // Dash i covers [i × (dash + gap), i × (dash + gap) + dash] along the path.
  double start(int i) const { return i * (dash + gap); }
  double end(int i) const { return start(i) + dash; }

  // The pattern for a path of `length` stroked `thickness` wide. Thick lines (>= 3) use dash 2t
  // and gap t, thin ones 3t and 2t. A thickness of 0 or less (or a non-finite input) gives no
  // dashes.
  static DashPattern css(double length, double thickness, bool closed = false);

  bool operator==(const DashPattern&) const = default;
  QString toString() const;  // "DashPattern(dash: 6.0, gap: 4.0, count: 10)"
};

}  // namespace pelu
