/*
 * Computes the step values and gains for loudness changes, and shortens asset paths for the audio
 * player.
 */
#include "platform/media/ambient_ramp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelu {

int rampSteps(std::chrono::microseconds d) {
  if (d.count() <= 0) return 0;
  const auto tick = std::chrono::duration_cast<std::chrono::microseconds>(kRampTick).count();
  // Adding one less than a tick rounds up: 120 ms takes 3 steps, and a single microsecond takes 1.
  return static_cast<int>((d.count() + tick - 1) / tick);
}

std::vector<double> linearRamp(std::chrono::microseconds duration, double from, double to) {
  const int n = rampSteps(duration);
  if (n == 0) return {to};
  std::vector<double> out;
  out.reserve(static_cast<std::size_t>(n));
  // Each value is computed from its index, so rounding errors do not add up; 0 to 1 in 200 ms
  // gives 0.25, 0.5, 0.75, 1.
  for (int i = 1; i < n; ++i) out.push_back(from + i * (to - from) / n);
  out.push_back(to);
  return out;
}

std::pair<double, double> equalPowerGains(double t) {
  if (std::isnan(t)) t = 0;
  t = std::clamp(t, 0.0, 1.0);
  if (t >= 1.0) return {1.0, 0.0};
  if (t <= 0.0) return {0.0, 1.0};
  // The squares of sine and cosine sum to 1, which keeps the combined power level; halfway, both
  // gains are about 0.707.
  const double a = t * std::numbers::pi / 2;
  return {std::sin(a), std::cos(a)};
}

std::string mediaAssetPath(const std::string& asset) {
  static const std::string prefix = "assets/";
  if (asset.compare(0, prefix.size(), prefix) == 0) return asset.substr(prefix.size());
  return asset;
}

}  // namespace pelu
