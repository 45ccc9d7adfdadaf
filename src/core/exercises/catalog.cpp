/*
 * Turns an exercise id, a length in seconds and a set of options into a list of timed steps.
 * buildExercise checks the arguments, fills in the title and flags, and passes the id to
 * Builder::steps, which picks the method that lays out the steps. Longer exercises are joined from
 * the step lists of shorter ones. Time that does not divide evenly goes to a last step or an extra
 * one, so the durations add up to the length asked for.
 */
#include "core/exercises/catalog.h"

#include <stdexcept>
#include <vector>

#include "core/util/floor_mod.h"

namespace pelu {
namespace {

using Steps = std::vector<ExerciseStep>;
using OptText = std::optional<std::string>;

constexpr std::string_view kRestScenePrefix = "rest_scene_";

// farCaption wraps its index with a literal 6, so that number and the size of this array must
// change together.
constexpr std::array<std::string_view, 6> kFarCaptions = {
    "Find the farthest thing you can see. Name its colour.", "Look out a window. Pick one detail.",
    "Find the far corner of the room. Trace its edge.",      "Look at a roof line, a treetop, or the horizon.",
    "Find a far sign or shape. Count its corners.",          "Let your eyes rest on the farthest wall.",
};

constexpr const char* kLookAway = "Now look away from the screen.";
constexpr const char* kTwoBlinks = "Two full blinks. Close all the way.";
constexpr const char* kSqueeze = "Squeeze, gentle but firm.";
constexpr const char* kKeepClosed = "Keep them closed.";

// A step under construction: step(kind, seconds, text).caption(...).cue(...).far().rep(i, n).
class StepMaker {
 public:
  StepMaker(StepKind kind, int seconds, std::string text) {
    s_.kind = kind;
    s_.duration = std::chrono::seconds(seconds);
    s_.text = std::move(text);
  }
  // The setters can be called only on a temporary and pass it on as an rvalue; the conversion at
  // the end of the chain moves the finished step out.
  StepMaker&& caption(OptText c) && {
    s_.caption = std::move(c);
    return std::move(*this);
  }
  StepMaker&& cue(StepCue c) && {
    s_.cue = c;
    return std::move(*this);
  }
  StepMaker&& far() && {
    s_.far = true;
    return std::move(*this);
  }
  StepMaker&& rep(int i, int n) && {
    s_.rep = i;
    s_.reps = n;
    return std::move(*this);
  }
  operator ExerciseStep() && { return std::move(s_); }  // NOLINT: implicit on purpose

 private:
  ExerciseStep s_;
};

StepMaker step(StepKind kind, int seconds, std::string text) { return StepMaker(kind, seconds, std::move(text)); }

// The two must be different vectors, as insert may not read from the vector it is growing.
void append(Steps& to, const Steps& from) { to.insert(to.end(), from.begin(), from.end()); }

// Builders over one set of options.
class Builder {
 public:
  explicit Builder(const ExerciseOptions& o) : o_(o) {}

  std::string farCaption() const {
    // Index 7 gives the caption at position 1. The cast to an unsigned type relies on floorMod
    // answering 0 to 5.
    std::string c(kFarCaptions[static_cast<std::size_t>(floorMod<std::int64_t>(o_.captionIndex, 6))]);
    if (o_.tip) c += "\nReading glasses? Slip them off for this one.";
    return c;
  }

  std::string eyesClosedCaption() const {
    if (!o_.desktop) return "A soft buzz will tell you when.";
    std::string c = o_.soundCues ? "A rising tone tells you to open." : "Open when you're ready.";
    return c + "\nWant to palm? Cup your hands over your eyes. No pressing.";
  }

  // Splits the time into a 3 s intro and the look itself: 20 s gives 3 + 17. Below 4 s the intro
  // is dropped, since it would leave the look no time. farCopy replaces the text of the look only,
  // not its caption.
  Steps farLook(int s, const OptText& farCopy = std::nullopt) const {
    Steps out;
    const int intro = s < 4 ? 0 : 3;
    if (intro == 3) out.push_back(step(StepKind::farIntro, 3, "Rest your eyes. Find something far away.").far());
    out.push_back(
        step(StepKind::far, s - intro, farCopy.value_or(kLookAway)).caption(farCaption()).cue(StepCue::farEnd).far());
    return out;
  }

  // Five steps of 2 s, whatever the options: steps() relies on this total when it subtracts 10
  // from the time for what follows.
  Steps kim() const {
    Steps out;
    out.push_back(step(StepKind::close, 2, "Close your eyes gently."));
    out.push_back(step(StepKind::open, 2, "Open."));
    // The squeeze cue sits on the closing step just before the squeeze, and is left out when that
    // step is a plain hold.
    out.push_back(step(StepKind::close, 2, "Close again.").cue(o_.squeeze ? StepCue::squeezeStart : StepCue::none));
    out.push_back(o_.squeeze ? step(StepKind::squeeze, 2, kSqueeze) : step(StepKind::holdClosed, 2, kKeepClosed));
    out.push_back(step(StepKind::open, 2, "Open and relax."));
    return out;
  }

  Steps eyesClosedStep(int s) const {
    return {step(StepKind::eyesClosed, s, "Close your eyes and rest.")
                .caption(eyesClosedCaption())
                .cue(StepCue::eyesClosedEnd)};
  }

  Steps blinkSet(int s) const {
    // Too short for one 6 s repetition, which would leave the loop below with nothing to add.
    if (s < 6) return {step(StepKind::close, s, "Close gently, lids touching.")};
    Steps out;
    const int reps = s / 6;
    for (int i = 1; i <= reps; ++i) {
      OptText caption;
      if (i == 1) caption = o_.squeeze ? "Slow and complete. Gentle but firm." : "Slow and complete.";
      out.push_back(step(StepKind::close, 2, "Close gently, lids touching.")
                        .caption(caption)
                        .cue(o_.squeeze ? StepCue::squeezeStart : StepCue::none)
                        .rep(i, reps));
      out.push_back(o_.squeeze ? step(StepKind::squeeze, 2, kSqueeze).rep(i, reps)
                               : step(StepKind::holdClosed, 2, kKeepClosed).rep(i, reps));
      // The last opening takes the seconds left over: 20 s gives 3 repetitions, the last one
      // opening for 2 + 2 s.
      out.push_back(step(StepKind::open, i == reps ? 2 + s % 6 : 2, "Open. Soft eyes.").rep(i, reps));
    }
    return out;
  }

  Steps focusShift(int s) const {
    const std::string farText = o_.night || o_.noFarView ? "The farthest wall." : "Far away. Let it sharpen.";
    // Less than one 10 s round becomes a single far step.
    if (s < 10) return {step(StepKind::focusFar, s, farText).far()};
    Steps out;
    const int reps = s / 10;
    for (int i = 1; i <= reps; ++i) {
      const bool last = i == reps;
      out.push_back(step(StepKind::focusFar, 5, farText).cue(StepCue::focusSwitch).far().rep(i, reps));
      // The last near step takes the rest of the time, so 25 s gives 2 rounds with a final near
      // step of 10 s. It has no switch cue because no further far step follows.
      out.push_back(step(StepKind::focusNear, last ? 5 + s % 10 : 5, "Now your thumb, 30\u201340 cm away.")
                        .cue(last ? StepCue::none : StepCue::focusSwitch)
                        .rep(i, reps));
    }
    return out;
  }

  Steps eyeMovement(int s) const {
    Steps out;
    const int reps = s / 10;
    const std::string caption = "Optional. Slow and easy. Stop if it feels off.";
    for (int i = 1; i <= reps; ++i) {
      out.push_back(step(StepKind::gazeLeft, 2, "Follow the dot. Left.").caption(caption).rep(i, reps));
      out.push_back(step(StepKind::gazeRight, 2, "Follow the dot. Right.").caption(caption).rep(i, reps));
      out.push_back(step(StepKind::gazeUp, 2, "Follow the dot. Up.").caption(caption).rep(i, reps));
      out.push_back(step(StepKind::gazeDown, 2, "Follow the dot. Down.").caption(caption).rep(i, reps));
      out.push_back(step(StepKind::centreBlink, 2, "Back to centre. One full blink.").caption(caption).rep(i, reps));
    }
    // The remainder becomes a far look: 25 s gives 2 rounds and 5 s of looking away. Under 10 s
    // there are no rounds, and this is the only step.
    if (s % 10 > 0)
      out.push_back(step(StepKind::far, s % 10, kLookAway).caption(farCaption()).cue(StepCue::farEnd).far());
    return out;
  }

  // Puts the opening line above the first step's caption, if it has one. A blink set at the front
  // keeps its own caption on the next line; a far look's intro has none, so the opening stands
  // alone.
  static Steps withOpening(Steps list) {
    if (list.empty()) return list;
    ExerciseStep& first = list.front();
    const std::string opening = "Stand up if you can. Find a window.";
    first.caption = first.caption ? opening + "\n" + *first.caption : opening;
    return list;
  }

  Steps farLookBlinks(int s) const {
    // The blinks get the last 4 s, or all the time if there is no more: 20 s gives a 16 s far look
    // and 4 s of blinks.
    const int b = std::min(s, 4);
    Steps out;
    if (s - b > 0) out = farLook(s - b);
    out.push_back(step(StepKind::blink2, b, kTwoBlinks));
    return out;
  }

  Steps eyesClosedRest(int s) const {
    // The same split as in farLookBlinks, so 4 s or less holds blinks only.
    const int b = std::min(s, 4);
    Steps out;
    if (s - b > 0) out = eyesClosedStep(s - b);
    out.push_back(step(StepKind::blink2, b, kTwoBlinks));
    return out;
  }

  Steps shortBreak(int s) const {
    const OptText farCopy =
        o_.night || o_.noFarView ? OptText("Look across the room, as far as you can.") : std::nullopt;
    // 170 is the sum of the smaller blocks: 30 far, 90 blink and 50 focus.
    if (s < 170) return withOpening(farLook(s, farCopy));
    const bool isLong = s >= 300;
    const Steps far = farLook(isLong ? 60 : 30, farCopy);
    const Steps blink = blinkSet(90);
    const Steps focus = focusShift(isLong ? 100 : 50);
    // From 300 s the blocks take 60 + 90 + 100 = 250 s, so at least 50 s of stretching remain. At
    // 299 s the smaller blocks leave 129 s, and at exactly 170 s there is no stretch step and so
    // no break-end cue.
    const int remainder = isLong ? s - 250 : s - 170;
    // The day rotates the blocks: 0 far, blink, focus; 1 blink, focus, far; 2 focus, far, blink.
    const Steps* blocks[3] = {&far, &blink, &focus};
    const auto first = static_cast<int>(floorMod<std::int64_t>(o_.dayIndex, 3));
    Steps all;
    for (int i = 0; i < 3; ++i) append(all, *blocks[(first + i) % 3]);
    all = withOpening(std::move(all));
    if (remainder > 0)
      all.push_back(
          step(StepKind::stretch, remainder, "Stand up. Roll your shoulders. Reach tall.").cue(StepCue::breakEnd));
    return all;
  }

  // An id that matches no test falls through to the rest step. buildExercise rejects ids outside
  // the catalog, but a new catalog entry without a branch here would be built as a rest.
  Steps steps(std::string_view id, int s) const {
    if (id == "far_look_blinks") return farLookBlinks(s);
    if (id == "kim_far") {
      // 14 s is the 10 s opening plus the 4 s a far look needs to keep its intro; 20 s gives 10 +
      // 3 + 7.
      if (s < 14) return farLookBlinks(s);
      Steps out = kim();
      append(out, farLook(s - 10));
      return out;
    }
    if (id == "eyes_closed_rest") return eyesClosedRest(s);
    if (id == "kim_closed") {
      // At 12 s, the shortest length that gets past this test, 2 s remain for the eyes-closed
      // step.
      if (s < 12) return eyesClosedRest(s);
      Steps out = kim();
      append(out, eyesClosedStep(s - 10));
      return out;
    }
    if (id == "eye_movement") return eyeMovement(s);
    if (id == "blink_set") return blinkSet(s);
    if (id == "focus_shift") return focusShift(s);
    if (id == "short_break") return shortBreak(s);
    if (id == "long_break")
      return {step(StepKind::dimTimer, s, "Stand up. Look out a window, or step outside.").cue(StepCue::breakEnd)};
    if (id == "phone_short")
      return {step(StepKind::dimTimer, s, "Phone down. Close your eyes.")
                  .caption("The sound will tell you when.")
                  .cue(StepCue::breakEnd)};
    // rest_scene_lawn
    return {step(StepKind::rest, s,
                 o_.firstRest ? "This is a rest break. Let your eyes wander. The sound will tell you when."
                              : "Look out a window, or close your eyes. The sound will tell you when.")};
  }

 private:
  // A reference, so a Builder must not outlive its options; here each one is a temporary used
  // within a single expression.
  const ExerciseOptions& o_;
};

// "rest_scene_lawn" answers "lawn". An id shorter than the prefix is harmless, because substr cuts
// the count to what is there.
std::optional<std::string> restSceneOf(std::string_view id) {
  if (id.substr(0, kRestScenePrefix.size()) != kRestScenePrefix) return std::nullopt;
  return std::string(id.substr(kRestScenePrefix.size()));
}

}  // namespace

// The title is a view of the catalog's text, which buildExercise copies into the exercise.
std::optional<std::string_view> exerciseTitle(std::string_view id) {
  for (const CatalogEntry& e : kExerciseCatalog)
    if (e.id == id) return e.title;
  return std::nullopt;
}

Exercise buildExercise(std::string_view id, std::int64_t durationSec, const ExerciseOptions& options) {
  // Both bounds are tested on the 64-bit value, before it is narrowed to int for the builder.
  if (durationSec < 1)
    throw std::invalid_argument("Invalid argument (durationSec): must be > 0: " + std::to_string(durationSec));
  if (durationSec > kMaxExerciseSec)
    throw std::invalid_argument("Invalid argument (durationSec): must be <= " + std::to_string(kMaxExerciseSec) + ": " +
                                std::to_string(durationSec));
  const auto title = exerciseTitle(id);
  if (!title) throw std::invalid_argument("Invalid argument (id): unknown exercise: " + std::string(id));
  Exercise e;
  e.restScene = restSceneOf(id);
  // The hint needs both a rest scene and the early-rest option; other exercises ignore that
  // option.
  e.showHint = e.restScene.has_value() && options.earlyRest;
  e.exerciseId = std::string(id);
  e.title = std::string(*title);
  if (id == "blink_set")
    e.kicker = "Full blink set";
  else if (e.restScene)
    e.kicker = "Rest break";
  e.offScreen = id == "long_break" || id == "phone_short";
  e.steps = Builder(options).steps(id, static_cast<int>(durationSec));
  return e;
}

// Works on a copy and adds 90 s, that is 15 repetitions of three steps, so a 20 s exercise becomes
// 110 s long. Title, kicker and flags stay those of the original.
Exercise appendBlinkSet(const Exercise& exercise, const ExerciseOptions& options) {
  Exercise e = exercise;
  append(e.steps, Builder(options).blinkSet(90));
  return e;
}

}  // namespace pelu
