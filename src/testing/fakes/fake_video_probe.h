#pragma once
// A scriptable video probe: fixed answers that a test can change at any time, a decoder check or
// remote-session test that throws on demand, and a count of remote-session questions.

#include <stdexcept>
#include <string>

#include "platform/interfaces/video_probe.h"

namespace pelu {

class FakeVideoProbe final : public VideoProbe {
 public:
  bool isSupported = true;
  bool decoder = true;
  std::string decoderLocation = "test decoder";
  bool decoderThrows = false;
  bool remote = false;
  bool remoteThrows = false;
  int remoteQuestions = 0;

  bool supported() override { return isSupported; }
  VideoDecoderCheck decoderCheck() override {
    if (decoderThrows) throw std::runtime_error("decoder probe broke");
    return {decoder, decoderLocation};
  }
  bool remoteSession() override {
    ++remoteQuestions;
    if (remoteThrows) throw std::runtime_error("remote probe broke");
    return remote;
  }
};

}  // namespace pelu
