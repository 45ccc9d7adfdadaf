/*
 * Gathers reasons for staying quiet from the Windows notification state, the foreground window and
 * microphone or camera use. Each detector answers poll() with a set of reasons, and the union
 * detector merges the sets of several detectors into one. Failures inside a detector end as no
 * reasons instead of reaching the caller.
 */
#include "platform/windows/quiet_detectors.h"

#include "platform/windows/windows_activity_source.h"

namespace pelu {

// The two inputs are judged independently and merged as a set: busy plus a fullscreen foreground
// gives fullscreen once, while presentation mode plus a fullscreen foreground gives two reasons. A
// missing state matches no case.
QuietSet windowsQuietReasons(const std::optional<ForegroundInfo>& foreground, std::optional<std::int32_t> state) {
  QuietSet reasons;
  if (state == quns::kBusy) {
    reasons.insert(QuietReason::fullscreen);
  } else if (state == quns::kPresentationMode) {
    reasons.insert(QuietReason::presentation);
  } else if (state == quns::kRunningD3dFullScreen) {
    reasons.insert(QuietReason::d3dExclusive);
  }
  if (isForegroundFullscreen(foreground)) reasons.insert(QuietReason::fullscreen);
  return reasons;
}

WindowsQuietDetector::WindowsQuietDetector(NotificationStateQuery notificationState, ForegroundQuery foreground)
    : notificationState_(std::move(notificationState)), foreground_(std::move(foreground)) {}

Job<std::optional<QuietSet>> WindowsQuietDetector::poll() {
  try {
    const auto state = notificationState_ ? notificationState_() : std::nullopt;
    const auto foreground = foreground_ ? foreground_() : std::nullopt;
    return Job<std::optional<QuietSet>>::fromValue(windowsQuietReasons(foreground, state));
  } catch (...) {
    // When either query throws, the whole poll answers an empty set, so a state already read is
    // dropped too.
    return Job<std::optional<QuietSet>>::fromValue(QuietSet{});
  }
}

UnionQuietDetector::UnionQuietDetector(std::vector<std::shared_ptr<QuietDetector>> detectors)
    : detectors_(std::move(detectors)) {}

namespace {

// Polls detectors[index...] one after another into `acc`.
Job<std::optional<QuietSet>> pollFrom(std::shared_ptr<const std::vector<std::shared_ptr<QuietDetector>>> detectors,
                                      std::size_t index, QuietSet acc) {
  if (index >= detectors->size()) return Job<std::optional<QuietSet>>::fromValue(acc);
  const auto& detector = (*detectors)[index];
  Job<std::optional<QuietSet>> answer =
      detector ? invokeJob([&] { return detector->poll(); }) : Job<std::optional<QuietSet>>::fromValue(std::nullopt);
  // A failed job becomes an empty optional, which adds nothing, so the detectors after it are
  // still asked. The next poll starts only once this one has answered.
  return answer.recover([](std::exception_ptr) { return std::optional<QuietSet>(); })
      .then([detectors, index, acc](const std::optional<QuietSet>& reasons) mutable {
        if (reasons)
          for (QuietReason r : reasons->toVector()) acc.insert(r);
        return pollFrom(detectors, index + 1, acc);
      });
}

}  // namespace

Job<std::optional<QuietSet>> UnionQuietDetector::poll() {
  // The chain shares its own copy of the list, which keeps the detectors alive until the last
  // answer even if this object goes first.
  return pollFrom(std::make_shared<const std::vector<std::shared_ptr<QuietDetector>>>(detectors_), 0, QuietSet{});
}

MeetingDetector::MeetingDetector(Reader reader, std::u16string exePath, std::chrono::microseconds minRefresh,
                                 Clock clock)
    : reader_(std::move(reader)), exePath_(std::move(exePath)), minRefresh_(minRefresh), clock_(std::move(clock)) {
  if (!clock_) {
    // The default clock counts from construction on the steady clock, so changes to the system
    // time do not disturb the refresh interval.
    const auto started = std::chrono::steady_clock::now();
    clock_ = [started] {
      return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    };
  }
}

bool MeetingDetector::refresh() {
  const auto now = clock_();
  // With a minimum of 5 s and a read at 10 s, a call at 14 s gets the stored answer and one at 15
  // s reads again.
  if (lastRead_ && now - *lastRead_ < minRefresh_) return last_;
  // Stamped before reading, so a reader that throws is also left alone for the full interval, with
  // false as the stored answer.
  lastRead_ = now;
  ++reads_;
  try {
    last_ = anyCaptureInUse(reader_ ? reader_() : std::vector<ConsentEntry>{}, exePath_);
  } catch (...) {
    last_ = false;
  }
  return last_;
}

Job<std::optional<QuietSet>> MeetingDetector::poll() {
  QuietSet reasons;
  if (refresh()) reasons.insert(QuietReason::micCam);
  return Job<std::optional<QuietSet>>::fromValue(reasons);
}

}  // namespace pelu
