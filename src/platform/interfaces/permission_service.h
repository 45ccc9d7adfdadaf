#pragma once
// The phone permissions (no platform of this program provides one yet).

#include "base/job.h"
#include "platform/interfaces/permission_snapshot.h"

namespace pelu {

class PermissionService {
 public:
  virtual ~PermissionService() = default;
  // The current permission states; on failure callers keep their previous snapshot.
  virtual Job<PermissionSnapshot> snapshot() = 0;
  // Opens the system settings page of a permission.
  virtual Job<void> open(PermissionKind kind) = 0;
};

}  // namespace pelu
