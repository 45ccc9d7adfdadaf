#pragma once
// The process-wide guard of rest-scene video. Video is the most fragile thing the program does
// (a missing decoder, a remote session, a decoder that hangs or takes the process down), so
// every attempt goes through this guard, which remembers failures across runs in three
// preference keys:
//
//   pp.relax.videoAttempt  "1" while a video is being opened, "" otherwise (the crash latch)
//   pp.relax.videoTrips    runs in a row that ended with the latch still set; "" after a success
//   pp.relax.videoDisabled "1" once video is off for good; never cleared by the program
//
// A run that dies while a video opens is counted at the next start-up: the first trip gives one
// run of stills, the second in a row switches video off for good. Two failed attempts in one
// run without a success between them switch it off too (the scene player reports at most one
// failure per attempt, however many errors the media stack raises for it).
//
// Start-up runs init() once, before any view exists; until then instance() is a capability with
// video off. Everything runs on the UI thread. Nothing here throws: unreadable keys read as
// none, failed writes are logged ("Rest scene video: ...") and ignored.

#include <memory>
#include <optional>
#include <string>

#include "base/job.h"

namespace pelu {

class KeyValueStore;
class VideoProbe;

inline constexpr const char* kVideoAttemptKey = "pp.relax.videoAttempt";
inline constexpr const char* kVideoTripsKey = "pp.relax.videoTrips";
inline constexpr const char* kVideoDisabledKey = "pp.relax.videoDisabled";

class VideoCapability {
 public:
  struct State {
    bool supported = false;
    bool decoderPresent = false;
    bool trippedThisRun = false;
    bool disabled = true;
    int failuresThisRun = 0;
    long long trips = 0;
  };

  // Video off: not supported, no decoder, disabled, no store, never a remote session.
  VideoCapability() = default;
  VideoCapability(std::shared_ptr<KeyValueStore> store, std::shared_ptr<VideoProbe> probe, State state)
      : store_(std::move(store)), probe_(std::move(probe)), state_(state) {}

  // The start-up check: reads the keys, counts a trip when the latch was left set, looks for
  // the decoder, and installs the result as instance(). A probe that says the platform is not
  // supported installs a capability with video off.
  static Job<std::shared_ptr<VideoCapability>> init(std::shared_ptr<KeyValueStore> store,
                                                    std::shared_ptr<VideoProbe> probe);
  static std::shared_ptr<VideoCapability> instance();
  // Installs a capability (tests); nullptr puts the default one back.
  static void setInstance(std::shared_ptr<VideoCapability> capability);

  // Whether a video may be tried now: supported, decoder present, not disabled, not tripped,
  // and not in a remote session (asked on every call; a failing test answers false).
  bool canPlay();

  Job<void> beginAttempt();  // latch "1"
  Job<void> endAttempt();    // latch ""
  // A video showed its first frame: failures back to 0, and trips too (written when not 0).
  Job<void> recordSuccess();
  // A failed attempt: the second in a row without a success switches video off for good.
  Job<void> recordFailure();

  const State& state() const { return state_; }
  bool supported() const { return state_.supported; }
  bool decoderPresent() const { return state_.decoderPresent; }
  bool trippedThisRun() const { return state_.trippedThisRun; }
  bool disabled() const { return state_.disabled; }
  int failuresThisRun() const { return state_.failuresThisRun; }
  long long trips() const { return state_.trips; }

 private:
  Job<void> write(const char* key, const std::string& value);

  std::shared_ptr<KeyValueStore> store_;
  std::shared_ptr<VideoProbe> probe_;
  State state_;
};

}  // namespace pelu
