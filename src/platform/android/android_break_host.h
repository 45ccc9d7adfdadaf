#pragma once
// The app's side of the Android host: the break host access used by the phone break entry, the
// mappers between the wire records and the app's own values, and the process-wide transport.
//
// Nothing here catches, retries or logs: every host or decoding failure reaches the caller.
// Numbers from the host are clamped to the range the app's values can hold instead of being
// rejected.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/job.h"
#include "core/scheduler/break_feedback.h"
#include "core/scheduler/break_request.h"
#include "platform/android/host_channels.h"
#include "platform/interfaces/monitor_snapshot.h"

namespace pelu {

// The longest break a host request may ask for: one day.
inline constexpr std::int64_t kMaxHostBreakSec = 86'400;
// The largest count of seconds that still fits a duration in microseconds.
inline constexpr std::int64_t kMaxHostSeconds = INT64_MAX / 1'000'000;

// The transport every host API of the process uses unless given another. Until one is
// installed it answers no channel, so every call fails with "channel-error".
std::shared_ptr<HostTransport> defaultHostTransport();
void setDefaultHostTransport(std::shared_ptr<HostTransport> transport);

// Holds the break host API; one process-wide instance over the default transport.
class AndroidBreakHost {
 public:
  explicit AndroidBreakHost(std::shared_ptr<HostTransport> transport);
  // The shared instance, created on first use (and again after the default transport changed).
  static AndroidBreakHost& shared();

  BreakHostApi& api() { return api_; }
  const std::shared_ptr<HostTransport>& transport() const { return transport_; }

 private:
  std::shared_ptr<HostTransport> transport_;
  BreakHostApi api_;
};

// The break the host wants shown (failures pass on unchanged).
Job<BreakRequest> fetchBreakRequest();
// Tells the host how the break ended; nothing is sent for FeedbackShown.
Job<void> reportOutcome(const BreakFeedback& feedback, std::int64_t actualSec, std::int64_t farLookSec,
                        const std::optional<std::string>& exerciseId);

BreakKind breakKindFromMsg(BreakKindMsg kind);
BreakKindMsg breakKindMsgOf(BreakKind kind);

// kind and friction by index; the length when 1 s or more (capped at one day), else the kind's
// default (20, 300, 600 s); no exercise, no blink set; the source unchanged.
BreakRequest breakRequestFromMsg(const BreakRequestMsg& msg);
// The outcome to report for `feedback`, or none for FeedbackShown.
std::optional<BreakOutcomeMsg> outcomeMsgFromFeedback(const BreakFeedback& feedback, std::int64_t actualSec,
                                                      const std::optional<std::string>& exerciseId,
                                                      std::int64_t farLookSec);
// Active times and the time to the next break raised to 0 when negative; the quiet texts that
// name a quiet reason, compared exactly (others dropped, repeats counted once).
MonitorSnapshot monitorSnapshotFromMsg(const MonitorSnapshotMsg& msg);

}  // namespace pelu
