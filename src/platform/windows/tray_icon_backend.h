#pragma once
// The platform's notification-area icon: an icon from an asset path, a tooltip, a context
// menu of separators and keyed items, button events on the icon and clicks on menu items.
// Menu items are identified by the id the caller gives them.

#include <string>
#include <vector>

#include <QObject>

#include "base/job.h"

namespace pelu {

struct TrayMenuItem {
  int id = 0;
  bool separator = false;
  std::string key;    // empty for a separator
  std::string label;  // empty for a separator
  bool disabled = false;
  friend bool operator==(const TrayMenuItem&, const TrayMenuItem&) = default;
};

enum class TrayIconEvent { leftDown, leftUp, rightDown, rightUp };

class TrayIconBackend : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~TrayIconBackend() override = default;

  // Shows the icon (asset path such as "assets/tray/tray.ico"), making it visible.
  virtual Job<void> setIcon(const std::string& assetPath) = 0;
  virtual Job<void> setToolTip(const std::string& text) = 0;
  virtual Job<void> setContextMenu(const std::vector<TrayMenuItem>& items) = 0;
  // Pops the context menu up at the pointer.
  virtual Job<void> popUpContextMenu(bool bringAppToFront) = 0;
  // Removes the icon.
  virtual Job<void> destroy() = 0;

 signals:
  void iconEvent(pelu::TrayIconEvent event);
  void menuItemClicked(int id);
};

}  // namespace pelu
