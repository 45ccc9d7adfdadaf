// PlaySoundW from memory (winmm) and the system alert sound.
#include "platform/windows/cue_sound_system.h"

#include <windows.h>
#include <mmsystem.h>

namespace pelu {

namespace {

class Win32CueSoundSystem final : public CueSoundSystem {
 public:
  Win32CueSoundSystem() {
    winmm_ = LoadLibraryW(L"winmm.dll");
    if (winmm_) play_ = reinterpret_cast<PlaySoundFn>(reinterpret_cast<void*>(GetProcAddress(winmm_, "PlaySoundW")));
  }
  // winmm stays loaded for the life of the process: a sound may still be playing from memory.

  void adopt(const void*, std::size_t, const QString&) override {}

  std::uint32_t playSound(const void* sound, std::intptr_t module, std::uint32_t flags) override {
    if (!play_) return 0;
    return static_cast<std::uint32_t>(
        play_(static_cast<LPCWSTR>(sound), reinterpret_cast<HMODULE>(module), static_cast<DWORD>(flags)));
  }

  void playAlert() override { MessageBeep(MB_ICONASTERISK); }

 private:
  using PlaySoundFn = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);
  HMODULE winmm_ = nullptr;
  PlaySoundFn play_ = nullptr;
};

}  // namespace

std::shared_ptr<CueSoundSystem> createPlatformCueSoundSystem() { return std::make_shared<Win32CueSoundSystem>(); }

}  // namespace pelu
