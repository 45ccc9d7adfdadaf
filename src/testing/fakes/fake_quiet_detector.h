#pragma once
// Scriptable quiet detector for tests: poll() answers the reasons set last.

#include "testing/fakes/fake_script.h"
#include "platform/interfaces/quiet_detector.h"

namespace pelu {

class FakeQuietDetector : public QuietDetector {
 public:
  Job<std::optional<QuietSet>> poll() override {
    return script_.answer<std::optional<QuietSet>>("poll", "poll()", reasons_);
  }
  // What poll answers from now on (none: the detector could not tell).
  void setReasons(std::optional<QuietSet> reasons) { reasons_ = reasons; }
  FakeScript& script() { return script_; }

 private:
  FakeScript script_;
  std::optional<QuietSet> reasons_ = QuietSet{};
};

}  // namespace pelu
