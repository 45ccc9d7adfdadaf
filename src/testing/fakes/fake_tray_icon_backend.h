#pragma once
// A tray icon for tests: records every call, can fail any of them, and sends events on request.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/windows/tray_icon_backend.h"

namespace pelu {

class FakeTrayIconBackend final : public TrayIconBackend {
  Q_OBJECT

 public:
  using TrayIconBackend::TrayIconBackend;

  Job<void> setIcon(const std::string& assetPath) override;
  Job<void> setToolTip(const std::string& text) override;
  Job<void> setContextMenu(const std::vector<TrayMenuItem>& items) override;
  Job<void> popUpContextMenu(bool bringAppToFront) override;
  Job<void> destroy() override;

  // Calls in order: "setIcon(assets/tray/tray.ico)", "setToolTip(...)", "setContextMenu(11)",
  // "popUpContextMenu(true)", "destroy".
  std::vector<std::string> calls;
  // Operations ("setIcon", "setToolTip", "setContextMenu", "popUpContextMenu", "destroy")
  // that fail until removed; `throwing` ones throw instead of answering a failed job.
  std::set<std::string> failing;
  std::set<std::string> throwing;

  std::optional<std::string> icon;
  std::optional<std::string> toolTip;
  std::vector<TrayMenuItem> menu;
  bool visible = false;

  void press(TrayIconEvent event) { emit iconEvent(event); }
  void click(int id) { emit menuItemClicked(id); }

 private:
  Job<void> answer(const std::string& op, const std::string& call);
};

}  // namespace pelu
