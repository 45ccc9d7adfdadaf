/*
 * Builds the timed list of sounds for an exercise from its steps. forExercise walks the steps in
 * order, takes step-relative cues from forStep, shifts them by the time already used and adds the
 * closing cues from finish. The whole list then passes through resolve, which spaces the sounds
 * out. The functions share no state: the kind of the step before is handed along as an argument,
 * because it decides whether a step needs a start sound and whether the eyes must first be opened.
 */
#include "ui/break/cue_schedule.h"

#include <algorithm>

namespace pelu {

namespace {

using std::chrono::milliseconds;

// An empty optional equals no kind, so a first step never counts as coming from a far look.
bool isFarish(std::optional<StepKind> k) {
  return k == StepKind::far || k == StepKind::farIntro || k == StepKind::focusFar;
}

}  // namespace

std::string ScheduledCue::toString() const {
  return std::string(enumName(sound)) + "@" + std::to_string(std::chrono::duration_cast<milliseconds>(at).count());
}

bool isClosedEyeKind(StepKind kind) {
  return kind == StepKind::close || kind == StepKind::squeeze || kind == StepKind::holdClosed ||
         kind == StepKind::eyesClosed;
}

namespace CueSchedule {

std::optional<CueSound> startCue(StepKind kind, std::optional<StepKind> previous) {
  switch (kind) {
    case StepKind::farIntro:
      return CueSound::far;
    case StepKind::far:
      // The intro has already played the far sound, so the far step after it starts silently.
      if (previous == StepKind::farIntro) return std::nullopt;
      return CueSound::far;
    case StepKind::blink2:
      if (isFarish(previous)) return CueSound::next;
      return std::nullopt;
    case StepKind::close:
      return CueSound::close;
    case StepKind::squeeze:
      return CueSound::squeeze;
    case StepKind::holdClosed:
      return CueSound::hold;
    case StepKind::open:
      return CueSound::open;
    case StepKind::eyesClosed:
      // Eyes that are already closed get a hold sound instead of a second close.
      if (previous && isClosedEyeKind(*previous)) return CueSound::hold;
      return CueSound::close;
    case StepKind::gazeLeft:
      return CueSound::left;
    case StepKind::gazeRight:
      return CueSound::right;
    case StepKind::gazeUp:
      return CueSound::up;
    case StepKind::gazeDown:
      return CueSound::down;
    case StepKind::centreBlink:
      return CueSound::centre;
    case StepKind::focusFar:
      return CueSound::far;
    case StepKind::focusNear:
      return CueSound::near;
    case StepKind::stretch:
      return CueSound::stretch;
    case StepKind::dimTimer:
      return CueSound::next;
    case StepKind::rest:
      return std::nullopt;
  }
  return std::nullopt;
}

std::vector<ScheduledCue> forStep(const ExerciseStep& step, std::optional<StepKind> previous) {
  std::vector<ScheduledCue> cues;
  const std::optional<CueSound> start = startCue(step.kind, previous);
  // An open step is left out because its own start cue is already the open sound. For holdClosed
  // followed by far, the list becomes open at 0 and far at 500 ms.
  const bool reopen =
      previous && isClosedEyeKind(*previous) && !isClosedEyeKind(step.kind) && step.kind != StepKind::open;
  if (reopen) {
    cues.push_back({CueSound::open, Micros(0)});
    if (start) cues.push_back({*start, milliseconds(500)});
  } else if (start) {
    cues.push_back({*start, Micros(0)});
  }
  if (step.kind == StepKind::blink2) {
    cues.push_back({CueSound::blink, milliseconds(500)});
    cues.push_back({CueSound::blink, milliseconds(2500)});
  } else if (step.kind == StepKind::centreBlink) {
    cues.push_back({CueSound::blink, milliseconds(1200)});
  }
  // A cue at or past the step's end would sound in the next step. A blink2 step of 2000 ms keeps
  // the blink at 500 ms and loses the one at 2500 ms.
  std::erase_if(cues, [&](const ScheduledCue& c) { return !(c.at < step.duration); });
  std::stable_sort(cues.begin(), cues.end(), [](const ScheduledCue& a, const ScheduledCue& b) { return a.at < b.at; });
  return cues;
}

std::vector<ScheduledCue> finish(const Exercise& exercise) {
  const Micros total = exercise.total();
  // The empty check must come first, since back() on an empty vector is undefined.
  if (!exercise.steps.empty() && isClosedEyeKind(exercise.steps.back().kind))
    return {{CueSound::open, total}, {CueSound::done, total + milliseconds(500)}};
  return {{CueSound::done, total}};
}

std::vector<ScheduledCue> resolve(std::vector<ScheduledCue> cues) {
  // Several early cues can land on the same 600 ms here; the stable sort keeps them in playing
  // order.
  for (ScheduledCue& c : cues) c.at = std::max(c.at, kEarliest);
  std::stable_sort(cues.begin(), cues.end(), [](const ScheduledCue& a, const ScheduledCue& b) { return a.at < b.at; });
  std::vector<ScheduledCue> out;
  out.reserve(cues.size());
  for (const ScheduledCue& c : cues) {
    if (out.empty()) {
      out.push_back(c);
      continue;
    }
    const ScheduledCue& prev = out.back();
    // Measured from where the previous sound was actually placed, so one shift can push later cues
    // too. If that sound starts at 600 ms and lasts 400 ms, this is 1020 ms: a cue at 800 ms is
    // 220 ms early and moves, while one at 700 ms is 320 ms early and is dropped unless it is
    // close, open or done.
    const Micros earliest = prev.at + cueSoundDuration(prev.sound) + kGap;
    if (c.at >= earliest) {
      out.push_back(c);
    } else if (c.sound == CueSound::close || c.sound == CueSound::open || c.sound == CueSound::done ||
               earliest - c.at <= kMaxShift) {
      out.push_back({c.sound, earliest});
    }
  }
  return out;
}

std::vector<ScheduledCue> forExercise(const Exercise& exercise) {
  std::vector<ScheduledCue> all;
  Micros offset{0};
  std::optional<StepKind> previous;
  for (const ExerciseStep& step : exercise.steps) {
    for (ScheduledCue c : forStep(step, previous)) {
      c.at += offset;
      all.push_back(c);
    }
    offset += step.duration;
    previous = step.kind;
  }
  // These times already count from the exercise's start, so no offset is added.
  for (const ScheduledCue& c : finish(exercise)) all.push_back(c);
  return resolve(std::move(all));
}

}  // namespace CueSchedule

}  // namespace pelu
