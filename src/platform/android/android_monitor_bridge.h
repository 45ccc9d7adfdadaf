#pragma once
// The Android monitor bridge: reads the native screen-time monitor's state over the host
// channels and hands it the configuration. Snapshots are sent to the listeners present at the
// time; after close() they are dropped (a snapshot still reaches the caller that asked).

#include <memory>
#include <string>

#include "platform/android/host_channels.h"
#include "platform/interfaces/monitor_bridge.h"

namespace pelu {

class AndroidMonitorBridge : public MonitorBridge {
  Q_OBJECT
 public:
  explicit AndroidMonitorBridge(std::shared_ptr<HostTransport> transport, QObject* parent = nullptr);

  Job<void> configure(const std::string& configJson) override;
  Job<void> resync() override;
  Job<MonitorSnapshot> currentSnapshot() override;
  Job<std::vector<AppInfo>> installedApps() override;

  // Stops sending snapshots.
  void close() { closed_ = true; }
  bool isClosed() const { return closed_; }

 private:
  void emitSnapshot(const MonitorSnapshot& snapshot);

  MonitorHostApi api_;
  AppsHostApi apps_;
  bool closed_ = false;
};

}  // namespace pelu
