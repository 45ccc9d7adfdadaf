/*
 * Keeps the current break request and pill as two optional values and turns reports into feedback
 * signals. The setters ignore a value equal to the stored one, and all feedback leaves through
 * send, which emits nothing once close() has run. State changes come before the feedback they
 * cause, so a slot already sees the new state.
 */
#include "platform/inapp/in_app_break_presenter.h"

#include <variant>

namespace pelu {

InAppBreakPresenter::InAppBreakPresenter(QObject* parent) : InAppPresenter(parent) {}

Job<void> InAppBreakPresenter::showHeadsUp(BreakKind kind, Micros lead) {
  setHeadsUp(InAppHeadsUp{kind, lead});
  return Job<void>::fromValue();
}

Job<void> InAppBreakPresenter::hideHeadsUp() {
  setHeadsUp(std::nullopt);
  return Job<void>::fromValue();
}

Job<void> InAppBreakPresenter::showBreak(const BreakRequest& request) {
  setHeadsUp(std::nullopt);
  setShownRequest(request);
  return Job<void>::fromValue();
}

Job<void> InAppBreakPresenter::dismissBreak() {
  setShownRequest(std::nullopt);
  return Job<void>::fromValue();
}

void InAppBreakPresenter::report(const BreakFeedback& fb) {
  if (!shownRequest_) return;
  // Clearing before sending means a directly connected slot that calls showBreak keeps its new
  // request.
  if (!std::holds_alternative<FeedbackShown>(fb)) setShownRequest(std::nullopt);
  send(fb);
}

void InAppBreakPresenter::postponeFromPill(Micros duration) {
  if (!headsUp_) return;
  // The kind is copied first because setHeadsUp empties the optional it is read from.
  const BreakKind kind = headsUp_->kind;
  setHeadsUp(std::nullopt);
  send(FeedbackSnoozed{kind, duration});
}

void InAppBreakPresenter::setShownRequest(std::optional<BreakRequest> request) {
  if (request == shownRequest_) return;
  shownRequest_ = std::move(request);
  emit shownRequestChanged();
}

void InAppBreakPresenter::setHeadsUp(std::optional<InAppHeadsUp> headsUp) {
  if (headsUp == headsUp_) return;
  headsUp_ = headsUp;
  emit headsUpChanged();
}

void InAppBreakPresenter::send(const BreakFeedback& fb) {
  if (!closed_) emit feedback(fb);
}

}  // namespace pelu
