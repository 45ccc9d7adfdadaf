// The Linux stand-in of the video readings: the media stack's decoders and the display's origin.
#include "platform/windows/ffi/video_probe.h"

#include <QList>
#include <QMediaFormat>

#include <X11/Xlib.h>

#include <cstdlib>

namespace pelu::videoprobe {

namespace {

// Whether the X server carries the VNC extension (Xvnc and its kin); asked once per process,
// as the server does not change under a running program.
bool serverIsVnc() {
  static const bool vnc = [] {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return false;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return false;
    int opcode = 0, event = 0, error = 0;
    const bool found = XQueryExtension(d, "VNC-EXTENSION", &opcode, &event, &error) != 0;
    XCloseDisplay(d);
    return found;
  }();
  return vnc;
}

}  // namespace

VideoDecoderCheck decoderCheck() {
  QMediaFormat format;
  const QList<QMediaFormat::VideoCodec> codecs = format.supportedVideoCodecs(QMediaFormat::Decode);
  const bool vp = codecs.contains(QMediaFormat::VideoCodec::VP8) || codecs.contains(QMediaFormat::VideoCodec::VP9);
  return {vp, "GStreamer VP8/VP9 decoder"};
}

bool remoteSession() {
  if (const char* rdp = std::getenv("XRDP_SESSION"); rdp != nullptr && *rdp != '\0') return true;
  if (const char* display = std::getenv("DISPLAY"); display != nullptr && displayNamesHost(display)) return true;
  return serverIsVnc();
}

}  // namespace pelu::videoprobe
