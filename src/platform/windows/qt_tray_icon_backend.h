#pragma once
// The tray icon over QSystemTrayIcon with a QMenu; each action carries its item's key and id.
// The menu is popped up on request (not attached to the icon), so a right click shows it once.

#include <memory>

#include <QPointer>
#include <QString>

#include "platform/windows/tray_icon_backend.h"

class QMenu;
class QSystemTrayIcon;

namespace pelu {

class QtTrayIconBackend final : public TrayIconBackend {
  Q_OBJECT

 public:
  // `assetRoot` is the folder that holds "assets/" (default: the executable's folder).
  explicit QtTrayIconBackend(QString assetRoot = {});
  ~QtTrayIconBackend() override;

  Job<void> setIcon(const std::string& assetPath) override;
  Job<void> setToolTip(const std::string& text) override;
  Job<void> setContextMenu(const std::vector<TrayMenuItem>& items) override;
  Job<void> popUpContextMenu(bool bringAppToFront) override;
  Job<void> destroy() override;

  // The menu as built (for tests).
  QMenu* menu() const { return menu_.get(); }

 private:
  QSystemTrayIcon* ensureIcon();

  QString assetRoot_;
  QPointer<QSystemTrayIcon> icon_;
  std::unique_ptr<QMenu> menu_;
};

}  // namespace pelu
