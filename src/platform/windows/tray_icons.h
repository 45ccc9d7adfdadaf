#pragma once
// The tray icon files: the paused one while reminders are paused, the other in every other phase.

#include <string_view>

namespace pelu {

inline constexpr std::string_view kTrayIconAsset = "assets/tray/tray.ico";
inline constexpr std::string_view kTrayPausedIconAsset = "assets/tray/tray_paused.ico";

}  // namespace pelu
