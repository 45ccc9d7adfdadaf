/*
 * Loops one sound file by crossfading between two voices, and plays short sounds on a third. A
 * start waits for any pending release, configures the backend, loads voice 0 and fades it in while
 * voice 1 loads silently; position reports then trigger each crossfade. Ramps on one shared timer
 * move the gains whose product is a voice's volume. A new start, a stop of a running bed and a
 * failure raise generation_, so callbacks carrying an older number drop out, and alive_ tells
 * callbacks whether the player still exists. Ending a run goes through halt(), which resets the
 * state at once and releases the voices in a job.
 */
#include "platform/media/media_ambient_player.h"

#include <algorithm>
#include <cmath>

#include "base/error_reporter.h"
#include "platform/media/qt_ambient_backend.h"

namespace pelu {

namespace {

using std::chrono::microseconds;

// Thrown inside a chain of voice calls when the start or crossfade it belongs to has been
// replaced (or the player is gone): the chain ends without a failure of its own.
struct Superseded {};

// An exception_ptr does not expose its type, so the error is rethrown and caught again; a null
// pointer counts as not superseded.
bool isSuperseded(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const Superseded&) {
    return true;
  } catch (...) {
    return false;
  }
}

// A chain step that runs only while the player lives.
template <typename F>
auto live(const std::shared_ptr<bool>& token, F f) {
  // The step holds its own reference to the flag, so it can be read after the player is gone. The
  // test comes before f, which may use the player or a raw voice pointer.
  return [token, f = std::move(f)]() mutable -> Job<void> {
    if (!*token) return Job<void>::fromError(std::make_exception_ptr(Superseded{}));
    return invokeJob(f);
  };
}

double clamp01(double v) {
  // std::clamp would pass NaN through, since comparisons with it are false.
  if (std::isnan(v)) return 0.0;
  return std::clamp(v, 0.0, 1.0);
}

// Playing time left in the file when the crossfade is due to begin.
constexpr microseconds kCrossfadeLead = std::chrono::seconds(3);
// Only longer files are crossfaded. At 3 s or less the trigger point in onPosition() would be zero
// or negative, and the first report would already set it off.
constexpr microseconds kMinLoopLength = std::chrono::seconds(3);

}  // namespace

MediaAmbientPlayer::MediaAmbientPlayer() : MediaAmbientPlayer(std::make_unique<QtAmbientBackend>(), qtTimerSource()) {}

MediaAmbientPlayer::MediaAmbientPlayer(std::unique_ptr<AmbientBackend> backend, TimerSource& timers, LogFunction log)
    : backend_(std::move(backend)), timers_(timers), log_(std::move(log)) {
  // An empty function is replaced here, so logOnce() can call log_ without a test.
  if (!log_) log_ = [](const std::string& line) { ErrorReporter::logLine(line); };
}

// The flag is cleared first: job callbacks that arrive later hold copies of it and leave the
// player's members alone.
MediaAmbientPlayer::~MediaAmbientPlayer() {
  *alive_ = false;
  rampTimer_.reset();
  confirmTimer_.reset();
}

bool MediaAmbientPlayer::hasRamp(RampKind kind) const {
  return std::any_of(ramps_.begin(), ramps_.end(), [kind](const auto& e) { return e.first == kind; });
}

Job<void> MediaAmbientPlayer::configureOnce() {
  // The job is kept, so the backend is configured once and later callers share the outcome. A
  // failure is logged and recovered from; playback goes ahead without the settings.
  if (!configureJob_) {
    auto token = alive_;
    configureJob_ = invokeJob([this] { return backend_->configure(); }).recover([this, token](std::exception_ptr e) {
      if (*token) logOnce("audio context not set: " + ErrorReporter::describe(e));
    });
  }
  return *configureJob_;
}

void MediaAmbientPlayer::ensureVoices() {
  // Only empty slots are filled. If creating the second voice throws, the first stays connected,
  // and the next start adds just the missing one.
  if (voices_[0] && voices_[1]) return;
  for (int i = 0; i < 2; ++i) {
    auto& slot = voices_[static_cast<std::size_t>(i)];
    if (slot) continue;
    slot = backend_->createVoice();
    // Voice events arrive queued, never inside the voice's own call stack.
    connect(
        slot.get(), &AmbientVoice::positionChanged, this,
        [this, i](qint64 position) { onPosition(i, microseconds(position)); }, Qt::QueuedConnection);
    connect(
        slot.get(), &AmbientVoice::completed, this, [this, i] { onComplete(i); }, Qt::QueuedConnection);
    connect(
        slot.get(), &AmbientVoice::errorOccurred, this, [this](const QString& error) { onVoiceError(error); },
        Qt::QueuedConnection);
  }
}

// --- start -------------------------------------------------------------------------------

Job<void> MediaAmbientPlayer::start(const std::string& asset) {
  // The number is raised before halt(), so callbacks of the previous run already count as
  // outdated.
  const int g = ++generation_;
  if (state_ != State::idle) halt();
  state_ = State::starting;
  asset_ = asset;
  master_ = clamp01(1.0);
  duck_ = 1.0;
  fade_ = 0.0;
  voiceGains_ = {1.0, 0.0};
  current_ = 0;
  duration_.reset();
  crossfading_ = false;
  nativeLooping_ = false;

  Job<void> done;
  if (releaseJob_) {
    auto token = alive_;
    // The same two voices are reused, so a stop or release left over from the last run must finish
    // before they are prepared again, or it would silence the new sound. Settled means that a
    // failed release does not block the start.
    releaseJob_->settled().onDone([this, token, g, done](const Job<void>&) {
      if (!*token) {
        done.complete();
        return;
      }
      startAfterRelease(g, done);
    });
  } else {
    startAfterRelease(g, done);
  }
  return done;
}

void MediaAmbientPlayer::startAfterRelease(int g, Job<void> done) {
  // Another start or a stop may have come during the wait. The job is completed all the same, so
  // that its caller does not hang.
  if (generation_ != g) {
    done.complete();
    return;
  }
  auto token = alive_;
  configureOnce().onDone([this, token, g, done](const Job<void>&) {
    if (!*token) {
      done.complete();
      return;
    }
    startAfterConfigure(g, done);
  });
}

void MediaAmbientPlayer::startAfterConfigure(int g, Job<void> done) {
  if (generation_ != g) {
    done.complete();
    return;
  }
  try {
    ensureVoices();
  } catch (...) {
    // A voice that cannot be created ends the run in the idle state; the start job itself reports
    // no error.
    fail(ErrorReporter::describe(std::current_exception()));
    done.complete();
    return;
  }
  auto token = alive_;
  AmbientVoice* v = voices_[0].get();
  auto stillCurrent = [this, g] {
    if (generation_ != g) throw Superseded{};
  };
  // The voice begins to play at volume 0, and the fade-in starts only once resume() has succeeded.
  prepareVoice(0, g)
      .then(live(token, [v] { return v->resume(); }))
      .then(live(token,
                 [this, g, stillCurrent] {
                   // Checked again because a stop or a new start can arrive while resume() is
                   // pending; without it, an outdated chain would set the state to playing.
                   stillCurrent();
                   startPlaying(g);
                 }))
      .onDone([this, token, g, done](const Job<void>& j) {
        // Errors of an outdated run are dropped, since fail() would halt the run that replaced it.
        if (j.isFailed() && *token && !isSuperseded(j.error()) && generation_ == g) fail(j.errorText());
        done.complete();
      });
}

void MediaAmbientPlayer::startPlaying(int g) {
  state_ = State::playing;
  startRamp(RampKind::fade, linearRamp(kFadeIn, 0.0, 1.0), [this](double v) { fade_ = v; });
  // A timer callback from an earlier run is recognised by its number g.
  confirmTimer_ = timers_.once(kConfirmAfter, [this, g] { confirm(g); });
  readDuration(g);
  // The second voice is loaded ahead of time, so the first crossfade need not wait for the file.
  loadIdle(1, g);
}

Job<void> MediaAmbientPlayer::readDuration(int g) {
  auto token = alive_;
  Job<void> out;
  invokeJob([this] {
    return voice(current_).getDuration();
  }).onDone([this, token, g, out](const Job<std::optional<microseconds>>& j) {
    if (*token && generation_ == g && j.isOk()) {
      const auto d = j.value();
      // Unknown, failed and too short durations all leave duration_ empty, which confirm() later
      // takes as the sign to use the voice's own looping.
      if (d && *d > kMinLoopLength) duration_ = d;
    }
    out.complete();
  });
  return out;
}

Job<void> MediaAmbientPlayer::prepareVoice(std::size_t idx, int g) {
  auto token = alive_;
  AmbientVoice* v = voices_[idx].get();
  const std::string asset = asset_;
  auto stillCurrent = [this, g] {
    if (generation_ != g) throw Superseded{};
  };
  // Set before the first call, so that a halt() during loading also stops and releases this voice.
  // active_ follows only when loading is complete.
  started_[idx] = true;
  return live(token, [v] { return v->prepare(); })()
      .then(live(token, [v] { return v->setLooping(false); }))
      .then(live(token, [v, asset] { return v->setSource(asset); }))
      .then(live(token,
                 [v, stillCurrent] {
                   stillCurrent();
                   return v->setVolume(0.0);
                 }))
      .then(live(token, [this, idx, stillCurrent] {
        // A halt while the volume call was out leaves the voice to the next start.
        stillCurrent();
        // Matches the volume just set, so applyVolumes() does not send 0 again. Once active_ is
        // set, it may write to this voice.
        lastVolume_[idx] = 0.0;
        active_[idx] = true;
      }));
}

Job<void> MediaAmbientPlayer::loadIdle(int i, int g) {
  const auto idx = static_cast<std::size_t>(i);
  if (active_[idx]) return Job<void>::fromValue();
  auto token = alive_;
  Job<void> out;
  prepareVoice(idx, g).onDone([this, token, g, out](const Job<void>& j) {
    // The failure is dealt with here and the returned job still completes normally, so a caller
    // must look at active_ to learn whether the voice was loaded.
    if (j.isFailed() && *token && !isSuperseded(j.error()) && generation_ == g) fail(j.errorText());
    out.complete();
  });
  return out;
}

void MediaAmbientPlayer::confirm(int g) {
  if (generation_ != g || state_ != State::playing) return;
  // During a crossfade the current voice may already have reached its end, so its silence is not
  // taken as a failure then.
  if (!voice(current_).isPlaying() && !crossfading_) {
    fail("player did not reach \"playing\" within 2 s");
    return;
  }
  if (duration_) return;
  auto token = alive_;
  // Asks a second time, as the length may become known only after playback has begun.
  readDuration(g).onDone([this, token, g](const Job<void>&) {
    if (!*token || generation_ != g || duration_) return;
    // From here on onPosition() and onComplete() do nothing, and the voice repeats the file by
    // itself.
    nativeLooping_ = true;
    invokeJob([this] { return voice(current_).setLooping(true); }).onFailure([this, token, g](std::exception_ptr e) {
      if (*token && generation_ == g) fail(ErrorReporter::describe(e));
    });
  });
}

// --- the loop ----------------------------------------------------------------------------

void MediaAmbientPlayer::onPosition(int i, microseconds position) {
  // Queued reports can arrive late, from a voice that has since been replaced or after a stop; the
  // state and index tests drop them.
  if (state_ != State::playing || i != current_ || crossfading_ || nativeLooping_ || !duration_) return;
  // A 60 s file starts its crossfade at the first report from 57 s on.
  if (position >= *duration_ - kCrossfadeLead) crossfade();
}

void MediaAmbientPlayer::onComplete(int i) {
  if (state_ != State::playing || i != current_ || crossfading_ || nativeLooping_) return;
  // The file ended before a crossfade could begin: play it again from its start.
  const int g = generation_;
  auto token = alive_;
  invokeJob([this, i] { return voice(i).resume(); }).onFailure([this, token, g](std::exception_ptr e) {
    if (*token && generation_ == g) fail(ErrorReporter::describe(e));
  });
}

void MediaAmbientPlayer::onVoiceError(const QString& error) {
  // An error of either looping voice ends the whole bed. During a fade-out this also cuts the fade
  // short, and halt() passes the waiting stop job on for completion.
  if (state_ != State::idle) fail(error.toStdString());
}

void MediaAmbientPlayer::crossfade() {
  const int g = generation_;
  const int out = current_;
  const int in = 1 - out;
  // Set before any waiting, because position reports keep coming and each would otherwise begin
  // another crossfade.
  crossfading_ = true;
  auto token = alive_;
  Job<void> ready = active_[static_cast<std::size_t>(in)] ? Job<void>::fromValue() : loadIdle(in, g);
  ready
      .then(live(token,
                 [this, g, in] {
                   // loadIdle() completes normally even after a failed load, so the voice's active
                   // flag is tested as well.
                   if (generation_ != g || !active_[static_cast<std::size_t>(in)]) throw Superseded{};
                   return voice(in).resume();  // silent: its voice gain is 0
                 }))
      .then(live(token,
                 [this, g, in, out, token] {
                   if (generation_ != g) throw Superseded{};
                   startRamp(
                       RampKind::cross, linearRamp(kCrossfade, 0.0, 1.0),
                       [this, in, out](double t) {
                         const auto [incoming, outgoing] = equalPowerGains(t);
                         voiceGains_[static_cast<std::size_t>(in)] = incoming;
                         voiceGains_[static_cast<std::size_t>(out)] = outgoing;
                       },
                       [this, in, out] {
                         // The roles change only when the ramp has ended. The old voice is then at
                         // gain 0 and is stopped but not released: it keeps its source and can be
                         // resumed from the start for the next crossfade.
                         current_ = in;
                         crossfading_ = false;
                         invokeJob([this, out] { return voice(out).stop(); });  // failures ignored
                       });
                 }))
      .onFailure([this, token, g](std::exception_ptr e) {
        if (*token && !isSuperseded(e) && generation_ == g) fail(ErrorReporter::describe(e));
      });
}

// --- stop and duck -----------------------------------------------------------------------

Job<void> MediaAmbientPlayer::stop(std::optional<std::chrono::milliseconds> fadeOut) {
  const auto fade = fadeOut.value_or(kDefaultFadeOut);
  switch (state_) {
    case State::idle:
      // The voices may still be on their way to release, so the caller gets that job to wait for.
      return releaseJob_ ? *releaseJob_ : Job<void>::fromValue();
    case State::starting:
      // No fade-in has begun and the volume is still 0, so the voices are released without a ramp.
      ++generation_;
      return halt();
    case State::playing: {
      // Outdates pending loads, crossfade steps and volume errors of the run while the fade-out
      // goes on.
      ++generation_;
      confirmTimer_.reset();
      state_ = State::stopping;
      Job<void> completer;
      // Must be stored before startRamp(): with a zero fade the ramp ends inside that call, and
      // halt() takes the completer from this member.
      stopCompleter_ = completer;
      // Starts from the present fade value, so a stop in the middle of the fade-in does not jump
      // in loudness.
      startRamp(
          RampKind::fade, linearRamp(fade, fade_, 0.0), [this](double v) { fade_ = v; }, [this] { halt(); });
      return completer;
    }
    case State::stopping: {
      // Copied first, because halt() empties stopCompleter_. A zero fade ends the running fade-out
      // at once; a longer one leaves it as it is and shares its job.
      Job<void> pending = stopCompleter_ ? *stopCompleter_ : Job<void>::fromValue();
      if (fade.count() <= 0) halt();
      return pending;
    }
  }
  return Job<void>::fromValue();
}

void MediaAmbientPlayer::duck(double target) {
  if (state_ != State::playing) return;
  // Starts from the current duck value, so a reversal halfway through a ramp continues without a
  // jump.
  startRamp(RampKind::duck, linearRamp(kDuckRamp, duck_, clamp01(target)), [this](double v) { duck_ = v; });
}

// --- ramps and volumes ---------------------------------------------------------------------

void MediaAmbientPlayer::startRamp(RampKind kind, std::vector<double> values, std::function<void(double)> apply,
                                   std::function<void()> onDone) {
  // A new ramp replaces one of the same kind, whose onDone is dropped without being called; ramps
  // of other kinds run on.
  ramps_.erase(std::remove_if(ramps_.begin(), ramps_.end(), [kind](const auto& e) { return e.first == kind; }),
               ramps_.end());
  // A single value needs no timer: it is applied and onDone runs before this method returns.
  if (values.size() <= 1) {
    if (!values.empty()) apply(values.front());
    applyVolumes();
    if (onDone) onDone();
    return;
  }
  ramps_.emplace_back(kind, Ramp{std::move(values), std::move(apply), std::move(onDone), 0});
  if (!rampTimer_) rampTimer_ = timers_.every(kRampTick, [this] { tick(); });
}

void MediaAmbientPlayer::tick() {
  // The kinds are copied and looked up again on each turn, since finished ramps are erased during
  // the loop.
  std::vector<RampKind> kinds;
  kinds.reserve(ramps_.size());
  for (const auto& e : ramps_) kinds.push_back(e.first);
  // Completion callbacks wait until all ramps have advanced and the volumes are sent, because one
  // of them may call halt(), which clears ramps_.
  std::vector<std::function<void()>> finished;
  for (RampKind kind : kinds) {
    auto it = std::find_if(ramps_.begin(), ramps_.end(), [kind](const auto& e) { return e.first == kind; });
    if (it == ramps_.end()) continue;
    Ramp& ramp = it->second;
    // Stored ramps hold at least two values and are erased after their last one, so the index
    // stays in range.
    ramp.apply(ramp.values[ramp.next]);
    ++ramp.next;
    if (ramp.next >= ramp.values.size()) {
      finished.push_back(std::move(ramp.onDone));
      ramps_.erase(it);
    }
  }
  applyVolumes();
  // Dropped before the callbacks run, so that a ramp started by one of them creates a fresh timer.
  if (ramps_.empty()) rampTimer_.reset();
  for (auto& done : finished)
    if (done) done();
}

void MediaAmbientPlayer::cancelRamps() {
  ramps_.clear();
  rampTimer_.reset();
}

double MediaAmbientPlayer::volumeOf(int i) const {
  // With master 1, duck 0.5, fade 0.8 and voice gain 0.5 the volume is 0.2.
  return clamp01(master_ * duck_ * fade_ * voiceGains_[static_cast<std::size_t>(i)]);
}

void MediaAmbientPlayer::applyVolumes() {
  if (!voices_[0] || !voices_[1]) return;
  for (int i = 0; i < 2; ++i) {
    const auto idx = static_cast<std::size_t>(i);
    // A voice that is still loading, or was given up by halt(), gets no volume calls.
    if (!active_[idx]) continue;
    const double v = volumeOf(i);
    if (lastVolume_[idx] && *lastVolume_[idx] == v) continue;
    // Recorded when the call is made, not when it succeeds, so later ticks with the same value do
    // not repeat it.
    lastVolume_[idx] = v;
    const int g = generation_;
    auto token = alive_;
    // Not waited for; a failure is handled on its own turn of the event loop.
    invokeJob([this, i, v] { return voice(i).setVolume(v); }).onFailure([this, token, g](std::exception_ptr e) {
      const std::string error = ErrorReporter::describe(e);
      // Calling fail() directly could clear the ramps and flags while this loop, or the tick()
      // around it, is still using them.
      QMetaObject::invokeMethod(
          this,
          [this, token, g, error] {
            if (*token && generation_ == g) fail(error);
          },
          Qt::QueuedConnection);
    });
  }
}

// --- halting -----------------------------------------------------------------------------

Job<void> MediaAmbientPlayer::halt() {
  // This method leaves generation_ alone; its callers have already raised it for the run that is
  // ending.
  cancelRamps();
  confirmTimer_.reset();
  state_ = State::idle;
  crossfading_ = false;
  // Moved out, so this stop job belongs to this release alone and a later halt() cannot complete
  // it again.
  auto completer = std::exchange(stopCompleter_, std::nullopt);
  auto previous = releaseJob_;
  // The release works on a copy, because a new start may mark the voices afresh while it is still
  // running.
  const auto started = started_;
  started_ = {false, false};
  active_ = {false, false};
  lastVolume_ = {};
  Job<void> job = releaseVoices(previous, started, completer);
  releaseJob_ = job;
  auto token = alive_;
  job.onDone([this, token](const Job<void>& finished) {
    // A later halt() may have stored a newer release by now, which must stay in place for the next
    // start to wait on.
    if (*token && releaseJob_ && releaseJob_->sameAs(finished)) releaseJob_.reset();
  });
  return job;
}

Job<void> MediaAmbientPlayer::releaseVoices(std::optional<Job<void>> previous, std::array<bool, 2> started,
                                            std::optional<Job<void>> completer) {
  auto token = alive_;
  // Releases are queued one behind another, and a failure of the earlier one does not hold up this
  // one.
  Job<void> chain = previous ? previous->settled() : Job<void>::fromValue();
  for (int i = 0; i < 2; ++i) {
    if (!started[static_cast<std::size_t>(i)]) continue;
    chain = chain.then([this, token, i]() -> Job<void> {
      if (!*token || !voices_[static_cast<std::size_t>(i)]) return Job<void>::fromValue();
      // Stop comes before release, and both are settled, so an error in one step skips neither the
      // next step nor the other voice.
      return invokeJob([this, i] { return voice(i).stop(); }).settled().then([this, token, i]() -> Job<void> {
        if (!*token) return Job<void>::fromValue();
        return invokeJob([this, i] { return voice(i).release(); }).settled();
      });
    });
  }
  // The stop job therefore completes after the voices are released, not when the fade-out ends.
  return chain.settled().then([completer] {
    if (completer) completer->complete();
  });
}

Job<void> MediaAmbientPlayer::fail(const std::string& error) {
  logOnce("ambient bed failed, staying silent: " + error);
  // Further errors of the same run now count as outdated. The player ends up idle, and a later
  // start() can try again.
  ++generation_;
  return halt();
}

void MediaAmbientPlayer::logOnce(const std::string& message) {
  // One line is written per player, whichever failure comes first; the flag is set before the
  // call, so a logger that throws is not tried again.
  if (logged_) return;
  logged_ = true;
  try {
    log_("pelu_pelu ambient: " + message);
  } catch (...) {
    // Logging is best effort.
  }
}

// --- one-shot sounds -----------------------------------------------------------------------

Job<void> MediaAmbientPlayer::playOneShot(const std::string& asset) {
  auto token = alive_;
  Job<void> done;
  configureOnce()
      .then(live(token,
                 [this, token, asset]() -> Job<void> {
                   // Created on first use and then kept. It is independent of generation_, so
                   // stopping the bed does not cut off a short sound.
                   if (!oneShot_) oneShot_ = backend_->createVoice();
                   AmbientVoice* v = oneShot_.get();
                   return v->prepare()
                       .then(live(token, [v] { return v->stop(); }))
                       .then(live(token, [v, asset] { return v->setSource(asset); }))
                       .then(live(token, [v] { return v->setVolume(1.0); }))
                       .then(live(token, [v] { return v->resume(); }));
                 }))
      .onDone([this, token, done](const Job<void>& j) {
        // Failures are only logged: the bed keeps playing, and the returned job completes either
        // way.
        if (j.isFailed() && *token && !isSuperseded(j.error())) logOnce("one-shot failed: " + j.errorText());
        done.complete();
      });
  return done;
}

}  // namespace pelu
