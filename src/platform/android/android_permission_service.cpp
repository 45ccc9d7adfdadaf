/*
 * Turns the Android host's permission answers into the program's own snapshot, and the program's
 * permission kinds into the host's, around one host call per request.
 */
#include "platform/android/android_permission_service.h"

namespace pelu {

PermissionSnapshot permissionSnapshotFromMsg(const PermissionStatusMsg& msg) {
  PermissionSnapshot s;
  s.notifications = msg.notifications;
  s.usageAccess = msg.usageAccess;
  s.overlay = msg.overlay;
  s.batteryUnrestricted = msg.batteryUnrestricted;
  return s;
}

PermissionKindMsg permissionKindMsgOf(PermissionKind kind) {
  // Matched by position, so both enums must list the same kinds in the same order.
  return enumValues<PermissionKindMsg>()[static_cast<std::size_t>(enumIndex(kind))];
}

Job<PermissionSnapshot> AndroidPermissionService::snapshot() {
  return api_.getStatus().then([](const PermissionStatusMsg& msg) { return permissionSnapshotFromMsg(msg); });
}

Job<void> AndroidPermissionService::open(PermissionKind kind) { return api_.openSettings(permissionKindMsgOf(kind)); }

}  // namespace pelu
