#pragma once
// What the platform says about playing rest-scene videos: whether it is a platform on which
// video may be tried at all, whether its video decoder is installed, and whether the program
// runs in a remote session (where video is not worth its bandwidth).
//
// The desktop program's probe asks the native layer: on Windows the system's H.264 decoder file
// under the system root and the remote-session metric; on Linux a GStreamer VP8 or VP9 decoder
// and a display that is not local (an SSH-forwarded, VNC or RDP
// display). Tests script a fake.

#include <string>

namespace pelu {

struct VideoDecoderCheck {
  bool present = false;
  // Where the decoder was looked for, as the log line names it (a file path, or the decoders).
  std::string location;
};

class VideoProbe {
 public:
  virtual ~VideoProbe() = default;
  // Video may be tried on this platform.
  virtual bool supported() = 0;
  // Looks for the decoder; may throw when the check itself fails.
  virtual VideoDecoderCheck decoderCheck() = 0;
  // The program runs in a remote session now; asked before every attempt, may throw.
  virtual bool remoteSession() = 0;
};

}  // namespace pelu
