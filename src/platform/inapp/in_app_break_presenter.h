#pragma once
// The in-app break presenter: pure logic, no timers, windows or queues. Each operation makes
// its changes before it returns; an observable notifies only when its value really changes.
//
// A break: showBreak (pill hidden, request shown) → FeedbackShown (sent, request kept) → one
// terminal feedback (request cleared, then sent) → later reports dropped. A pill: showHeadsUp
// → postponeFromPill (pill cleared, snooze sent) or hideHeadsUp / showBreak (nothing sent).

#include "platform/interfaces/in_app_presenter.h"

namespace pelu {

class InAppBreakPresenter : public InAppPresenter {
  Q_OBJECT
 public:
  explicit InAppBreakPresenter(QObject* parent = nullptr);

  Job<void> showHeadsUp(BreakKind kind, Micros lead) override;
  Job<void> hideHeadsUp() override;
  Job<void> showBreak(const BreakRequest& request) override;
  Job<void> dismissBreak() override;

  const std::optional<BreakRequest>& shownRequest() const override { return shownRequest_; }
  const std::optional<InAppHeadsUp>& headsUp() const override { return headsUp_; }
  void report(const BreakFeedback& feedback) override;
  void postponeFromPill(Micros duration) override;

  // Closes the feedback stream: later feedback is dropped.
  void close() { closed_ = true; }

 private:
  void setShownRequest(std::optional<BreakRequest> request);
  void setHeadsUp(std::optional<InAppHeadsUp> headsUp);
  void send(const BreakFeedback& feedback);

  std::optional<BreakRequest> shownRequest_;
  std::optional<InAppHeadsUp> headsUp_;
  bool closed_ = false;
};

}  // namespace pelu
