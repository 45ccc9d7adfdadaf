/*
 * Passes cue playback and the alert beep to the Win32 layer, reducing the play result to 1 or 0.
 */
#include "platform/windows/native_cue_sound_system.h"

namespace pelu {

std::uint32_t NativeCueSoundSystem::playSound(const void* sound, std::intptr_t module, std::uint32_t flags) {
  return api_.playSound(sound, module, flags) != 0 ? 1u : 0u;
}

void NativeCueSoundSystem::playAlert() { api_.messageBeep(win32::kMbIconAsterisk); }

}  // namespace pelu
