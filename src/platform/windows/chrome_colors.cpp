/*
 * Weighs the linearised red, green and blue of a colour into one number.
 */
#include "platform/windows/chrome_colors.h"

#include <cmath>

namespace pelu {

namespace {
// Masks to the low 8 bits, so callers shift without masking.
double linear(std::uint32_t channel) {
  const double c = static_cast<double>(channel & 0xFF) / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

double relativeLuminance(std::uint32_t argb) {
  return 0.2126 * linear(argb >> 16) + 0.7152 * linear(argb >> 8) + 0.0722 * linear(argb);
}

}  // namespace pelu
