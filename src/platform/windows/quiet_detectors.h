#pragma once
// Quiet detection on the desktop: the situations in which a break must wait.
//
//  - WindowsQuietDetector: the shell's user-notification state (full-screen app,
//    presentation mode, exclusive Direct3D app) and a full-screen foreground window.
//  - MeetingDetector: another program is using the microphone or the camera right now (the
//    consent store, re-read at most every 5 seconds).
//  - UnionQuietDetector: asks a list of detectors in turn and joins their answers; one that
//    fails never hides the others'.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/interfaces/quiet_detector.h"
#include "platform/windows/consent_store.h"
#include "platform/interfaces/window_geometry.h"

namespace pelu {

// The reasons of a notification state (2 fullscreen, 3 d3dExclusive, 4 presentation), plus
// fullscreen when the foreground window fills its monitor.
QuietSet windowsQuietReasons(const std::optional<ForegroundInfo>& foreground, std::optional<std::int32_t> quns);

class WindowsQuietDetector final : public QuietDetector {
 public:
  using NotificationStateQuery = std::function<std::optional<std::int32_t>()>;
  using ForegroundQuery = std::function<std::optional<ForegroundInfo>()>;

  WindowsQuietDetector(NotificationStateQuery notificationState, ForegroundQuery foreground);
  // The state first, then the foreground window; any failure answers the empty set.
  Job<std::optional<QuietSet>> poll() override;

 private:
  NotificationStateQuery notificationState_;
  ForegroundQuery foreground_;
};

class UnionQuietDetector final : public QuietDetector {
 public:
  explicit UnionQuietDetector(std::vector<std::shared_ptr<QuietDetector>> detectors);
  Job<std::optional<QuietSet>> poll() override;
  const std::vector<std::shared_ptr<QuietDetector>>& detectors() const { return detectors_; }

 private:
  std::vector<std::shared_ptr<QuietDetector>> detectors_;
};

class MeetingDetector final : public QuietDetector {
 public:
  using Reader = std::function<std::vector<ConsentEntry>()>;
  // Monotonic time since some fixed start.
  using Clock = std::function<std::chrono::microseconds()>;
  static constexpr std::chrono::microseconds kMinRefresh = std::chrono::seconds(5);

  // `clock` defaults to a stopwatch started now.
  MeetingDetector(Reader reader, std::u16string exePath, std::chrono::microseconds minRefresh = kMinRefresh,
                  Clock clock = {});
  // {micCam} while another program captures, else {}.
  Job<std::optional<QuietSet>> poll() override;
  // Whether another program captures; reads the consent store at most once per minRefresh
  // (a failed read counts as a read and answers false).
  bool refresh();
  int reads() const { return reads_; }

 private:
  Reader reader_;
  std::u16string exePath_;
  std::chrono::microseconds minRefresh_;
  Clock clock_;
  std::optional<std::chrono::microseconds> lastRead_;
  bool last_ = false;
  int reads_ = 0;
};

}  // namespace pelu
