#pragma once
// Scriptable activity source for tests: send() sends a sample as the platform would.

#include "platform/interfaces/activity_source.h"
#include "testing/fakes/fake_script.h"

namespace pelu {

class FakeActivitySource : public ActivitySource {
 public:
  Job<void> start() override {
    started_ = true;
    return script_.answer<void>("start", "start()");
  }
  Job<void> stop() override {
    started_ = false;
    return script_.answer<void>("stop", "stop()");
  }
  // Sends a sample on `samples`.
  void send(const ActivitySample& sample) { emit samples(sample); }
  bool isStarted() const { return started_; }
  FakeScript& script() { return script_; }

 private:
  FakeScript script_;
  bool started_ = false;
};

}  // namespace pelu
