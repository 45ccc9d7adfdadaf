#pragma once
// The platform's reader of the desktop's reduced-motion and text-scale settings: the settings
// portal on Linux (portal_ui_settings.h), the defaults on Windows.

#include <memory>

#include "platform/interfaces/desktop_ui_settings.h"

namespace pelu {

std::unique_ptr<DesktopUiSettings> makeDesktopUiSettings();

}  // namespace pelu
