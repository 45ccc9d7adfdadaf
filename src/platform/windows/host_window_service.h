#pragma once
// The host's window service: the part of the process that owns the one UI window and gives
// its native handle, prevents closing, reports show and close requests and destroys it.

#include <cstdint>
#include <functional>

#include "base/job.h"

namespace pelu {

enum class HostWindowEvent {
  shown,
  close,
  focus,
  blur,
  maximize,
  unmaximize,
  minimize,
  restore,
  resize,
  resized,
  move,
  moved,
  enterFullScreen,
  leaveFullScreen,
  docked,
  undocked,
};

class HostWindowService {
 public:
  virtual ~HostWindowService() = default;
  virtual Job<void> ensureInitialized() = 0;
  // Completes when the window may be shown; a full-screen, maximised or minimised window is
  // brought back to normal on the way.
  virtual Job<void> waitUntilReadyToShow() = 0;
  // While on, the user's close request becomes a `close` event instead of closing the window.
  virtual Job<void> setPreventClose(bool on) = 0;
  virtual void setListener(std::function<void(HostWindowEvent)> listener) = 0;
  // The native handle of the window (0 when there is none).
  virtual Job<std::intptr_t> nativeHandle() = 0;
  virtual Job<void> destroy() = 0;
  // Calls `callback` once, after the UI's first frame is on screen.
  virtual void onFirstFrame(std::function<void()> callback) = 0;
  // True while no frame is being built.
  virtual bool frameIdle() = 0;
};

}  // namespace pelu
