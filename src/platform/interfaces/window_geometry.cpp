/*
 * Computes window positions, picks monitors and judges idle time and fullscreen state purely from
 * the values passed in. Sizes are scaled and rounded to whole pixels first, and the rectangles are
 * then built with integer arithmetic from the edges of the work area. Nothing is kept between
 * calls, so the results depend on the arguments alone.
 */
#include "platform/interfaces/window_geometry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace pelu {

namespace {

// Shortest round-trip text of a double, always with a fractional part ("1.0", "1.25").
std::string doubleText(double v) {
  std::array<char, 64> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  std::string s(buf.data(), ec == std::errc() ? end : buf.data());
  // The shortest text of 1.0 is "1", which gets ".0" added; text with an exponent, infinity and
  // NaN stay as they are.
  if (std::isfinite(v) && s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// Window classes that isForegroundFullscreen() rejects even when such a window covers its monitor.
constexpr std::array<std::u16string_view, 8> kShellClasses = {
    u"Progman",
    u"WorkerW",
    u"Shell_TrayWnd",
    u"Shell_SecondaryTrayWnd",
    u"Windows.UI.Core.CoreWindow",
    u"XamlExplorerHostIslandWindow",
    u"ForegroundStaging",
    u"MultitaskingViewFrame",
};

}  // namespace

std::string IntRect::toString() const {
  return "IntRect(" + std::to_string(left) + ", " + std::to_string(top) + ", " + std::to_string(right) + ", " +
         std::to_string(bottom) + ")";
}

std::string MonitorInfo::toString() const {
  return "MonitorInfo(" + std::to_string(handle) + ", " + rect.toString() + ", work: " + work.toString() +
         ", scale: " + doubleText(scale) + ", primary: " + (primary ? "true" : "false") + ")";
}

int roundHalfAway(double value) { return static_cast<int>(std::lround(value)); }

int pillShadowPx(double scale) { return roundHalfAway(geometry::kPillShadow * scale); }

IntRect pillBounds(const IntRect& work, double scale) {
  const int w = roundHalfAway(geometry::kPillWidth * scale);
  const int h = roundHalfAway(geometry::kPillHeight * scale);
  const int m = roundHalfAway(geometry::kPillMargin * scale);
  const int d = pillShadowPx(scale);
  // The shadow strip reaches into the bottom margin and leaves the pill in place. With a work area
  // of (0, 0, 1920, 1040) and scale 1 the result is (1576, 952, 1896, 1020): 64 pixels of pill and
  // 4 of shadow.
  return IntRect{work.right - m - w, work.bottom - m - h, work.right - m, work.bottom - m + d};
}

IntRect centeredBounds(const IntRect& work, double scale) {
  // Clipping comes before centring, so an oversized window starts at the work area's edge. At
  // scale 1.5 a 1920 × 1040 area gives 720 × 1040, with left at 600 and top at 0.
  const int w = std::min(roundHalfAway(geometry::kAppWidth * scale), work.width());
  const int h = std::min(roundHalfAway(geometry::kAppHeight * scale), work.height());
  // Integer division truncates toward zero, as intended.
  const int left = work.left + (work.width() - w) / 2;
  const int top = work.top + (work.height() - h) / 2;
  return IntRect{left, top, left + w, top + h};
}

std::optional<MonitorInfo> monitorAt(const std::vector<MonitorInfo>& monitors) {
  if (monitors.empty()) return std::nullopt;
  // Left and top are inclusive, right and bottom exclusive, so of two monitors that meet at x = 0
  // only the right one can match.
  for (const auto& m : monitors)
    if (m.rect.left <= 0 && 0 < m.rect.right && m.rect.top <= 0 && 0 < m.rect.bottom) return m;
  for (const auto& m : monitors)
    if (m.primary) return m;
  return monitors.front();
}

std::vector<MonitorInfo> otherMonitors(const std::vector<MonitorInfo>& all, const MonitorInfo& target) {
  std::vector<MonitorInfo> out;
  for (const auto& m : all)
    if (m.handle != target.handle && m.rect != target.rect) out.push_back(m);
  return out;
}

std::chrono::milliseconds idleFromTicks(std::uint32_t nowTick, std::uint32_t lastInputTick) {
  // Unsigned subtraction carries across the wrap: a last input at 0xFFFFFFF0 and a current tick of
  // 0x10 give 32 ms.
  const std::uint32_t diff = nowTick - lastInputTick;  // modulo 2^32
  return std::chrono::milliseconds(static_cast<std::int64_t>(diff));
}

bool isForegroundFullscreen(const std::optional<ForegroundInfo>& info) {
  if (!info) return false;
  const ForegroundInfo& f = *info;
  if (f.isShell || f.ownProcess || !f.visible || f.iconic || f.cloaked) return false;
  if (std::find(kShellClasses.begin(), kShellClasses.end(), std::u16string_view(f.className)) != kShellClasses.end())
    return false;
  if (f.monitorRect.isEmpty() || f.windowRect.isEmpty()) return false;
  // A maximised window with a caption can cover the whole monitor, for instance without a task
  // bar, yet it is an ordinary window.
  if (f.captioned && f.zoomed) return false;
  // The window may extend past the monitor's edges; it only has to cover them.
  return f.windowRect.left <= f.monitorRect.left && f.windowRect.top <= f.monitorRect.top &&
         f.windowRect.right >= f.monitorRect.right && f.windowRect.bottom >= f.monitorRect.bottom;
}

}  // namespace pelu
