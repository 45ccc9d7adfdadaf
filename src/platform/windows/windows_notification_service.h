#pragma once
// Notices on the desktop: each notice becomes a notice pill in the program's own pill window,
// through the break presenter (shown for 6 s in the bottom-right corner). No system toasts.

#include <memory>
#include <optional>
#include <string>

#include "platform/interfaces/notification_service.h"
#include "platform/windows/windows_break_presenter.h"

namespace pelu {

// "5-minute rest break in 1 minute."
std::string preBreakNoticeMessage(int minutes);
// The pill text of a notice; none for a notice the desktop does not show (phonePrompt).
std::optional<std::string> windowsNoticeMessage(NoticeKind kind, int minutes);

class WindowsNotificationService final : public NotificationService {
  Q_OBJECT
 public:
  // The presenter's notice actions are passed on as `actions`.
  explicit WindowsNotificationService(std::shared_ptr<WindowsBreakPresenter> presenter, QObject* parent = nullptr);

  // Nothing to prepare on the desktop.
  Job<void> init() override { return Job<void>::fromValue(); }
  // Notices need no permission on the desktop.
  Job<bool> requestPermission() override { return Job<bool>::fromValue(true); }
  Job<void> show(NoticeKind kind, BreakKind breakKind, int minutes) override;

 private:
  std::shared_ptr<WindowsBreakPresenter> presenter_;
};

}  // namespace pelu
