#pragma once
// The cue player of the desktop program: loads the fifteen cue WAV files into memory once and
// plays them through the system's one-sound-at-a-time call (PlaySoundW from memory on
// Windows, a Qt stand-in on Linux). A cue that is not loaded yet, was skipped, or that the
// system refuses falls back to the alert player (open and done) or silence (the others).

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <QByteArray>
#include <QString>

#include "base/job.h"
#include "platform/interfaces/cue_sound_player.h"
#include "platform/windows/cue_sound_system.h"

namespace pelu {

// A cue file that is not an acceptable WAV file.
class CueFormatError : public std::runtime_error {
 public:
  CueFormatError(const std::string& message, std::string source)
      : std::runtime_error(message), source_(std::move(source)) {}
  const std::string& source() const { return source_; }

 private:
  std::string source_;
};

class WindowsCueSoundPlayer final : public CueSoundPlayer {
 public:
  // `assetRoot` is the folder that holds "assets/" (default: the executable's folder).
  // `fallback` defaults to a SystemAlertCueSoundPlayer over the system's alert sound.
  explicit WindowsCueSoundPlayer(std::shared_ptr<CueSoundSystem> system = createPlatformCueSoundSystem(),
                                 QString assetRoot = {}, std::shared_ptr<CueSoundPlayer> fallback = {});
  ~WindowsCueSoundPlayer() override;

  // Starts the one load the first time; every call answers the same job: true when all
  // fifteen cues were loaded, false when at least one was skipped. The cues are read one per
  // turn of the event loop, so cues loaded early can play while later ones load.
  Job<bool> load();
  // Returns at once; the sound plays in the background. Never throws.
  void play(CueSound cue) override;
  // Stops a sound that is playing. Never throws.
  void stop() override;

  static bool looksLikeWav(const QByteArray& bytes);

  bool isLoaded(CueSound cue) const;
  // The memory that holds a loaded cue's file (for tests and diagnostics), or null.
  const std::byte* bufferOf(CueSound cue) const;

 private:
  struct Loaded {
    const std::byte* data = nullptr;
    std::size_t size = 0;
  };
  void loadStep(std::size_t index);
  std::optional<std::uint32_t> playRaw(CueSound cue);

  std::shared_ptr<CueSoundSystem> system_;
  QString assetRoot_;
  std::shared_ptr<CueSoundPlayer> fallback_;
  std::array<Loaded, kCueSoundCount> sounds_{};
  std::optional<Job<bool>> loading_;
  bool allLoaded_ = true;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pelu
