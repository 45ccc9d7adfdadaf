/*
 * Turns a notice into a pill text and hands it to the break presenter, whose notice actions are
 * relayed as this service's own signal. A notice without a text ends in show as an already
 * completed job, and the presenter is not called.
 */
#include "platform/windows/windows_notification_service.h"

namespace pelu {

std::string preBreakNoticeMessage(int minutes) { return std::to_string(minutes) + "-minute rest break in 1 minute."; }

std::optional<std::string> windowsNoticeMessage(NoticeKind kind, int minutes) {
  switch (kind) {
    case NoticeKind::preBreakToast:
      return preBreakNoticeMessage(minutes);
    case NoticeKind::phonePrompt:
      return std::nullopt;
    case NoticeKind::d3dDeferred:
      return std::string("Break waiting until your fullscreen app closes.");
  }
  // Reached for a value that no case lists; leaving out a default lets the compiler warn when a
  // kind is added.
  return std::nullopt;
}

WindowsNotificationService::WindowsNotificationService(std::shared_ptr<WindowsBreakPresenter> presenter,
                                                       QObject* parent)
    : NotificationService(parent), presenter_(std::move(presenter)) {
  connect(presenter_.get(), &WindowsBreakPresenter::noticeActions, this, &NotificationService::actions);
}

Job<void> WindowsNotificationService::show(NoticeKind kind, BreakKind breakKind, int minutes) {
  const auto text = windowsNoticeMessage(kind, minutes);
  if (!text) return Job<void>::fromValue();
  return presenter_->showNotice(PillSurface{breakKind, Micros{0}, *text, kind});
}

}  // namespace pelu
