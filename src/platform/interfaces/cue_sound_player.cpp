/*
 * Shares one cue player through a function-local static that is built when first asked for.
 */
#include "platform/interfaces/cue_sound_player.h"

namespace pelu {

namespace {

std::shared_ptr<CueSoundPlayer>& slot() {
  static std::shared_ptr<CueSoundPlayer> player = std::make_shared<SilentCueSoundPlayer>();
  return player;
}

}  // namespace

std::shared_ptr<CueSoundPlayer> CueSoundPlayer::instance() { return slot(); }

void CueSoundPlayer::setInstance(std::shared_ptr<CueSoundPlayer> player) {
  // The replaced player is destroyed only once no caller still holds it.
  slot() = player ? std::move(player) : std::make_shared<SilentCueSoundPlayer>();
}

}  // namespace pelu
