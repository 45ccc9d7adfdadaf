#pragma once
// The cue sound system over Qt: one QSoundEffect per adopted sound; playing one stops any
// other first, as the Windows call does. The alert sound is the application's beep.
//
// A sound effect is made when its cue first plays (it then plays as soon as its file is
// decoded): an effect opens the audio system, and the program sits idle in the tray for
// most of the day without playing any cue.

#include <map>
#include <memory>

#include <QObject>
#include <QString>

#include "platform/windows/cue_sound_system.h"

class QSoundEffect;

namespace pelu {

class QtCueSoundSystem final : public CueSoundSystem {
 public:
  QtCueSoundSystem();
  ~QtCueSoundSystem() override;

  void adopt(const void* buffer, std::size_t size, const std::string& file) override;
  std::uint32_t playSound(const void* sound, std::intptr_t module, std::uint32_t flags) override;
  void playAlert() override;

  // Sound effects made so far, and whether the one of a buffer is playing (for tests).
  int effectCount() const { return static_cast<int>(effects_.size()); }
  bool isPlaying(const void* buffer) const;
  // Whether a sound effect's file is still being read (for tests).
  bool isLoading() const;

 private:
  void stopAll();

  QObject owner_;  // parent of the sound effects
  QSoundEffect* effectFor(const void* buffer);

  std::map<const void*, QString> files_;
  std::map<const void*, QSoundEffect*> effects_;
};

}  // namespace pelu
