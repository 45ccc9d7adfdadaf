#pragma once
// Scriptable break presenter for tests. Calls are recorded as
// "showHeadsUp(BreakKind.micro, 0:00:10.000000)", "hideHeadsUp()",
// "showBreak(BreakRequest({...}))" and "dismissBreak()"; report() sends feedback.

#include <optional>

#include "platform/interfaces/break_presenter.h"
#include "testing/fakes/fake_script.h"

namespace pelu {

class FakeBreakPresenter : public BreakPresenter {
 public:
  Job<void> showHeadsUp(BreakKind kind, Micros lead) override {
    headsUp_ = kind;
    return script_.answer<void>("showHeadsUp", "showHeadsUp(" + enumText(kind) + ", " + formatDuration(lead) + ")");
  }
  Job<void> hideHeadsUp() override {
    headsUp_.reset();
    return script_.answer<void>("hideHeadsUp", "hideHeadsUp()");
  }
  Job<void> showBreak(const BreakRequest& request) override {
    shown_ = request;
    return script_.answer<void>("showBreak", "showBreak(" + request.toString() + ")");
  }
  Job<void> dismissBreak() override {
    shown_.reset();
    return script_.answer<void>("dismissBreak", "dismissBreak()");
  }

  // Sends feedback as the break surface would.
  void report(const BreakFeedback& fb) { emit feedback(fb); }
  // The request shown now (set by showBreak, cleared by dismissBreak).
  const std::optional<BreakRequest>& shownRequest() const { return shown_; }
  // The kind of the heads-up pill shown now.
  const std::optional<BreakKind>& headsUp() const { return headsUp_; }
  FakeScript& script() { return script_; }

 private:
  FakeScript script_;
  std::optional<BreakRequest> shown_;
  std::optional<BreakKind> headsUp_;
};

}  // namespace pelu
