/*
 * Keeps one in-memory flag that setEnabled() changes and isEnabled() reports, with both calls
 * passing through the script for recording, failures and holds.
 */
#pragma once
// Scriptable start-with-the-system switch for tests.

#include "platform/interfaces/autostart_service.h"
#include "testing/fakes/fake_script.h"

namespace pelu {

class FakeAutostartService : public AutostartService {
 public:
  Job<bool> isEnabled() override { return script_.answer<bool>("isEnabled", "isEnabled()", enabled_); }
  Job<void> setEnabled(bool enabled) override {
    Job<void> j = script_.answer<void>("setEnabled", std::string("setEnabled(") + (enabled ? "true" : "false") + ")");
    // A scripted failure leaves the flag as it was; setEnabledDirectly() changes it without
    // recording a call.
    if (!j.isFailed()) enabled_ = enabled;
    return j;
  }
  bool enabled() const { return enabled_; }
  void setEnabledDirectly(bool enabled) { enabled_ = enabled; }
  FakeScript& script() { return script_; }

 private:
  FakeScript script_;
  bool enabled_ = false;
};

}  // namespace pelu
