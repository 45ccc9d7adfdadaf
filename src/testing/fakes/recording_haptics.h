#pragma once
// Haptic pulses that only record what they were asked ("selection", "light", "medium"), for
// tests and the phone simulation; installed as the process-wide pulses for the life of an
// Installed guard.

#include <memory>
#include <string>
#include <vector>

#include "platform/interfaces/haptic_feedback.h"

namespace pelu {

class RecordingHaptics final : public HapticFeedback {
 public:
  std::vector<std::string> pulses;

  void selectionClick() override { pulses.emplace_back("selection"); }
  void lightImpact() override { pulses.emplace_back("light"); }
  void mediumImpact() override { pulses.emplace_back("medium"); }

  class Installed {
   public:
    Installed() : previous_(HapticFeedback::instance()), haptics_(std::make_shared<RecordingHaptics>()) {
      HapticFeedback::setInstance(haptics_);
    }
    ~Installed() { HapticFeedback::setInstance(previous_); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
    RecordingHaptics* operator->() const { return haptics_.get(); }

   private:
    std::shared_ptr<HapticFeedback> previous_;
    std::shared_ptr<RecordingHaptics> haptics_;
  };
};

}  // namespace pelu
