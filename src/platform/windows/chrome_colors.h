#pragma once
// The colours the window's title bar shows, taken from the app's token set (its
// `background`, `inkMuted` and `windowBorder` roles), as 0xAARRGGBB.

#include <cstdint>

namespace pelu {

struct ChromeColors {
  std::uint32_t background = 0;    // caption colour; decides dark mode
  std::uint32_t inkMuted = 0;      // caption text
  std::uint32_t windowBorder = 0;  // window border
  friend bool operator==(const ChromeColors&, const ChromeColors&) = default;
};

// WCAG 2.0 relative luminance of an sRGB colour (alpha ignored), 0 to 1.
double relativeLuminance(std::uint32_t argb);

}  // namespace pelu
