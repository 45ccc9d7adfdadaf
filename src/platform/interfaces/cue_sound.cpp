/*
 * Looks up a cue's label and length in a constant table and builds its asset path from its enum
 * name.
 */
#include "platform/interfaces/cue_sound.h"

namespace pelu {

namespace {

struct CueFacts {
  std::string_view label;
  int durationMs;
};

// Indexed by the declared order of CueSound.
constexpr std::array<CueFacts, kCueSoundCount> kFacts = {{
    {"Close your eyes", 420},
    {"Open your eyes", 480},
    {"Squeeze", 340},
    {"Keep them closed", 420},
    {"Blink", 100},
    {"Look left", 260},
    {"Look right", 260},
    {"Look up", 280},
    {"Look down", 280},
    {"Back to centre", 200},
    {"Look far away", 1100},
    {"Look at your thumb", 100},
    {"Stand up and stretch", 600},
    {"Next step", 80},
    {"Break done", 700},
}};

// A negative index falls back to row 0, so such a cue reads as "Close your eyes" with 420 ms.
const CueFacts& factsOf(CueSound cue) {
  const int i = enumIndex(cue);
  return kFacts[static_cast<std::size_t>(i < 0 ? 0 : i)];
}

}  // namespace

std::string_view cueSoundLabel(CueSound cue) { return factsOf(cue).label; }

int cueSoundDurationMs(CueSound cue) { return factsOf(cue).durationMs; }

std::string cueSoundAsset(CueSound cue) {
  std::string path = "assets/sounds/";
  // CueSound::far gives "assets/sounds/far.wav", so changing a cue's name also changes the file it
  // needs.
  path += enumName(cue);
  path += ".wav";
  return path;
}

}  // namespace pelu
