#pragma once
// The fixed vocabulary of the short cue sounds that mark exercise steps.
//
// Each cue has a label (shown on the sound cues screen), the length of its sound as it plays
// (the cue schedule uses it to keep two cues apart; it is not read from the file) and an asset,
// "assets/sounds/<name>.wav". The declared order is the order in which players load the sounds
// and in which the sound cues screen lists them.

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "core/scheduler/enums.h"
#include "core/util/enum_names.h"

// <windows.h> defines `near` and `far` as empty macros; the cue names win inside this header.
// A Windows source that names CueSound::near or CueSound::far includes this header after
// <windows.h> and undefines those two macros.
#pragma push_macro("near")
#pragma push_macro("far")
#undef near
#undef far

namespace pelu {

enum class CueSound {
  close,
  open,
  squeeze,
  hold,
  blink,
  left,
  right,
  up,
  down,
  centre,
  far,
  near,
  stretch,
  next,
  done
};

PELU_ENUM_INFO(CueSound, {CueSound::close, "close"}, {CueSound::open, "open"}, {CueSound::squeeze, "squeeze"},
               {CueSound::hold, "hold"}, {CueSound::blink, "blink"}, {CueSound::left, "left"},
               {CueSound::right, "right"}, {CueSound::up, "up"}, {CueSound::down, "down"}, {CueSound::centre, "centre"},
               {CueSound::far, "far"}, {CueSound::near, "near"}, {CueSound::stretch, "stretch"},
               {CueSound::next, "next"}, {CueSound::done, "done"})

}  // namespace pelu

#pragma pop_macro("far")
#pragma pop_macro("near")

namespace pelu {

inline constexpr std::size_t kCueSoundCount = 15;

// Every cue in declared order.
constexpr std::array<CueSound, kCueSoundCount> cueSoundValues() { return enumValues<CueSound>(); }

// "Close your eyes", "Open your eyes", ...
std::string_view cueSoundLabel(CueSound cue);
// The sound's length in whole milliseconds.
int cueSoundDurationMs(CueSound cue);
inline std::chrono::milliseconds cueSoundDuration(CueSound cue) {
  return std::chrono::milliseconds(cueSoundDurationMs(cue));
}
// "assets/sounds/" + name + ".wav".
std::string cueSoundAsset(CueSound cue);
// "CueSound.close".
inline std::string toString(CueSound cue) { return enumText(cue); }

}  // namespace pelu
