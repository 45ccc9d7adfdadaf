// Windows: the cue sounds go through the native layer's PlaySoundW.
#include "platform/windows/cue_sound_system.h"
#include "platform/windows/native_cue_sound_system.h"

namespace pelu {

std::shared_ptr<CueSoundSystem> createPlatformCueSoundSystem() {
  return std::make_shared<NativeCueSoundSystem>(win32Api());
}

}  // namespace pelu
