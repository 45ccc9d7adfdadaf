#pragma once
// The phone permissions as the Android host reports them, over the host channels.

#include <memory>

#include "platform/android/host_channels.h"
#include "platform/interfaces/permission_service.h"

namespace pelu {

PermissionSnapshot permissionSnapshotFromMsg(const PermissionStatusMsg& msg);
PermissionKindMsg permissionKindMsgOf(PermissionKind kind);

class AndroidPermissionService : public PermissionService {
 public:
  explicit AndroidPermissionService(std::shared_ptr<HostTransport> transport) : api_(std::move(transport)) {}
  Job<PermissionSnapshot> snapshot() override;
  Job<void> open(PermissionKind kind) override;

 private:
  PermissionHostApi api_;
};

}  // namespace pelu
