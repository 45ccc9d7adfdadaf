#pragma once
// The system's one-sound-at-a-time player that the cue sounds stand on.
//
// playSound follows the Windows sound call: `sound` points at a whole WAV file in memory
// (flags kSndMemory), `module` is 0, and the answer is 0 when the system could not play it.
// A new sound stops the one that is playing; a null sound with flags 0 stops whatever plays.
// On Windows this is the native layer's PlaySoundW (NativeCueSoundSystem); on Linux a stand-in
// over Qt plays the file the buffer was read from.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pelu {

inline constexpr std::uint32_t kSndAsync = 0x0001;
inline constexpr std::uint32_t kSndNoDefault = 0x0002;
inline constexpr std::uint32_t kSndMemory = 0x0004;
inline constexpr std::uint32_t kCuePlayFlags = kSndAsync | kSndNoDefault | kSndMemory;  // 0x0007

class CueSoundSystem {
 public:
  virtual ~CueSoundSystem() = default;
  // Learns that `buffer` (kept alive for the rest of the process) holds the whole WAV file
  // read from `file` (a UTF-8 path). The native system plays straight from memory and ignores
  // this.
  virtual void adopt(const void* buffer, std::size_t size, const std::string& file) = 0;
  virtual std::uint32_t playSound(const void* sound, std::intptr_t module, std::uint32_t flags) = 0;
  // The platform's alert sound, without waiting.
  virtual void playAlert() = 0;
};

// PlaySoundW on Windows, the Qt stand-in elsewhere.
std::shared_ptr<CueSoundSystem> createPlatformCueSoundSystem();

}  // namespace pelu
