/*
 * Records and scripts the ambient player's audio calls. Operations that change a voice update its
 * visible state first, then go through respond(), which counts the call, appends it to the log and
 * settles the returned job at once or parks the answer until answerHeld(). The backend and its
 * voices share one log, so calls on several voices keep their true order.
 */
#include "testing/fakes/fake_ambient_backend.h"

#include <algorithm>
#include <sstream>

namespace pelu {

namespace {

// Stream formatting drops trailing zeros and keeps six significant digits, so 0.5 is logged as
// "0.5" and 1.0 as "1".
std::string number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

FakeAmbientVoice::FakeAmbientVoice(int index, std::shared_ptr<std::vector<std::string>> log)
    : index_(index), log_(std::move(log)) {}

void FakeAmbientVoice::respond(const std::string& op, const std::string& text,
                               std::function<void(const std::optional<std::string>&)> deliver) {
  ++calls_[op];
  log_->push_back("v" + std::to_string(index_) + "." + text);
  // The failure is looked up at the call, so changing failures later leaves a held answer as it
  // was.
  const auto failure = failures.find(op);
  std::optional<std::string> error;
  if (failure != failures.end()) error = failure->second;
  auto answerNow = [deliver = std::move(deliver), error] { deliver(error); };
  const bool hold =
      std::find(held.begin(), held.end(), op) != held.end() || std::find(held.begin(), held.end(), "*") != held.end();
  if (hold) {
    pending_.push_back(Pending{answerNow});
  } else {
    answerNow();
  }
}

template <typename T>
Job<T> FakeAmbientVoice::answer(const std::string& op, const std::string& text, T value) {
  Job<T> job;
  respond(op, text, [job, value](const std::optional<std::string>& error) {
    if (error) {
      job.fail(*error);
    } else {
      job.complete(value);
    }
  });
  return job;
}

Job<void> FakeAmbientVoice::answerVoid(const std::string& op, const std::string& text) {
  Job<void> job;
  respond(op, text, [job](const std::optional<std::string>& error) {
    if (error) {
      job.fail(*error);
    } else {
      job.complete();
    }
  });
  return job;
}

int FakeAmbientVoice::answerHeld() {
  // The queue is emptied before delivery, so calls made by a continuation while still held wait
  // for the next release and are not counted in this one.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending) p.deliver();
  return static_cast<int>(pending.size());
}

int FakeAmbientVoice::callCount(const std::string& op) const {
  const auto it = calls_.find(op);
  return it == calls_.end() ? 0 : it->second;
}

Job<void> FakeAmbientVoice::prepare() { return answerVoid("prepare", "prepare"); }

Job<void> FakeAmbientVoice::setLooping(bool looping) {
  // A scripted failure leaves the old value; otherwise it changes at once, even while the answer
  // is held.
  if (!failures.count("setLooping")) looping_ = looping;
  return answerVoid("setLooping", std::string("setLooping(") + (looping ? "true" : "false") + ")");
}

Job<void> FakeAmbientVoice::setSource(const std::string& asset) {
  if (!failures.count("setSource")) source_ = asset;
  return answerVoid("setSource", "setSource(" + asset + ")");
}

Job<void> FakeAmbientVoice::setVolume(double volume) {
  if (!failures.count("setVolume")) volume_ = volume;
  return answerVoid("setVolume", "setVolume(" + number(volume) + ")");
}

Job<void> FakeAmbientVoice::resume() {
  if (!failures.count("resume")) playing_ = true;
  return answerVoid("resume", "resume");
}

Job<void> FakeAmbientVoice::stop() {
  // Unlike resume, this takes effect even when the operation is scripted to fail.
  playing_ = false;
  return answerVoid("stop", "stop");
}

Job<void> FakeAmbientVoice::release() {
  playing_ = false;
  return answerVoid("release", "release");
}

Job<std::optional<std::chrono::microseconds>> FakeAmbientVoice::getDuration() {
  return answer<std::optional<std::chrono::microseconds>>("getDuration", "getDuration", duration);
}

bool FakeAmbientVoice::isPlaying() const { return playingOverride.value_or(playing_); }

FakeAmbientBackend::FakeAmbientBackend() : log_(std::make_shared<std::vector<std::string>>()) {}

std::unique_ptr<AmbientVoice> FakeAmbientBackend::createVoice() {
  auto voice = std::make_unique<FakeAmbientVoice>(static_cast<int>(voices_.size()), log_);
  voice->duration = voiceDuration;
  // Only a raw pointer is kept, so it may be used only as long as the caller keeps the voice.
  voices_.push_back(voice.get());
  return voice;
}

Job<void> FakeAmbientBackend::configure() {
  ++configureCalls;
  if (configureFailure) return Job<void>::fromError(*configureFailure);
  return Job<void>::fromValue();
}

}  // namespace pelu
