/*
 * Checks two string rules: where the Windows decoder file lies, and whether an X11 display name
 * points to a host.
 */
#include "platform/windows/ffi/video_probe.h"

#include <gtest/gtest.h>

namespace pelu {
namespace {

TEST(VideoProbe, WindowsDecoderPath) {
  using videoprobe::windowsDecoderPath;
  // A missing and an empty directory both mean C:\Windows.
  EXPECT_EQ(windowsDecoderPath(std::nullopt), u"C:\\Windows\\System32\\msmpeg2vdec.dll");
  EXPECT_EQ(windowsDecoderPath(u""), u"C:\\Windows\\System32\\msmpeg2vdec.dll");
  EXPECT_EQ(windowsDecoderPath(u"D:\\WINNT"), u"D:\\WINNT\\System32\\msmpeg2vdec.dll");
  EXPECT_EQ(windowsDecoderPath(u"D:\\WINNT\\"), u"D:\\WINNT\\System32\\msmpeg2vdec.dll");
}

TEST(VideoProbe, DisplayNamesHost) {
  // A host before the colon counts, even localhost; an empty host, unix or a socket path doesn't.
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {":0", false},
      {":99.0", false},
      {"unix:0", false},
      {"/tmp/.X11-unix/X0", false},
      {"localhost:10.0", true},
      {"remote.example:0", true},
      {"10.0.0.2:1", true},
  };
  for (const auto& [display, remote] : cases) EXPECT_EQ(videoprobe::displayNamesHost(display), remote) << display;
}

}  // namespace
}  // namespace pelu
