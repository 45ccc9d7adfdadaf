#pragma once
// The cue player of last resort: the platform's alert sound for the open and done cues,
// nothing for the others.

#include <functional>
#include <memory>

#include "platform/interfaces/cue_sound_player.h"

namespace pelu {

class SystemAlertCueSoundPlayer final : public CueSoundPlayer {
 public:
  // `alert` plays the platform's alert sound without waiting (default: the application's beep).
  explicit SystemAlertCueSoundPlayer(std::function<void()> alert = {});

  // Never throws: a failing alert is ignored.
  void play(CueSound cue) override;
  // The alert sound cannot be stopped: nothing to do.
  void stop() override {}

 private:
  std::function<void()> alert_;
};

}  // namespace pelu
