// PlaySoundW from memory for real (run under wine in CI, where the leg gives wine a null sound
// device, so a sound that is played is accepted and a broken one refused).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/media/tone_wav_bytes.h"
#include "platform/windows/ffi/native/native_win32_api.h"
#include "platform/windows/native_cue_sound_system.h"

namespace pelu {
namespace {

TEST(NativeCueSound, PlaysAGeneratedWavFromMemory) {
  ASSERT_GE(waveOutGetNumDevs(), 1u) << "no sound device (the Windows leg gives wine a null one)";
  NativeWin32Api api;
  NativeCueSoundSystem system(api);
  const std::string tone = toneWavBytes(0.15);
  const std::string broken = std::string("RIFF") + std::string(60, '\x01');
  // Waiting for the end: the answer says whether the sound was played.
  EXPECT_EQ(system.playSound(tone.data(), 0, kSndMemory | kSndNoDefault), 1u);
  EXPECT_EQ(system.playSound(broken.data(), 0, kSndMemory | kSndNoDefault), 0u);
  // The cue player's way: in the background, then stopped.
  EXPECT_EQ(system.playSound(tone.data(), 0, kCuePlayFlags), 1u);
  EXPECT_EQ(system.playSound(nullptr, 0, 0), 1u);
  EXPECT_TRUE(api.messageBeep(win32::kMbIconAsterisk));
  system.playAlert();
}

}  // namespace
}  // namespace pelu
