/*
 * One borrowed pointer, read on each call, decides which implementation callers get.
 */
#include "platform/windows/ffi/win32_api.h"

namespace pelu {

namespace {
Win32Api* installed = nullptr;
}

Win32Api& win32Api() { return installed != nullptr ? *installed : platformWin32Api(); }

void setWin32Api(Win32Api* api) { installed = api; }

}  // namespace pelu
