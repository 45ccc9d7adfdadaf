// The Win32 forms of the video readings.
#include "platform/windows/ffi/video_probe.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

#include "platform/windows/ffi/utf16_text.h"

namespace pelu::videoprobe {

namespace {

std::optional<std::u16string> environmentVariable(const wchar_t* name) {
  // With no buffer the call returns the size including the terminator; the second call returns the
  // length without it. "C:\Windows" gives 11, then 10.
  const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::vector<wchar_t> buffer(needed);
  const DWORD written = GetEnvironmentVariableW(name, buffer.data(), needed);
  // A count of needed or more means the variable grew between the calls. An empty variable counts
  // as missing.
  if (written == 0 || written >= needed) return std::nullopt;
  return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), written);
}

}  // namespace

VideoDecoderCheck decoderCheck() {
  const std::u16string path = windowsDecoderPath(environmentVariable(L"SystemRoot"));
  const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str()));
  // A directory at that path does not count as the decoder.
  const bool present = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  return {present, utf8Of(path)};
}

bool remoteSession() { return GetSystemMetrics(kSmRemoteSession) != 0; }

}  // namespace pelu::videoprobe
