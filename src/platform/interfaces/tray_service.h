#pragma once
// The notification-area icon with its menu.

#include <QObject>

#include "base/job.h"
#include "platform/interfaces/tray_status.h"

namespace pelu {

class TrayService : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~TrayService() override = default;

  // Creates the icon; a second call does nothing.
  virtual Job<void> init() = 0;
  // Shows this status in the icon, tooltip and menu.
  virtual Job<void> setStatus(const TrayStatus& status) = 0;
  // Removes the icon.
  virtual Job<void> dispose() = 0;

 signals:
  void commands(pelu::TrayCommand command);
};

}  // namespace pelu
