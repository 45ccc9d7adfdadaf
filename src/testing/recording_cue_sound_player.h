#pragma once
// A cue-sound player that records what it was asked to play, for tests; it can be told to throw.

#include <stdexcept>
#include <vector>

#include "platform/interfaces/cue_sound_player.h"

namespace pelu::testing {

class RecordingCueSoundPlayer final : public CueSoundPlayer {
 public:
  void play(CueSound cue) override {
    played.push_back(cue);
    if (failing) throw std::runtime_error("no audio device");
  }
  void stop() override { ++stops; }

  std::vector<CueSound> played;
  int stops = 0;
  bool failing = false;
};

}  // namespace pelu::testing
