#pragma once
// A scriptable audio player for tests of the ambient player: voices that record every call,
// answer with scripted lengths and errors, can hold their answers back until released, and
// report positions, completion and errors on request.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/ambient_backend.h"

namespace pelu {

class FakeAmbientVoice final : public AmbientVoice {
  Q_OBJECT

 public:
  FakeAmbientVoice(int index, std::shared_ptr<std::vector<std::string>> log);

  Job<void> prepare() override;
  Job<void> setLooping(bool looping) override;
  Job<void> setSource(const std::string& asset) override;
  Job<void> setVolume(double volume) override;
  Job<void> resume() override;
  Job<void> stop() override;
  Job<void> release() override;
  Job<std::optional<std::chrono::microseconds>> getDuration() override;
  bool isPlaying() const override;

  // --- scripting ---
  // The length getDuration answers.
  std::optional<std::chrono::microseconds> duration;
  // Operations ("prepare", "setSource", "setVolume", "resume", ...) that fail with the message.
  std::map<std::string, std::string> failures;
  // Operations whose answers are held back until answerHeld(); "*" holds every operation.
  std::vector<std::string> held;
  // When set, isPlaying answers this instead of following resume and stop.
  std::optional<bool> playingOverride;

  // Releases the held answers in call order (each succeeds or fails as scripted when it was
  // called). Answers the number released.
  int answerHeld();
  int heldCount() const { return static_cast<int>(pending_.size()); }

  void reportPosition(std::chrono::microseconds position) { emit positionChanged(position.count()); }
  void reportCompleted() { emit completed(); }
  void reportError(const QString& error) { emit errorOccurred(error); }

  // --- observation ---
  int index() const { return index_; }
  std::optional<double> volume() const { return volume_; }
  bool looping() const { return looping_; }
  std::string source() const { return source_; }
  int callCount(const std::string& op) const;

 private:
  template <typename T>
  Job<T> answer(const std::string& op, const std::string& text, T value);
  Job<void> answerVoid(const std::string& op, const std::string& text);
  // Counts and logs the call, then delivers its scripted error (none: success) now or, when
  // held, on release.
  void respond(const std::string& op, const std::string& text,
               std::function<void(const std::optional<std::string>&)> deliver);

  struct Pending {
    std::function<void()> deliver;
  };

  int index_;
  std::shared_ptr<std::vector<std::string>> log_;
  std::map<std::string, int> calls_;
  std::vector<Pending> pending_;
  bool playing_ = false;
  bool looping_ = false;
  std::optional<double> volume_;
  std::string source_;
};

class FakeAmbientBackend final : public AmbientBackend {
 public:
  FakeAmbientBackend();

  std::unique_ptr<AmbientVoice> createVoice() override;
  Job<void> configure() override;

  // Voices made so far, in order (owned by the player).
  const std::vector<FakeAmbientVoice*>& voices() const { return voices_; }
  FakeAmbientVoice* voice(int i) const { return voices_.at(static_cast<std::size_t>(i)); }
  // Calls of every voice in order, as "v0.prepare", "v1.setVolume(0.5)", ...
  std::vector<std::string> log() const { return *log_; }
  void clearLog() { log_->clear(); }

  // When set, configure() fails with this message.
  std::optional<std::string> configureFailure;
  // Applied to each voice as it is made.
  std::optional<std::chrono::microseconds> voiceDuration;
  int configureCalls = 0;

 private:
  std::shared_ptr<std::vector<std::string>> log_;
  std::vector<FakeAmbientVoice*> voices_;
};

}  // namespace pelu
