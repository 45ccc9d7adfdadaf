/*
 * Builds a new Qt sound system on each call; nothing is cached here.
 */
#include "platform/windows/cue_sound_system.h"
#include "platform/windows/qt_cue_sound_system.h"

namespace pelu {

std::shared_ptr<CueSoundSystem> createPlatformCueSoundSystem() { return std::make_shared<QtCueSoundSystem>(); }

}  // namespace pelu
