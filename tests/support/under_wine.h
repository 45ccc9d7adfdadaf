#pragma once
// Whether a Windows test program runs under wine (the Windows leg sets wine up with a known
// zone, two screens and a null sound device, so its tests may count on them).

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace pelu::testing {

inline bool runningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace pelu::testing
