// The Linux stand-in's video readings on this machine: the setup installs GStreamer's VP8
// decoder, and the tests run on a local Xvfb display.
#include "platform/windows/ffi/video_probe.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pelu {
namespace {

TEST(VideoProbeStandIn, FindsTheInstalledDecoder) {
  const VideoDecoderCheck check = videoprobe::decoderCheck();
  EXPECT_TRUE(check.present) << check.location;
}

TEST(VideoProbeStandIn, LocalDisplayIsNotRemote) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || videoprobe::displayNamesHost(display) || std::getenv("XRDP_SESSION") != nullptr)
    GTEST_SKIP() << "not on a local display";
  EXPECT_FALSE(videoprobe::remoteSession());
}

}  // namespace
}  // namespace pelu
