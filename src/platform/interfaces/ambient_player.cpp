/*
 * Keeps the process-wide player in a function-local static, created on first use.
 */
#include "platform/interfaces/ambient_player.h"

namespace pelu {

namespace {

std::shared_ptr<AmbientPlayer>& slot() {
  static std::shared_ptr<AmbientPlayer> player = std::make_shared<SilentAmbientPlayer>();
  return player;
}

}  // namespace

// Returns a copy of the pointer, so a caller's player outlives a later setInstance.
std::shared_ptr<AmbientPlayer> AmbientPlayer::instance() { return slot(); }

void AmbientPlayer::setInstance(std::shared_ptr<AmbientPlayer> player) {
  slot() = player ? std::move(player) : std::make_shared<SilentAmbientPlayer>();
}

}  // namespace pelu
