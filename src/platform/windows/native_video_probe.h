#pragma once
// The desktop program's video probe: the native layer's decoder check and remote-session test.
// The desktop program counts as the Windows program on every host, so video may be tried.

#include "platform/interfaces/video_probe.h"

namespace pelu {

class NativeVideoProbe final : public VideoProbe {
 public:
  bool supported() override { return true; }
  VideoDecoderCheck decoderCheck() override;
  bool remoteSession() override;
};

}  // namespace pelu
