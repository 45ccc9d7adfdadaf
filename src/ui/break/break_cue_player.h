#pragma once
// The one object per break that turns step ends (StepCue) and scheduled cue sounds (CueSound)
// into output. On a phone with haptics on it gives vibration pulses and no sound; otherwise,
// with sound cues on, it plays the cue sounds through the cue-sound player that was installed
// when it was made; with both off it does nothing.
//
// Step-end cues of one burst collapse: each `play` replaces the pending cue and queues one
// flush for the next turn of the event loop, so however many steps end at once, at most one
// pulse follows, for the last of them. A haptic cue sound in the same burst discards the pending
// step-end pulse. A double medium pulse gives its second impact 150 ms later on a timer the
// player owns. Once silenced the player stays silent. No exception of a pulse or of the sound
// player leaves a call.

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

#include "core/exercises/exercise.h"
#include "platform/interfaces/cue_sound.h"
#include "platform/interfaces/cue_sound_player.h"
#include "platform/interfaces/haptic_feedback.h"

class QTimer;

namespace pelu {

class BreakCuePlayer final : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSecondPulseMs = 150;

  // Takes CueSoundPlayer::instance() and HapticFeedback::instance() as they are now.
  BreakCuePlayer(bool haptics, bool soundCues, QObject* parent = nullptr);
  BreakCuePlayer(bool haptics, bool soundCues, std::shared_ptr<CueSoundPlayer> player,
                 std::shared_ptr<HapticFeedback> pulses, QObject* parent = nullptr);
  ~BreakCuePlayer() override;

  bool haptics() const { return haptics_; }
  bool soundCues() const { return soundCues_; }
  bool silenced() const { return silenced_; }
  // Second-pulse timers still running (for tests).
  int runningTimers() const { return static_cast<int>(timers_.size()); }
  const std::shared_ptr<CueSoundPlayer>& soundPlayer() const { return player_; }

  // The end-of-step cue; the pulse follows on the next turn of the event loop.
  void play(StepCue cue);
  // A scheduled cue sound; acts at once.
  void playSound(CueSound sound);
  // Stops all cue output for good.
  void silence();
  // silence(), and also stops a cue sound still sounding.
  void stopAll();

 private:
  void flush();
  void pulse(StepCue cue);
  void doubleMedium();
  template <typename F>
  void guarded(F f) noexcept;

  bool haptics_;
  bool soundCues_;
  std::shared_ptr<CueSoundPlayer> player_;
  std::shared_ptr<HapticFeedback> pulses_;
  std::optional<StepCue> pending_;
  std::vector<QTimer*> timers_;
  bool silenced_ = false;
};

}  // namespace pelu
