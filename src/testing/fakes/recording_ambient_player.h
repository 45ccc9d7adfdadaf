#pragma once
// An ambient player that records what it is asked ("start assets/relax/nature.wav", "stop",
// "duck 0.6", "oneShot assets/sounds/done.wav") and answers finished jobs; it can be made to
// fail every call. Installed for the life of an Installed guard.

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/interfaces/ambient_player.h"

namespace pelu {

class RecordingAmbientPlayer final : public AmbientPlayer {
 public:
  std::vector<std::string> calls;
  bool fail = false;

  Job<void> start(const std::string& asset) override { return record("start " + asset); }
  Job<void> stop(std::optional<std::chrono::milliseconds> = std::nullopt) override { return record("stop"); }
  void duck(double level) override {
    char buf[32];
    std::snprintf(buf, sizeof buf, "duck %.1f", level);
    calls.push_back(buf);
    if (fail) throw std::runtime_error("duck failed");
  }
  Job<void> playOneShot(const std::string& asset) override { return record("oneShot " + asset); }

  class Installed {
   public:
    Installed() : previous_(AmbientPlayer::instance()), player_(std::make_shared<RecordingAmbientPlayer>()) {
      AmbientPlayer::setInstance(player_);
    }
    ~Installed() { AmbientPlayer::setInstance(previous_); }
    RecordingAmbientPlayer* operator->() const { return player_.get(); }
    RecordingAmbientPlayer& operator*() const { return *player_; }

   private:
    std::shared_ptr<AmbientPlayer> previous_;
    std::shared_ptr<RecordingAmbientPlayer> player_;
  };

 private:
  Job<void> record(const std::string& call) {
    calls.push_back(call);
    if (fail) return Job<void>::fromError("ambient failed");
    return Job<void>::fromValue();
  }
};

}  // namespace pelu
