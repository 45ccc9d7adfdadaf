#pragma once
// Plays the short cue sounds of an exercise. Callers never wait and expect no result.
//
// There is one process-wide player, readable and replaceable at any time; it starts out
// silent. Start-up installs the platform's player; a caller that needs a player reads the
// instance when it needs it (the break cue player keeps the one it took for its break).

#include <memory>

#include "platform/interfaces/cue_sound.h"

namespace pelu {

class CueSoundPlayer {
 public:
  virtual ~CueSoundPlayer() = default;
  // Starts the cue's sound and returns at once.
  virtual void play(CueSound cue) = 0;
  // Stops whatever cue is sounding.
  virtual void stop() = 0;

  // The process-wide player (a SilentCueSoundPlayer until one is installed).
  static std::shared_ptr<CueSoundPlayer> instance();
  // Installs a player; nullptr puts a silent one back.
  static void setInstance(std::shared_ptr<CueSoundPlayer> player);
};

// Does nothing. Callers may recognise it by its type to skip work.
class SilentCueSoundPlayer final : public CueSoundPlayer {
 public:
  void play(CueSound) override {}
  void stop() override {}
};

// Whether a player is the silent one.
inline bool isSilent(const CueSoundPlayer* player) {
  return player == nullptr || dynamic_cast<const SilentCueSoundPlayer*>(player) != nullptr;
}

}  // namespace pelu
