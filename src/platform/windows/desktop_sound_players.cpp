/*
 * Creates the sound players and hands each to its interface as the shared instance, returning the
 * same object to the caller.
 */
#include "platform/windows/desktop_sound_players.h"

#include "platform/interfaces/ambient_player.h"
#include "platform/interfaces/cue_sound_player.h"
#include "platform/media/media_ambient_player.h"
#include "platform/windows/windows_cue_sound_player.h"

namespace pelu {

std::shared_ptr<WindowsCueSoundPlayer> installDesktopCueSoundPlayer() {
  auto player = std::make_shared<WindowsCueSoundPlayer>();
  CueSoundPlayer::setInstance(player);
  // Comes after setInstance, so the instance is already set while sounds load.
  player->load();
  return player;
}

std::shared_ptr<MediaAmbientPlayer> installAmbientPlayer() {
  auto player = std::make_shared<MediaAmbientPlayer>();
  AmbientPlayer::setInstance(player);
  return player;
}

}  // namespace pelu
