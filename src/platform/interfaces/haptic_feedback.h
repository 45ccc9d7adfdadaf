#pragma once
// Short vibration pulses of a phone: a selection click, a light and a medium impact. The desktop
// has none: the process-wide instance starts out as NoHapticFeedback, which does nothing, and a
// phone entry installs its platform's pulses.

#include <memory>

namespace pelu {

class HapticFeedback {
 public:
  virtual ~HapticFeedback() = default;
  virtual void selectionClick() = 0;
  virtual void lightImpact() = 0;
  virtual void mediumImpact() = 0;

  // The process-wide pulses (NoHapticFeedback until one is installed).
  static std::shared_ptr<HapticFeedback> instance();
  // Installs pulses; nullptr puts the silent ones back.
  static void setInstance(std::shared_ptr<HapticFeedback> feedback);
};

class NoHapticFeedback final : public HapticFeedback {
 public:
  void selectionClick() override {}
  void lightImpact() override {}
  void mediumImpact() override {}
};

}  // namespace pelu
