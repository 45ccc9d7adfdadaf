/*
 * Turns the four permission flags into one line of text.
 */
#include "platform/interfaces/permission_snapshot.h"

namespace pelu {

namespace {
const char* b(bool v) { return v ? "true" : "false"; }
}  // namespace

std::string PermissionSnapshot::toString() const {
  // The explicit std::string is needed: two char pointers cannot be joined with +.
  return std::string("PermissionSnapshot(notifications: ") + b(notifications) + ", usageAccess: " + b(usageAccess) +
         ", overlay: " + b(overlay) + ", batteryUnrestricted: " + b(batteryUnrestricted) + ")";
}

}  // namespace pelu
