#pragma once
// Shows notices (on Windows as pills) and reports the user's actions on them.

#include <QObject>

#include "base/job.h"
#include "core/scheduler/enums.h"
#include "platform/interfaces/notice_action.h"

namespace pelu {

class NotificationService : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~NotificationService() override = default;

  // Prepares the service; called once per scheduler start, before any notice.
  virtual Job<void> init() = 0;
  // Asks the user for permission to show notices (Windows answers true without asking).
  virtual Job<bool> requestPermission() = 0;
  // Shows a notice about a break of `breakKind` lasting `minutes` whole minutes.
  virtual Job<void> show(NoticeKind kind, BreakKind breakKind, int minutes) = 0;

 signals:
  void actions(const pelu::NoticeAction& action);
};

}  // namespace pelu
