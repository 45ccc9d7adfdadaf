/*
 * Answers the widget's native id, else the window's, and 0 when both are null.
 */
#include "platform/windows/qt_host_window_service.h"

namespace pelu {

std::intptr_t hostWindowHandle(QWidget* widget, QWindow* window) {
  if (widget != nullptr) return static_cast<std::intptr_t>(widget->winId());
  return window == nullptr ? 0 : static_cast<std::intptr_t>(window->winId());
}

}  // namespace pelu
