/*
 * Translates between the Android host's wire records and the app's own break and monitor values,
 * and keeps the transport those calls use. Requests and snapshots come in through the FromMsg
 * mappers, which clamp numbers on the way; outcomes go out through outcomeMsgFromFeedback. The
 * transport slot and the shared host are process-wide, and the host follows the slot whenever it
 * is used.
 */
#include "platform/android/android_break_host.h"

#include <algorithm>
#include <chrono>
#include <variant>

#include "core/util/overloaded.h"

namespace pelu {

namespace {

// Answers no channel: the state of a process without a host.
class NoHostTransport : public HostTransport {
 public:
  Job<std::optional<HostBytes>> send(const std::string&, const HostBytes&) override {
    return Job<std::optional<HostBytes>>::fromValue(std::nullopt);
  }
};

std::shared_ptr<HostTransport>& transportSlot() {
  static std::shared_ptr<HostTransport> slot = std::make_shared<NoHostTransport>();
  return slot;
}

std::unique_ptr<AndroidBreakHost>& hostSlot() {
  static std::unique_ptr<AndroidBreakHost> host;
  return host;
}

std::int64_t clampSeconds(std::int64_t s) { return std::clamp<std::int64_t>(s, 0, kMaxHostSeconds); }

// The clamp comes before the conversion to microseconds, which multiplies by 1,000,000: beyond
// 9,223,372,036,854 s the result would overflow 64 bits.
Micros secondsOf(std::int64_t s) { return std::chrono::seconds(clampSeconds(s)); }

}  // namespace

std::shared_ptr<HostTransport> defaultHostTransport() { return transportSlot(); }

void setDefaultHostTransport(std::shared_ptr<HostTransport> transport) {
  // A null transport puts the no-host one back, so the slot is never empty.
  transportSlot() = transport ? std::move(transport) : std::make_shared<NoHostTransport>();
}

AndroidBreakHost::AndroidBreakHost(std::shared_ptr<HostTransport> transport)
    : transport_(std::move(transport)), api_(transport_) {}

AndroidBreakHost& AndroidBreakHost::shared() {
  auto& host = hostSlot();
  // Transports are compared by pointer. A changed slot replaces the host and destroys the old one,
  // so callers should fetch shared() for each call and not keep the reference.
  if (!host || host->transport() != transportSlot()) host = std::make_unique<AndroidBreakHost>(transportSlot());
  return *host;
}

Job<BreakRequest> fetchBreakRequest() {
  return invokeJob([] { return AndroidBreakHost::shared().api().getBreakRequest(); })
      .then([](const BreakRequestMsg& msg) { return breakRequestFromMsg(msg); });
}

Job<void> reportOutcome(const BreakFeedback& feedback, std::int64_t actualSec, std::int64_t farLookSec,
                        const std::optional<std::string>& exerciseId) {
  return invokeJob([&]() -> Job<void> {
    std::optional<BreakOutcomeMsg> msg = outcomeMsgFromFeedback(feedback, actualSec, exerciseId, farLookSec);
    // Nothing to report counts as success, and the host is not contacted.
    if (!msg) return Job<void>::fromValue();
    return AndroidBreakHost::shared().api().reportOutcome(*msg);
  });
}

BreakKind breakKindFromMsg(BreakKindMsg kind) {
  // Mapped by position: both enums must list the same kinds in the same order, or a break silently
  // turns into another kind. breakKindMsgOf and the friction mapping below rely on this too.
  return enumValues<BreakKind>()[static_cast<std::size_t>(enumIndex(kind))];
}

BreakKindMsg breakKindMsgOf(BreakKind kind) {
  return enumValues<BreakKindMsg>()[static_cast<std::size_t>(enumIndex(kind))];
}

BreakRequest breakRequestFromMsg(const BreakRequestMsg& msg) {
  BreakRequest r;
  r.kind = breakKindFromMsg(msg.kind);
  // For a short_ break, 0 or a negative length gives 300 s, 90 gives 90 s and 90,000 is cut to
  // 86,400 s.
  if (msg.durationSec >= 1) {
    r.durationSec = std::min(msg.durationSec, kMaxHostBreakSec);
  } else {
    r.durationSec = r.kind == BreakKind::micro ? 20 : r.kind == BreakKind::short_ ? 300 : 600;
  }
  r.friction = enumValues<Friction>()[static_cast<std::size_t>(enumIndex(msg.friction))];
  r.exerciseId = "";
  r.blinkSet = false;
  r.source = msg.source;
  return r;
}

std::optional<BreakOutcomeMsg> outcomeMsgFromFeedback(const BreakFeedback& feedback, std::int64_t actualSec,
                                                      const std::optional<std::string>& exerciseId,
                                                      std::int64_t farLookSec) {
  if (std::holds_alternative<FeedbackShown>(feedback)) return std::nullopt;
  BreakOutcomeMsg m;
  m.kind = breakKindMsgOf(feedbackKind(feedback));
  m.actualSec = std::max<std::int64_t>(actualSec, 0);
  m.farLookSec = std::max<std::int64_t>(farLookSec, 0);
  if (exerciseId && !exerciseId->empty()) m.exerciseId = *exerciseId;
  // FeedbackShown has already returned above; its empty branch is there because a visitor must
  // accept every alternative.
  std::visit(Overloaded{
                 [](const FeedbackShown&) {},
                 [&](const FeedbackCompleted& c) {
                   m.outcome = OutcomeMsg::completed;
                   m.blinkSet = c.blinkSet;
                   m.auto_ = c.auto_;
                 },
                 [&](const FeedbackSkipped&) { m.outcome = OutcomeMsg::skipped; },
                 [&](const FeedbackEscaped&) { m.outcome = OutcomeMsg::escaped; },
                 [&](const FeedbackSnoozed& s) {
                   m.outcome = OutcomeMsg::snoozed;
                   // The cast drops fractions: a snooze of 90.9 s is sent as 90, while 0.5 s
                   // becomes 0 and is therefore sent as 300.
                   const std::int64_t whole = std::chrono::duration_cast<std::chrono::seconds>(s.duration).count();
                   m.snoozeSec = whole < 1 ? 300 : whole;
                 },
                 [&](const FeedbackPresentFailed&) { m.outcome = OutcomeMsg::failed; },
             },
             feedback);
  return m;
}

MonitorSnapshot monitorSnapshotFromMsg(const MonitorSnapshotMsg& msg) {
  MonitorSnapshot s;
  s.running = msg.running;
  s.micro = secondsOf(msg.microActiveSec);
  s.short_ = secondsOf(msg.shortActiveSec);
  // An absent due time stays unset, which differs from 0, a break that is due now.
  if (msg.nextDueInSec) s.next = secondsOf(*msg.nextDueInSec);
  if (msg.pendingKind) s.pending = breakKindFromMsg(*msg.pendingKind);
  for (const std::string& text : msg.quiet)
    if (auto reason = enumByNameOrNull<QuietReason>(std::string_view(text))) s.quiet.insert(*reason);
  return s;
}

}  // namespace pelu
