#pragma once
// Where two pictures differ, for test messages: "same" when they match pixel for pixel, else
// how many pixels differ and the box around them ("12 px in 4,8 3x5").

#include <QImage>
#include <QRect>

#include <string>

namespace pelu::testing {

inline std::string imageDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  QRect box;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        box |= QRect(x, y, 1, 1);
        ++n;
      }
  if (n == 0) return "same";
  return std::to_string(n) + " px in " + std::to_string(box.x()) + "," + std::to_string(box.y()) + " " +
         std::to_string(box.width()) + "x" + std::to_string(box.height());
}

}  // namespace pelu::testing
