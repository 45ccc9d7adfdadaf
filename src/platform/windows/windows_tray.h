#pragma once
// The desktop tray: shows the scheduler's status as icon, tooltip and menu, and turns clicks on
// the icon and the menu into tray commands.
//
// Every call to the tray icon runs on the tray's own serial chain, and each of the three parts
// is sent again only when it changed since it was last sent successfully.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/serial_queue.h"
#include "platform/interfaces/tray_service.h"
#include "platform/windows/tray_icon_backend.h"
#include "platform/windows/tray_menu.h"

namespace pelu {

class WindowsTray final : public TrayService {
  Q_OBJECT

 public:
  using Clock = std::function<WallTime()>;

  // `clock` answers the current time (default: the system clock).
  explicit WindowsTray(std::shared_ptr<TrayIconBackend> backend, Clock clock = {});
  ~WindowsTray() override;

  // The first call shows the stored status and starts handling events; later calls do nothing.
  Job<void> init() override;
  // Stores the status; once initialised, shows it (the answered job fails when a call failed).
  Job<void> setStatus(const TrayStatus& status) override;
  // Stops handling events and removes the icon; a failing removal is ignored. The command
  // signal stays usable.
  Job<void> dispose() override;

  bool initialised() const { return initialised_; }
  const TrayStatus& status() const { return status_; }

 private:
  Job<void> apply();
  void onIconEvent(TrayIconEvent event);
  void onMenuItemClicked(int id);
  void addCommand(TrayCommand command);

  std::shared_ptr<TrayIconBackend> backend_;
  Clock clock_;
  TrayStatus status_;
  std::optional<std::string> lastIcon_;
  std::optional<std::string> lastTooltip_;
  std::optional<std::vector<TrayMenuEntry>> lastEntries_;
  bool initialised_ = false;
  SerialQueue chain_{"Tray", FailureReporting::silent};
  std::vector<QMetaObject::Connection> listening_;
};

// The desktop tray over the Qt tray icon, with icons from the program's asset folder.
std::shared_ptr<WindowsTray> createWindowsTray();

}  // namespace pelu
