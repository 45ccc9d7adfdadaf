#pragma once
// A scriptable host window service for tests: records the calls, answers a scripted handle,
// lets a test fire window events and the first frame, and can fail any call.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/windows/host_window_service.h"

namespace pelu {

class FakeHostWindowService : public HostWindowService {
 public:
  std::intptr_t handle = 0;
  bool idle = true;               // frameIdle() answer
  int busyFrames = 0;             // frameIdle() answers false this many times first
  std::set<std::string> failing;  // names of calls that fail
  std::vector<std::string> calls;
  bool preventClose = false;
  bool destroyed = false;

  Job<void> ensureInitialized() override { return answer("ensureInitialized"); }
  Job<void> waitUntilReadyToShow() override { return answer("waitUntilReadyToShow"); }
  Job<void> setPreventClose(bool on) override {
    auto j = answer(on ? "setPreventClose(true)" : "setPreventClose(false)");
    if (j.isOk()) preventClose = on;
    return j;
  }
  void setListener(std::function<void(HostWindowEvent)> listener) override {
    calls.push_back("setListener");
    listener_ = std::move(listener);
  }
  Job<std::intptr_t> nativeHandle() override {
    calls.push_back("nativeHandle");
    if (failing.contains("nativeHandle")) return Job<std::intptr_t>::fromError("nativeHandle failed");
    return Job<std::intptr_t>::fromValue(handle);
  }
  Job<void> destroy() override {
    auto j = answer("destroy");
    if (j.isOk()) destroyed = true;
    return j;
  }
  void onFirstFrame(std::function<void()> callback) override { firstFrame_.push_back(std::move(callback)); }
  bool frameIdle() override {
    if (busyFrames > 0) {
      --busyFrames;
      return false;
    }
    return idle;
  }

  // Test side.
  void fire(HostWindowEvent e) {
    if (listener_) listener_(e);
  }
  void firstFrame() {
    auto callbacks = std::move(firstFrame_);
    firstFrame_.clear();
    for (auto& cb : callbacks) cb();
  }
  bool hasListener() const { return static_cast<bool>(listener_); }

 private:
  Job<void> answer(const std::string& call) {
    calls.push_back(call);
    const std::string name = call.substr(0, call.find('('));
    if (failing.contains(name)) return Job<void>::fromError(name + " failed");
    return Job<void>::fromValue();
  }
  std::function<void(HostWindowEvent)> listener_;
  std::vector<std::function<void()>> firstFrame_;
};

}  // namespace pelu
