#pragma once
// Start with the operating system.

#include "base/job.h"

namespace pelu {

class AutostartService {
 public:
  virtual ~AutostartService() = default;
  // Whether the program starts with the operating system (callers treat a failure as false).
  virtual Job<bool> isEnabled() = 0;
  virtual Job<void> setEnabled(bool enabled) = 0;
};

}  // namespace pelu
