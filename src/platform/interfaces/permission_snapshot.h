#pragma once
// The phone permissions the onboarding asks for.

#include <functional>
#include <string>

#include "core/scheduler/enums.h"
#include "core/util/enum_names.h"

namespace pelu {

// A permission whose system settings page the onboarding opens (same order as the phone
// host's permission list).
enum class PermissionKind { usageAccess, overlay, notifications, batteryUnrestricted };
PELU_ENUM_INFO(PermissionKind, {PermissionKind::usageAccess, "usageAccess"}, {PermissionKind::overlay, "overlay"},
               {PermissionKind::notifications, "notifications"},
               {PermissionKind::batteryUnrestricted, "batteryUnrestricted"})
inline std::string toString(PermissionKind k) { return enumText(k); }

struct PermissionSnapshot {
  bool notifications = true;
  bool usageAccess = true;
  bool overlay = true;
  bool batteryUnrestricted = true;

  // "PermissionSnapshot(notifications: true, usageAccess: true, overlay: true,
  // batteryUnrestricted: true)".
  std::string toString() const;
  friend bool operator==(const PermissionSnapshot&, const PermissionSnapshot&) = default;
};

}  // namespace pelu

template <>
struct std::hash<pelu::PermissionSnapshot> {
  std::size_t operator()(const pelu::PermissionSnapshot& s) const noexcept {
    return (s.notifications ? 1u : 0u) | (s.usageAccess ? 2u : 0u) | (s.overlay ? 4u : 0u) |
           (s.batteryUnrestricted ? 8u : 0u);
  }
};
