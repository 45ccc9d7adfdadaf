#pragma once
// Answers the quiet reasons in force now (fullscreen app, presentation, microphone or
// camera in use, ...).

#include <optional>

#include "base/job.h"
#include "core/scheduler/quiet_set.h"

namespace pelu {

class QuietDetector {
 public:
  virtual ~QuietDetector() = default;
  // The reasons in force, or none (callers treat none as the empty set).
  virtual Job<std::optional<QuietSet>> poll() = 0;
};

}  // namespace pelu
