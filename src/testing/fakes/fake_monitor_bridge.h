/*
 * Answers monitor calls from values the test stores beforehand, routing each call through the
 * script so it can be recorded, failed or held. Snapshots reach the code under test in two ways:
 * as the answer to currentSnapshot(), or as a signal sent by push().
 */
#pragma once
// Scriptable Android monitor for tests. push() sets the current snapshot and sends it.

#include <string>
#include <vector>

#include "testing/fakes/fake_script.h"
#include "platform/interfaces/monitor_bridge.h"

namespace pelu {

class FakeMonitorBridge : public MonitorBridge {
 public:
  Job<void> configure(const std::string& configJson) override {
    configs_.push_back(configJson);
    return script_.answer<void>("configure", "configure(" + configJson + ")");
  }
  Job<void> resync() override { return script_.answer<void>("resync", "resync()"); }
  Job<MonitorSnapshot> currentSnapshot() override {
    // The snapshot is copied into the call, so a held call later answers the one current when it
    // was made.
    return script_.answer<MonitorSnapshot>("currentSnapshot", "currentSnapshot()", current_);
  }

  Job<std::vector<AppInfo>> installedApps() override {
    return script_.answer<std::vector<AppInfo>>("installedApps", "installedApps()", apps_);
  }
  void setInstalledApps(std::vector<AppInfo> apps) { apps_ = std::move(apps); }

  void push(const MonitorSnapshot& s) {
    // Stored before the signal, so a receiver that asks for currentSnapshot() meanwhile gets the
    // new one.
    current_ = s;
    emit snapshots(s);
  }
  void setCurrent(const MonitorSnapshot& s) { current_ = s; }
  // Every configuration handed over, in order.
  const std::vector<std::string>& configs() const { return configs_; }
  FakeScript& script() { return script_; }

 private:
  FakeScript script_;
  MonitorSnapshot current_;
  std::vector<AppInfo> apps_;
  std::vector<std::string> configs_;
};

}  // namespace pelu
