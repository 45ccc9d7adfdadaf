#pragma once
// Start-up's installation of the program's sound players as the process-wide instances.

#include <memory>

namespace pelu {

class MediaAmbientPlayer;
class WindowsCueSoundPlayer;

// Builds the desktop cue player, installs it as CueSoundPlayer::instance() and starts loading
// its sounds without waiting for them.
std::shared_ptr<WindowsCueSoundPlayer> installDesktopCueSoundPlayer();
// Builds the ambient player over the Qt audio player and installs it as AmbientPlayer::instance().
std::shared_ptr<MediaAmbientPlayer> installAmbientPlayer();

}  // namespace pelu
