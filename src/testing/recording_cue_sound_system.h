#pragma once
// A CueSoundSystem for tests: plays nothing and records every call, so the cues a break gave
// can be read back as CueSound values through the player's loaded buffers.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/cue_sound_system.h"

namespace pelu {

class RecordingCueSoundSystem final : public CueSoundSystem {
 public:
  struct Call {
    const void* sound = nullptr;  // null: a stop
    std::uint32_t flags = 0;
  };

  void adopt(const void*, std::size_t, const std::string&) override {}
  std::uint32_t playSound(const void* sound, std::intptr_t, std::uint32_t flags) override {
    calls.push_back({sound, flags});
    return 1;
  }
  void playAlert() override { ++alerts; }

  std::vector<Call> calls;
  int alerts = 0;
};

}  // namespace pelu
