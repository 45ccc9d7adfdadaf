#pragma once
// Loudness ramps of the ambient player: every change of loudness is a list of values applied
// one per 50 ms tick.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace pelu {

inline constexpr std::chrono::milliseconds kRampTick{50};

// Number of 50 ms steps in a duration: rounded up; 0 for a zero or negative duration.
int rampSteps(std::chrono::microseconds d);

// The values of a straight ramp from `from` to `to` (the start value itself is not a step).
// No steps gives the single value [to]; otherwise the last value is exactly `to`.
std::vector<double> linearRamp(std::chrono::microseconds duration, double from, double to);

// Equal-power crossfade gains (incoming, outgoing) at t, clamped to 0..1.
std::pair<double, double> equalPowerGains(double t);

// The path handed to the audio player for an asset path: without a leading "assets/".
std::string mediaAssetPath(const std::string& asset);

}  // namespace pelu
