#pragma once
// The native readings behind rest-scene video: is the platform's video decoder installed, and
// does the program run in a remote session.
//
// Windows: the system's H.264 decoder file "System32\msmpeg2vdec.dll" under %SystemRoot% (or
// C:\Windows when the variable is not set), and GetSystemMetrics(SM_REMOTESESSION).
// Linux stand-in: a GStreamer VP8 or VP9 decoder, as the media stack reports its decoders; a
// remote session when the display is not local: a DISPLAY naming a host (an SSH-forwarded
// display such as "localhost:10.0"), an X server with the VNC extension, or an RDP session
// (XRDP_SESSION set).

#include <optional>
#include <string>
#include <string_view>

#include "platform/interfaces/video_probe.h"

namespace pelu::videoprobe {

inline constexpr int kSmRemoteSession = 0x1000;

// "<root>\System32\msmpeg2vdec.dll", the root defaulting to C:\Windows.
std::u16string windowsDecoderPath(const std::optional<std::u16string>& systemRoot);
// Whether an X display name names a host ("host:0", "localhost:10.0"); ":0", "unix:0" and a
// socket path are local.
bool displayNamesHost(std::string_view display);

// The platform's answers (may throw when the system cannot be asked).
VideoDecoderCheck decoderCheck();
bool remoteSession();

}  // namespace pelu::videoprobe
