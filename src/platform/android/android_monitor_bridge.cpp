/*
 * Passes monitor calls on to the Android host APIs and maps their answers to app values; a fetched
 * snapshot goes both to the caller and out as a signal.
 */
#include "platform/android/android_monitor_bridge.h"

#include <QPointer>

#include "platform/android/android_break_host.h"

namespace pelu {

AndroidMonitorBridge::AndroidMonitorBridge(std::shared_ptr<HostTransport> transport, QObject* parent)
    : MonitorBridge(parent), api_(transport), apps_(transport) {}

Job<void> AndroidMonitorBridge::configure(const std::string& configJson) { return api_.configure(configJson); }

Job<void> AndroidMonitorBridge::resync() { return api_.resync(); }

Job<MonitorSnapshot> AndroidMonitorBridge::currentSnapshot() {
  // The answer may arrive after the bridge is destroyed; the QPointer is then null and the signal
  // is skipped, but the caller still gets the snapshot.
  QPointer<AndroidMonitorBridge> self(this);
  return api_.getSnapshot().then([self](const MonitorSnapshotMsg& msg) {
    MonitorSnapshot snapshot = monitorSnapshotFromMsg(msg);
    if (self) self->emitSnapshot(snapshot);
    return snapshot;
  });
}

Job<std::vector<AppInfo>> AndroidMonitorBridge::installedApps() {
  return apps_.getInstalledApps().then([](const std::vector<AppInfoMsg>& msgs) {
    std::vector<AppInfo> apps;
    apps.reserve(msgs.size());
    for (const AppInfoMsg& m : msgs) apps.push_back(AppInfo{m.packageName, m.label, m.iconPng});
    return apps;
  });
}

void AndroidMonitorBridge::emitSnapshot(const MonitorSnapshot& snapshot) {
  // Once closed_ is set no more snapshots are signalled.
  if (!closed_) emit snapshots(snapshot);
}

}  // namespace pelu
