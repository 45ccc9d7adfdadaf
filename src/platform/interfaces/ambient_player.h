#pragma once
// Plays the looping ambient bed of a rest scene and short one-shot sounds beside it.
//
// There is one process-wide player, readable and replaceable at any time; it starts out
// silent. Start-up installs the platform's player. The interface promises no error reporting:
// callers ignore the failure of any job it answers.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "base/job.h"

namespace pelu {

class AmbientPlayer {
 public:
  virtual ~AmbientPlayer() = default;
  // Starts looping the ambient sound at an asset path (as the scene manifest gives it) with a
  // fade-in, replacing any bed that plays.
  virtual Job<void> start(const std::string& asset) = 0;
  // Fades the bed out over `fadeOut` (the player's own default when none) and stops it.
  virtual Job<void> stop(std::optional<std::chrono::milliseconds> fadeOut = std::nullopt) = 0;
  // Lowers (or restores) the bed's volume to a level from 0 to 1 (1 is full volume).
  virtual void duck(double level) = 0;
  // Plays a short sound once on its own voice, beside the bed.
  virtual Job<void> playOneShot(const std::string& asset) = 0;

  // The process-wide player (a SilentAmbientPlayer until one is installed).
  static std::shared_ptr<AmbientPlayer> instance();
  // Installs a player; nullptr puts a silent one back.
  static void setInstance(std::shared_ptr<AmbientPlayer> player);
};

// Does nothing; every job it answers has already completed. Callers may recognise it by its
// type to skip work.
class SilentAmbientPlayer final : public AmbientPlayer {
 public:
  Job<void> start(const std::string&) override { return Job<void>::fromValue(); }
  Job<void> stop(std::optional<std::chrono::milliseconds> = std::nullopt) override { return Job<void>::fromValue(); }
  void duck(double) override {}
  Job<void> playOneShot(const std::string&) override { return Job<void>::fromValue(); }
};

// Whether a player is the silent one.
inline bool isSilent(const AmbientPlayer* player) {
  return player == nullptr || dynamic_cast<const SilentAmbientPlayer*>(player) != nullptr;
}

}  // namespace pelu
