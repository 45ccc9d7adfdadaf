#pragma once
// The Android screen-time monitor.

#include <string>
#include <vector>

#include <QObject>

#include "base/job.h"
#include "platform/interfaces/monitor_snapshot.h"
#include "platform/interfaces/phone_values.h"

namespace pelu {

class MonitorBridge : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~MonitorBridge() override = default;

  // Hands the configuration (its JSON text) to the native monitor.
  virtual Job<void> configure(const std::string& configJson) = 0;
  // Tells the native monitor that the stored pause or configuration changed.
  virtual Job<void> resync() = 0;
  // The monitor's state now (it is also sent on `snapshots`).
  virtual Job<MonitorSnapshot> currentSnapshot() = 0;
  // The phone's launchable apps, in the order the phone lists them (for the app pickers).
  virtual Job<std::vector<AppInfo>> installedApps() = 0;

 signals:
  void snapshots(const pelu::MonitorSnapshot& snapshot);
};

}  // namespace pelu
