#pragma once
// Scriptable iOS bridge for tests: takePendingAction() hands out the queued actions in order,
// each once; tracked-app pushes and resume checks are recorded.

#include <deque>
#include <string>
#include <vector>

#include "testing/fakes/fake_script.h"
#include "platform/interfaces/ios_bridge.h"

namespace pelu {

class FakeIosBridge : public IosBridge {
 public:
  Job<void> setTrackedApps(const std::vector<std::string>& appIds) override {
    trackedApps_ = appIds;
    pushes_.push_back(appIds);
    std::string text;
    for (const auto& id : appIds) text += (text.empty() ? "" : ", ") + id;
    return script_.answer<void>("setTrackedApps", "setTrackedApps([" + text + "])");
  }
  Job<std::optional<PendingAction>> takePendingAction() override {
    std::optional<PendingAction> next;
    if (!pending_.empty()) {
      next = pending_.front();
      pending_.pop_front();
    }
    return script_.answer<std::optional<PendingAction>>("takePendingAction", "takePendingAction()", next);
  }
  Job<void> afterResume() override {
    ++resumes_;
    return script_.answer<void>("afterResume", "afterResume()");
  }

  void queueAction(const PendingAction& action) { pending_.push_back(action); }
  const std::vector<std::string>& trackedApps() const { return trackedApps_; }
  // Every list of tracked apps handed over, in order.
  const std::vector<std::vector<std::string>>& pushes() const { return pushes_; }
  // Actions queued and not yet taken.
  std::size_t pendingCount() const { return pending_.size(); }
  int resumeCount() const { return resumes_; }
  FakeScript& script() { return script_; }

 private:
  FakeScript script_;
  std::deque<PendingAction> pending_;
  std::vector<std::string> trackedApps_;
  std::vector<std::vector<std::string>> pushes_;
  int resumes_ = 0;
};

}  // namespace pelu
