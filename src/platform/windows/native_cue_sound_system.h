#pragma once
// The cue sound system over the native layer: PlaySoundW straight from memory, and the
// system's information sound (MessageBeep) as the alert.

#include "platform/windows/cue_sound_system.h"
#include "platform/windows/ffi/win32_api.h"

namespace pelu {

class NativeCueSoundSystem final : public CueSoundSystem {
 public:
  explicit NativeCueSoundSystem(Win32Api& api) : api_(api) {}

  // The system plays from the memory it is given: nothing to learn.
  void adopt(const void*, std::size_t, const std::string&) override {}
  std::uint32_t playSound(const void* sound, std::intptr_t module, std::uint32_t flags) override;
  void playAlert() override;

 private:
  Win32Api& api_;
};

}  // namespace pelu
