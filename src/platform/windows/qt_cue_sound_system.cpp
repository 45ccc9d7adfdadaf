/*
 * Plays cue files through Qt while callers keep naming a sound by its buffer address. adopt()
 * records which file belongs to an address, and the first playSound() for it creates the effect
 * that later calls reuse. The address is only a map key; the buffer's contents are not read.
 */
#include "platform/windows/qt_cue_sound_system.h"

#include <QApplication>
#include <QSoundEffect>
#include <QUrl>

namespace pelu {

QtCueSoundSystem::QtCueSoundSystem() = default;

QtCueSoundSystem::~QtCueSoundSystem() { stopAll(); }

void QtCueSoundSystem::adopt(const void* buffer, std::size_t, const std::string& file) {
  if (buffer == nullptr) return;
  // emplace keeps the first entry, so adopting the same address again does not change its file.
  files_.emplace(buffer, QString::fromStdString(file));
}

QSoundEffect* QtCueSoundSystem::effectFor(const void* buffer) {
  if (const auto it = effects_.find(buffer); it != effects_.end()) return it->second;
  const auto file = files_.find(buffer);
  if (file == files_.end()) return nullptr;
  auto* effect = new QSoundEffect(&owner_);
  effect->setSource(QUrl::fromLocalFile(file->second));
  effects_.emplace(buffer, effect);
  return effect;
}

std::uint32_t QtCueSoundSystem::playSound(const void* sound, std::intptr_t, std::uint32_t flags) {
  // A null sound means stop everything, and is handled before the flags are looked at.
  if (sound == nullptr) {
    stopAll();
    return 1;
  }
  if ((flags & kSndMemory) == 0) return 0;
  QSoundEffect* effect = effectFor(sound);
  // Returning here leaves another cue that is playing undisturbed.
  if (effect == nullptr || effect->status() == QSoundEffect::Error) return 0;
  for (const auto& [buffer, other] : effects_)
    if (other != effect && other->isPlaying()) other->stop();
  // Stopping first makes a cue that is already playing start over.
  effect->stop();
  effect->play();  // plays once loaded when the file is still loading
  return 1;
}

bool QtCueSoundSystem::isPlaying(const void* buffer) const {
  const auto it = effects_.find(buffer);
  return it != effects_.end() && it->second->isPlaying();
}

bool QtCueSoundSystem::isLoading() const {
  for (const auto& [buffer, effect] : effects_)
    if (effect->status() == QSoundEffect::Loading) return true;
  return false;
}

void QtCueSoundSystem::playAlert() { QApplication::beep(); }

void QtCueSoundSystem::stopAll() {
  for (const auto& [buffer, effect] : effects_) effect->stop();
}

}  // namespace pelu
