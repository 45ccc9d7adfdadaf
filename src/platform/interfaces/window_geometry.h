#pragma once
// Screen rectangles, monitors and the foreground window, and the pure geometry that places
// the pill and the app window. No window-system calls here.
//
// All sizes are physical pixels of the virtual screen; a monitor's scale is its effective
// DPI divided by 96. "Rounded" means to the nearest integer, halves away from zero.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelu {

// An integer screen rectangle; right and bottom are exclusive.
struct IntRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr bool isEmpty() const { return width() <= 0 || height() <= 0; }
  // "IntRect(l, t, r, b)"
  std::string toString() const;

  friend constexpr bool operator==(const IntRect&, const IntRect&) = default;
};

struct MonitorInfo {
  std::intptr_t handle = 0;
  IntRect rect;  // the full monitor rectangle
  IntRect work;  // the work area without task bars
  double scale = 1.0;
  bool primary = false;

  // "MonitorInfo(handle, rect, work: work, scale: scale, primary: primary)"
  std::string toString() const;

  friend bool operator==(const MonitorInfo&, const MonitorInfo&) = default;
};

// What the quiet detection needs to know about the foreground window.
struct ForegroundInfo {
  IntRect windowRect;
  IntRect monitorRect;
  std::u16string className;
  bool isShell = false;
  bool ownProcess = false;
  bool visible = false;
  bool iconic = false;
  bool cloaked = false;
  bool captioned = false;  // both caption bits (WS_CAPTION) set
  bool zoomed = false;

  friend bool operator==(const ForegroundInfo&, const ForegroundInfo&) = default;
};

namespace geometry {
inline constexpr int kPillWidth = 320;
inline constexpr int kPillHeight = 64;
inline constexpr int kPillMargin = 24;
inline constexpr int kPillShadow = 4;
inline constexpr int kAppWidth = 480;
inline constexpr int kAppHeight = 760;
}  // namespace geometry

// Rounds to the nearest integer, halves away from zero.
int roundHalfAway(double value);

// Hard-shadow strip below the pill: rounded 4 × scale.
int pillShadowPx(double scale);

// The pill window in the bottom-right corner of a work area: the pill plus its shadow strip.
IntRect pillBounds(const IntRect& work, double scale);

// The default app window, centred in the work area and clipped to it.
IntRect centeredBounds(const IntRect& work, double scale);

// The monitor containing the origin of the virtual screen, else the primary, else the first.
std::optional<MonitorInfo> monitorAt(const std::vector<MonitorInfo>& monitors);

// The monitors to dim around a target: different handle and different rectangle (a mirror of
// the target is left alone).
std::vector<MonitorInfo> otherMonitors(const std::vector<MonitorInfo>& all, const MonitorInfo& target);

// Idle time from two 32-bit millisecond tick counts; a wrap of the counter is absorbed.
std::chrono::milliseconds idleFromTicks(std::uint32_t nowTick, std::uint32_t lastInputTick);

// Whether some other program fills its monitor (games, videos, slide shows).
bool isForegroundFullscreen(const std::optional<ForegroundInfo>& info);

}  // namespace pelu

template <>
struct std::hash<pelu::IntRect> {
  std::size_t operator()(const pelu::IntRect& r) const noexcept {
    std::size_t h = 17;
    for (int v : {r.left, r.top, r.right, r.bottom}) h = h * 31 + std::hash<int>{}(v);
    return h;
  }
};
