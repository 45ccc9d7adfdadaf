/*
 * Keeps the process-wide pulses in one slot that instance() reads and setInstance() replaces.
 */
#include "platform/interfaces/haptic_feedback.h"

namespace pelu {

namespace {

// Never holds null: it starts with the silent pulses, and setInstance() swaps null for them.
std::shared_ptr<HapticFeedback>& slot() {
  static std::shared_ptr<HapticFeedback> feedback = std::make_shared<NoHapticFeedback>();
  return feedback;
}

}  // namespace

std::shared_ptr<HapticFeedback> HapticFeedback::instance() { return slot(); }

void HapticFeedback::setInstance(std::shared_ptr<HapticFeedback> feedback) {
  slot() = feedback ? std::move(feedback) : std::make_shared<NoHapticFeedback>();
}

}  // namespace pelu
