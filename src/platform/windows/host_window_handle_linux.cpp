#include "platform/windows/ffi/standin/qt_win32_api.h"
#include "platform/windows/qt_host_window_service.h"

namespace pelu {

std::intptr_t hostWindowHandle(QWidget* widget, QWindow* window) {
  auto* standIn = dynamic_cast<QtWin32Api*>(&win32Api());
  // Another installed implementation fails the cast.
  if (standIn == nullptr) standIn = static_cast<QtWin32Api*>(&platformWin32Api());
  if (widget != nullptr) return standIn->adopt(widget);
  return window == nullptr ? 0 : standIn->adopt(window);
}

}  // namespace pelu
