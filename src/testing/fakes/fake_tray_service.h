#pragma once
// Scriptable tray for tests. Calls: "init()", "setStatus(TrayStatus(...))", "dispose()";
// click() sends a menu command.

#include <optional>
#include <vector>

#include "testing/fakes/fake_script.h"
#include "platform/interfaces/tray_service.h"

namespace pelu {

class FakeTrayService : public TrayService {
 public:
  Job<void> init() override { return script_.answer<void>("init", "init()"); }
  Job<void> setStatus(const TrayStatus& status) override {
    statuses_.push_back(status);
    return script_.answer<void>("setStatus", "setStatus(" + status.toString() + ")");
  }
  Job<void> dispose() override { return script_.answer<void>("dispose", "dispose()"); }

  void click(TrayCommand command) { emit commands(command); }
  // Every status set, in order.
  const std::vector<TrayStatus>& statuses() const { return statuses_; }
  std::optional<TrayStatus> lastStatus() const {
    return statuses_.empty() ? std::nullopt : std::optional<TrayStatus>(statuses_.back());
  }
  FakeScript& script() { return script_; }

 private:
  FakeScript script_;
  std::vector<TrayStatus> statuses_;
};

}  // namespace pelu
