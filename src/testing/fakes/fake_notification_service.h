#pragma once
// Scriptable notice service for tests. Calls: "init()", "requestPermission()",
// "show(NoticeKind.preBreakToast, BreakKind.short, 5)"; act() sends a notice action.

#include <string>

#include "testing/fakes/fake_script.h"
#include "platform/interfaces/notification_service.h"

namespace pelu {

class FakeNotificationService : public NotificationService {
 public:
  Job<void> init() override { return script_.answer<void>("init", "init()"); }
  Job<bool> requestPermission() override {
    return script_.answer<bool>("requestPermission", "requestPermission()", permission_);
  }
  Job<void> show(NoticeKind kind, BreakKind breakKind, int minutes) override {
    return script_.answer<void>(
        "show", "show(" + enumText(kind) + ", " + enumText(breakKind) + ", " + std::to_string(minutes) + ")");
  }

  void act(const NoticeAction& action) { emit actions(action); }
  // What requestPermission answers (true unless set).
  void setPermission(bool granted) { permission_ = granted; }
  FakeScript& script() { return script_; }

 private:
  FakeScript script_;
  bool permission_ = true;
};

}  // namespace pelu
