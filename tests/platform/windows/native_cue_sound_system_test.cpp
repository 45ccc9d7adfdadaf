// The cue sound system over the native layer (the fake here; the real calls under wine in
// native_cue_sound_system_test_win32.cpp).

#include <gtest/gtest.h>

#include "testing/fakes/fake_win32_api.h"
#include "platform/windows/native_cue_sound_system.h"

namespace pelu {
namespace {

TEST(NativeCueSoundSystem, PlaysFromMemoryThroughTheNativeCallAndAnswersItsResult) {
  FakeWin32Api api;
  NativeCueSoundSystem system(api);
  const char sound[4] = {'R', 'I', 'F', 'F'};
  system.adopt(sound, sizeof sound, "/nowhere/close.wav");  // nothing to learn
  EXPECT_EQ(system.playSound(sound, 0, kCuePlayFlags), 1u);
  EXPECT_EQ(system.playSound(nullptr, 0, 0), 1u);
  api.fail("PlaySoundW", 1);
  EXPECT_EQ(system.playSound(sound, 0, kCuePlayFlags), 0u);
  system.playAlert();
  EXPECT_EQ(api.log(), (std::vector<std::string>{"PlaySoundW(sound, 0, 0x7)", "PlaySoundW(null, 0, 0x0)",
                                                 "PlaySoundW(sound, 0, 0x7)", "MessageBeep(0x40)"}));
  ASSERT_EQ(api.soundsPlayed.size(), 2u);
  EXPECT_EQ(api.soundsPlayed[0].first, sound);  // the very memory, no copy
}

}  // namespace
}  // namespace pelu
