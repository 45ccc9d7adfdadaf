#pragma once
// The iOS side: tracked apps and the actions their automations leave (no platform of this
// program provides one yet).

#include <optional>
#include <string>
#include <vector>

#include "base/job.h"
#include "platform/interfaces/phone_values.h"

namespace pelu {

class IosBridge {
 public:
  virtual ~IosBridge() = default;
  virtual Job<void> setTrackedApps(const std::vector<std::string>& appIds) = 0;
  // The action left by a tracked app's automation, if any.
  virtual Job<std::optional<PendingAction>> takePendingAction() = 0;
  // Called at the end of each resume check.
  virtual Job<void> afterResume() = 0;
};

}  // namespace pelu
