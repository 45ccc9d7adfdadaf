// The rest-scene video readings against the real system (run under wine in CI, in a fresh
// prefix): the decoder file under %SystemRoot% and the remote-session metric.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/windows/ffi/utf16_text.h"
#include "platform/windows/native_video_probe.h"

namespace pelu {
namespace {

std::optional<std::wstring> environment(const wchar_t* name) {
  const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::vector<wchar_t> buffer(needed);
  const DWORD written = GetEnvironmentVariableW(name, buffer.data(), needed);
  return std::wstring(buffer.data(), written);
}

// Sets %SystemRoot% (or removes it) for one test and puts it back afterwards.
class SystemRootGuard {
 public:
  explicit SystemRootGuard(const wchar_t* value) : saved_(environment(L"SystemRoot")) {
    SetEnvironmentVariableW(L"SystemRoot", value);
  }
  ~SystemRootGuard() { SetEnvironmentVariableW(L"SystemRoot", saved_ ? saved_->c_str() : nullptr); }
  SystemRootGuard(const SystemRootGuard&) = delete;
  SystemRootGuard& operator=(const SystemRootGuard&) = delete;

 private:
  std::optional<std::wstring> saved_;
};

std::string utf8(const std::wstring& s) { return utf8Of(std::u16string(s.begin(), s.end())); }

TEST(NativeVideoProbe, LooksForTheDecoderFileUnderTheSystemRoot) {
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring root = std::wstring(temp) + L"pelu-video-probe-" + std::to_wstring(GetCurrentProcessId());
  const std::wstring system32 = root + L"\\System32";
  const std::wstring decoder = system32 + L"\\msmpeg2vdec.dll";
  ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(system32.c_str(), nullptr));
  NativeVideoProbe probe;
  EXPECT_TRUE(probe.supported());
  {
    // A trailing separator on the root is not doubled.
    SystemRootGuard guard((root + L"\\").c_str());
    VideoDecoderCheck check = probe.decoderCheck();
    EXPECT_FALSE(check.present);
    EXPECT_EQ(check.location, utf8(decoder));

    HANDLE file = CreateFileW(decoder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    check = probe.decoderCheck();
    EXPECT_TRUE(check.present);
    EXPECT_EQ(check.location, utf8(decoder));

    // A folder of the decoder's name is no decoder.
    ASSERT_TRUE(DeleteFileW(decoder.c_str()));
    ASSERT_TRUE(CreateDirectoryW(decoder.c_str(), nullptr));
    EXPECT_FALSE(probe.decoderCheck().present);
    RemoveDirectoryW(decoder.c_str());
  }
  RemoveDirectoryW(system32.c_str());
  RemoveDirectoryW(root.c_str());
  {
    SystemRootGuard unset(nullptr);
    EXPECT_EQ(probe.decoderCheck().location, "C:\\Windows\\System32\\msmpeg2vdec.dll");
  }
}

TEST(NativeVideoProbe, ALocalSessionIsNotRemote) { EXPECT_FALSE(NativeVideoProbe().remoteSession()); }

}  // namespace
}  // namespace pelu
