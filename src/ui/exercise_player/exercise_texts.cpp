/*
 * Builds the player's spoken and displayed strings, and the opacity of the dimming countdown, from
 * plain values with no progress kept between calls. Every duration put into words or digits goes
 * through ceilSeconds, so the countdown and the spoken lines agree on the same whole second.
 */
#include "ui/exercise_player/exercise_texts.h"

#include <algorithm>
#include <cstdio>

#include "ui/kernel/cubic_easing.h"

namespace pelu {

namespace ExerciseTexts {

namespace {

std::string trimmed(const std::string& s) {
  const auto isSpace = [](unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && isSpace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && isSpace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string seconds(std::int64_t s) { return std::to_string(s) + (s == 1 ? " second" : " seconds"); }

}  // namespace

std::int64_t ceilSeconds(Micros d) {
  if (d.count() <= 0) return 0;
  // Adding one microsecond less than a second before the integer division rounds up: 1 microsecond
  // gives 1, while exactly 20 s stays 20. A countdown thus reaches 0 only when no time is left.
  return (d.count() + 999'999) / 1'000'000;
}

std::string formatRemaining(Micros d) {
  const std::int64_t s = ceilSeconds(d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
  return buf;
}

std::string stepAnnouncement(const ExerciseStep& step, const std::optional<std::string>& hint) {
  const std::string t = trimmed(step.text);
  std::string out = t;
  // An empty text takes the single-space branch below, and the final trim removes that space,
  // leaving just "20 seconds."
  const char last = t.empty() ? '\0' : t.back();
  if (!t.empty() && last != '.' && last != '!' && last != '?')
    out += ". ";
  else
    out += " ";
  out += seconds(ceilSeconds(step.duration)) + ".";
  if (step.kind == StepKind::eyesClosed && hint) out += " " + *hint;
  return trimmed(out);
}

std::string remainingAnnouncement(Micros d) { return seconds(ceilSeconds(d)) + " left."; }

std::optional<std::string> repetitionCounter(const ExerciseStep& step) {
  if (!step.rep || !step.reps) return std::nullopt;
  const std::string of = std::to_string(*step.rep) + " of " + std::to_string(*step.reps);
  if (step.kind == StepKind::focusFar || step.kind == StepKind::focusNear) return of;
  return "Rep " + of;
}

double dimRampAt(Micros t) {
  static const CubicEasing soft(0.37, 0, 0.63, 1);
  // 2e6 microseconds is the 2 s ramp; the clamp keeps earlier and later times at its two ends.
  const double x = std::clamp(static_cast<double>(t.count()) / 2e6, 0.0, 1.0);
  return 1.0 - 0.6 * soft.transform(x);
}

}  // namespace ExerciseTexts

}  // namespace pelu
