#include "platform/windows/system_alert_cue_sound_player.h"

#include <QApplication>

namespace pelu {

SystemAlertCueSoundPlayer::SystemAlertCueSoundPlayer(std::function<void()> alert) : alert_(std::move(alert)) {
  if (!alert_) alert_ = [] { QApplication::beep(); };
}

void SystemAlertCueSoundPlayer::play(CueSound cue) {
  if (cue != CueSound::open && cue != CueSound::done) return;
  try {
    alert_();
  } catch (...) {
    // The alert is a courtesy; its failure changes nothing.
  }
}

}  // namespace pelu
