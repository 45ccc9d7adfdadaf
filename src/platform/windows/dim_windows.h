#pragma once
// Black, always-on-top, layered popup windows that darken the monitors a break does not cover,
// fading in to 200 of 255 over 400 ms.

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/windows/ffi/win32_api.h"
#include "base/timer_source.h"
#include "platform/interfaces/window_geometry.h"

namespace pelu {

class DimWindows {
 public:
  static constexpr char16_t kClassName[] = u"PeluPeluDimWindow";
  static constexpr char16_t kTitle[] = u"Pelu Pelu dim";
  static constexpr std::uint32_t kExStyle = 0x08080088u;  // no-activate | layered | tool window | topmost
  static constexpr std::uint32_t kStyle = 0x80000000u;    // popup
  static constexpr int kFullAlpha = 200;
  static constexpr std::chrono::milliseconds kFrame{16};
  static constexpr std::chrono::milliseconds kFadeTime{400};

  DimWindows(Win32Api& api, TimerSource& timers);
  ~DimWindows();
  DimWindows(const DimWindows&) = delete;
  DimWindows& operator=(const DimWindows&) = delete;

  // Dismisses what is shown, then dims each rectangle (monitors' full rectangles) and fades in.
  void show(const std::vector<IntRect>& rects);
  // Puts every dim window back on top of the z-order.
  void reassertTopmost();
  // Stops the fade and destroys every dim window.
  void dismiss();

  const std::vector<win32::Handle>& windows() const { return windows_; }
  bool fading() const { return fade_ != nullptr; }

  // The opacity (0 to 200) at a time since the fade began.
  static int dimAlphaAt(std::chrono::microseconds elapsed);

  // Forgets the process-wide class registration (tests only).
  static void resetClassRegistrationForTests();

 private:
  bool ensureClass();
  void fadeTick();

  Win32Api& api_;
  TimerSource& timers_;
  std::vector<win32::Handle> windows_;
  std::unique_ptr<TimerHandle> fade_;
  std::chrono::microseconds fadeStart_{0};
};

}  // namespace pelu
