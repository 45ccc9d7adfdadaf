/*
 * Answers snapshot() with the stored permissions and records open() with its kind as text. Opening
 * a permission changes nothing stored; a test imitates the user's grant by calling setSnapshot().
 */
#pragma once
// Scriptable phone permissions for tests.

#include "testing/fakes/fake_script.h"
#include "platform/interfaces/permission_service.h"

namespace pelu {

class FakePermissionService : public PermissionService {
 public:
  Job<PermissionSnapshot> snapshot() override {
    return script_.answer<PermissionSnapshot>("snapshot", "snapshot()", snapshot_);
  }
  Job<void> open(PermissionKind kind) override { return script_.answer<void>("open", "open(" + enumText(kind) + ")"); }
  void setSnapshot(const PermissionSnapshot& s) { snapshot_ = s; }
  FakeScript& script() { return script_; }

 private:
  FakeScript script_;
  PermissionSnapshot snapshot_;
};

}  // namespace pelu
