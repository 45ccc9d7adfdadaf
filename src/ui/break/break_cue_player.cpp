/*
 * Turns break cues into either vibration or sound. With haptics on, step-end cues wait in one
 * pending slot for a queued flush, while cue sounds pulse at once; with haptics off, step-end cues
 * are dropped and only cue sounds can be heard. The silenced flag is read again when a flush runs,
 * since it may have been set after the cue was accepted.
 */
#include "ui/break/break_cue_player.h"

#include <QTimer>

#include <algorithm>

namespace pelu {

BreakCuePlayer::BreakCuePlayer(bool haptics, bool soundCues, QObject* parent)
    : BreakCuePlayer(haptics, soundCues, CueSoundPlayer::instance(), HapticFeedback::instance(), parent) {}

// Null collaborators are replaced by silent ones, so later calls need no null check.
BreakCuePlayer::BreakCuePlayer(bool haptics, bool soundCues, std::shared_ptr<CueSoundPlayer> player,
                               std::shared_ptr<HapticFeedback> pulses, QObject* parent)
    : QObject(parent),
      haptics_(haptics),
      soundCues_(soundCues),
      player_(player ? std::move(player) : std::make_shared<SilentCueSoundPlayer>()),
      pulses_(pulses ? std::move(pulses) : std::make_shared<NoHapticFeedback>()) {}

BreakCuePlayer::~BreakCuePlayer() { silence(); }

template <typename F>
void BreakCuePlayer::guarded(F f) noexcept {
  try {
    f();
  } catch (...) {
    // A cue that cannot be given is left out; the break goes on.
  }
}

void BreakCuePlayer::play(StepCue cue) {
  if (silenced_ || cue == StepCue::none || !haptics_) return;
  pending_ = cue;
  // Each accepted cue queues its own flush, but the first to run empties the slot and the others
  // find nothing.
  QMetaObject::invokeMethod(
      this, [this] { flush(); }, Qt::QueuedConnection);
}

void BreakCuePlayer::flush() {
  const std::optional<StepCue> cue = pending_;
  pending_.reset();
  if (!cue || silenced_) return;
  pulse(*cue);
}

void BreakCuePlayer::pulse(StepCue cue) {
  switch (cue) {
    case StepCue::squeezeStart:
    case StepCue::focusSwitch:
      guarded([&] { pulses_->selectionClick(); });
      break;
    case StepCue::farEnd:
      guarded([&] { pulses_->lightImpact(); });
      break;
    case StepCue::eyesClosedEnd:
    case StepCue::breakEnd:
      doubleMedium();
      break;
    case StepCue::none:
      break;
  }
}

void BreakCuePlayer::doubleMedium() {
  guarded([&] { pulses_->mediumImpact(); });
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  connect(timer, &QTimer::timeout, this, [this, timer] {
    // The timer leaves the list before its deletion, so silence() cannot reach a deleted timer.
    std::erase(timers_, timer);
    timer->deleteLater();
    if (!silenced_) guarded([&] { pulses_->mediumImpact(); });
  });
  timers_.push_back(timer);
  timer->start(kSecondPulseMs);
}

void BreakCuePlayer::playSound(CueSound sound) {
  if (silenced_) return;
  if (haptics_) {
    if (sound != CueSound::close && sound != CueSound::open && sound != CueSound::squeeze) return;
    // Cleared only after the filter above: a sound that has no pulse leaves the pending step-end
    // cue in place.
    pending_.reset();
    if (sound == CueSound::close)
      guarded([&] { pulses_->selectionClick(); });
    else if (sound == CueSound::open)
      doubleMedium();
    else
      guarded([&] { pulses_->lightImpact(); });
    return;
  }
  if (!soundCues_ || isSilent(player_.get())) return;
  guarded([&] { player_->play(sound); });
}

void BreakCuePlayer::silence() {
  silenced_ = true;
  pending_.reset();
  for (QTimer* t : timers_) {
    t->stop();
    t->deleteLater();
  }
  timers_.clear();
}

void BreakCuePlayer::stopAll() {
  silence();
  if (!haptics_ && soundCues_) guarded([&] { player_->stop(); });
}

}  // namespace pelu
