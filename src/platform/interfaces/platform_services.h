#pragma once
// The services one platform offers the controllers. A service the platform lacks is null;
// callers skip what is absent. history, presenter and notifications are always present.

#include <memory>

#include "core/scheduler/enums.h"
#include "platform/interfaces/activity_source.h"
#include "platform/interfaces/autostart_service.h"
#include "platform/interfaces/break_presenter.h"
#include "platform/interfaces/history_store.h"
#include "platform/interfaces/ios_bridge.h"
#include "platform/interfaces/monitor_bridge.h"
#include "platform/interfaces/notification_service.h"
#include "platform/interfaces/permission_service.h"
#include "platform/interfaces/quiet_detector.h"
#include "platform/interfaces/tray_service.h"

namespace pelu {

struct PlatformServices {
  PlatformKind kind = PlatformKind::windows;
  std::shared_ptr<HistoryStore> history;
  std::shared_ptr<ActivitySource> activity;  // may be null
  std::shared_ptr<QuietDetector> quiet;      // may be null
  std::shared_ptr<BreakPresenter> presenter;
  std::shared_ptr<NotificationService> notifications;
  std::shared_ptr<TrayService> tray;               // may be null
  std::shared_ptr<AutostartService> autostart;     // may be null
  std::shared_ptr<PermissionService> permissions;  // may be null
  std::shared_ptr<MonitorBridge> monitor;          // may be null
  std::shared_ptr<IosBridge> iosBridge;            // may be null

  // Whether the services that may not be absent are all there.
  bool isComplete() const { return history && presenter && notifications; }
};

}  // namespace pelu
