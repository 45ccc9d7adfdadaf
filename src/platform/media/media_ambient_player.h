#pragma once
// The ambient player over the platform's audio player.
//
// The bed loops without a gap: two voices take turns with an equal-power crossfade that
// begins three seconds before the end of the file, or the voice loops the file by itself when
// no length longer than 3 s can be read. Every change of loudness is a ramp of 50 ms steps.
// A generation counter makes late answers of an older start or stop change nothing. A failing
// audio player leaves the break silent: one log line, then the bed halts.

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>

#include "base/job.h"
#include "platform/interfaces/ambient_player.h"
#include "platform/media/ambient_backend.h"
#include "platform/media/ambient_ramp.h"
#include "base/timer_source.h"

namespace pelu {

class MediaAmbientPlayer final : public QObject, public AmbientPlayer {
  Q_OBJECT

 public:
  enum class State { idle, starting, playing, stopping };
  enum class RampKind { fade, cross, duck };

  static constexpr std::chrono::milliseconds kDefaultFadeOut{1500};
  static constexpr std::chrono::milliseconds kFadeIn{2000};
  static constexpr std::chrono::milliseconds kConfirmAfter{2000};
  static constexpr std::chrono::milliseconds kCrossfade{3000};
  static constexpr std::chrono::milliseconds kDuckRamp{200};

  using LogFunction = std::function<void(const std::string&)>;

  // Defaults: the Qt audio player with the program's asset folder, Qt timers and the debug log.
  MediaAmbientPlayer();
  MediaAmbientPlayer(std::unique_ptr<AmbientBackend> backend, TimerSource& timers, LogFunction log = {});
  ~MediaAmbientPlayer() override;

  Job<void> start(const std::string& asset) override;
  Job<void> stop(std::optional<std::chrono::milliseconds> fadeOut = std::nullopt) override;
  void duck(double target) override;
  Job<void> playOneShot(const std::string& asset) override;

  // --- observation (tests and diagnostics) ---
  State state() const { return state_; }
  int generation() const { return generation_; }
  int current() const { return current_; }
  bool crossfading() const { return crossfading_; }
  bool nativeLooping() const { return nativeLooping_; }
  std::optional<std::chrono::microseconds> duration() const { return duration_; }
  double fadeGain() const { return fade_; }
  double duckGain() const { return duck_; }
  double voiceGain(int i) const { return voiceGains_[static_cast<std::size_t>(i)]; }
  bool rampTimerRunning() const { return rampTimer_ != nullptr; }
  bool hasRamp(RampKind kind) const;

 private:
  struct Ramp {
    std::vector<double> values;
    std::function<void(double)> apply;
    std::function<void()> onDone;
    std::size_t next = 0;
  };

  Job<void> configureOnce();
  void ensureVoices();
  AmbientVoice& voice(int i) { return *voices_[static_cast<std::size_t>(i)]; }

  void startAfterRelease(int g, Job<void> done);
  void startAfterConfigure(int g, Job<void> done);
  void startPlaying(int g);
  Job<void> readDuration(int g);
  // Prepares voice `idx` for the asset, silent and not looping, and marks it active.
  Job<void> prepareVoice(std::size_t idx, int g);
  Job<void> loadIdle(int i, int g);
  void confirm(int g);
  void onPosition(int i, std::chrono::microseconds position);
  void onComplete(int i);
  void onVoiceError(const QString& error);
  void crossfade();

  void startRamp(RampKind kind, std::vector<double> values, std::function<void(double)> apply,
                 std::function<void()> onDone = {});
  void tick();
  void cancelRamps();
  void applyVolumes();
  double volumeOf(int i) const;

  Job<void> halt();
  Job<void> releaseVoices(std::optional<Job<void>> previous, std::array<bool, 2> started,
                          std::optional<Job<void>> completer);
  Job<void> fail(const std::string& error);
  void logOnce(const std::string& message);

  std::unique_ptr<AmbientBackend> backend_;
  TimerSource& timers_;
  LogFunction log_;
  bool logged_ = false;
  std::optional<Job<void>> configureJob_;
  std::array<std::unique_ptr<AmbientVoice>, 2> voices_;
  std::unique_ptr<AmbientVoice> oneShot_;
  State state_ = State::idle;
  int generation_ = 0;
  std::string asset_;
  int current_ = 0;
  std::optional<std::chrono::microseconds> duration_;
  bool crossfading_ = false;
  bool nativeLooping_ = false;
  std::array<bool, 2> started_{false, false};
  std::array<bool, 2> active_{false, false};
  std::array<std::optional<double>, 2> lastVolume_{};
  double master_ = 1.0;
  double duck_ = 1.0;
  double fade_ = 0.0;
  std::array<double, 2> voiceGains_{1.0, 0.0};
  std::vector<std::pair<RampKind, Ramp>> ramps_;  // insertion order
  std::unique_ptr<TimerHandle> rampTimer_;
  std::unique_ptr<TimerHandle> confirmTimer_;
  std::optional<Job<void>> stopCompleter_;
  std::optional<Job<void>> releaseJob_;
  // Cleared on destruction, so answers arriving later find nothing to change.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pelu
