/*
 * Answers the app's host calls from plain fields a test sets and records what the app sends. The
 * constructor registers one handler per method on the transport; queries read the fields at call
 * time, so a test can change them between calls. A reported outcome is stored and then turned into
 * a history record, which is appended to the outbox list through asynchronous steps; that needs
 * setOutbox() to have been called first.
 */
#pragma once
// A simulated native Android host over FakeHostTransport (tests, the phone-simulation program):
// the screen-time monitor's state, the break activity's pending request, the outcomes it
// received, the configuration handed to it, resync calls, permissions and installed apps. Like
// the native monitor, it queues a history record in the preference store's Android outbox for
// every outcome it receives.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/now_source.h"
#include "core/history/history_event.h"
#include "core/time/local_time.h"
#include "data/prefs_store.h"
#include "platform/interfaces/key_value_store.h"
#include "testing/fakes/fake_host_transport.h"

namespace pelu {

class FakeAndroidHost {
 public:
  // The handlers capture this, so the host must outlive every call made through the transport,
  // which others may share.
  FakeAndroidHost() : transport_(std::make_shared<FakeHostTransport>()) { install(); }

  const std::shared_ptr<FakeHostTransport>& transport() const { return transport_; }

  // The preference store the outbox lives in, and the clock stamping its records.
  void setOutbox(std::shared_ptr<KeyValueStore> prefs, std::function<WallTime()> clock) {
    // Outcomes that arrive before this call, or with either argument empty, still show in
    // outcomes() but queue no record.
    outboxPrefs_ = std::move(prefs);
    clock_ = std::move(clock);
  }

  MonitorSnapshotMsg snapshot;
  // Stays set after an outcome is reported; it also supplies the planned length and friction of
  // the queued record.
  std::optional<BreakRequestMsg> pendingRequest;
  PermissionStatusMsg permissions{true, true, true, true};
  std::vector<AppInfoMsg> installedApps;

  const std::vector<BreakOutcomeMsg>& outcomes() const { return outcomes_; }
  const std::vector<std::string>& configs() const { return configs_; }
  int resyncCount() const { return resyncs_; }
  const std::vector<PermissionKindMsg>& openedSettings() const { return opened_; }
  // Records queued in the outbox.
  int queuedRecords() const { return queued_; }

 private:
  void install() {
    FakeHostTransport& t = *transport_;
    t.handle("MonitorHostApi.getSnapshot", [this](const HostValue&) { return HostAnswer::of(snapshot); });
    t.handle("MonitorHostApi.configure", [this](const HostValue& request) {
      const HostList* args = request.get<HostList>();
      // A missing argument list, an empty one or a first item of another type leaves this null and
      // takes the error path.
      const std::string* json = args && !args->empty() ? (*args)[0].get<std::string>() : nullptr;
      if (!json) return HostAnswer::error("bad-args", "configure takes the configuration text");
      configs_.push_back(*json);
      return HostAnswer::empty();
    });
    t.handle("MonitorHostApi.resync", [this](const HostValue&) {
      ++resyncs_;
      return HostAnswer::empty();
    });
    t.handle("BreakHostApi.getBreakRequest", [this](const HostValue&) {
      if (!pendingRequest) return HostAnswer::error("no-break", "No break is pending.");
      return HostAnswer::of(*pendingRequest);
    });
    t.handle("BreakHostApi.reportOutcome", [this](const HostValue& request) {
      const HostList* args = request.get<HostList>();
      const BreakOutcomeMsg* msg = args && !args->empty() ? (*args)[0].get<BreakOutcomeMsg>() : nullptr;
      if (!msg) return HostAnswer::error("bad-args", "reportOutcome takes a BreakOutcomeMsg");
      outcomes_.push_back(*msg);
      queueRecord(*msg);
      return HostAnswer::empty();
    });
    t.handle("PermissionHostApi.getStatus", [this](const HostValue&) { return HostAnswer::of(permissions); });
    t.handle("PermissionHostApi.openSettings", [this](const HostValue& request) {
      const HostList* args = request.get<HostList>();
      const PermissionKindMsg* kind = args && !args->empty() ? (*args)[0].get<PermissionKindMsg>() : nullptr;
      if (!kind) return HostAnswer::error("bad-args", "openSettings takes a PermissionKindMsg");
      opened_.push_back(*kind);
      return HostAnswer::empty();
    });
    t.handle("AppsHostApi.getInstalledApps", [this](const HostValue&) {
      HostList apps;
      for (const AppInfoMsg& a : installedApps) apps.emplace_back(a);
      return HostAnswer::of(HostValue(std::move(apps)));
    });
  }

  // What the native monitor does with an outcome: a history record in the outbox.
  void queueRecord(const BreakOutcomeMsg& msg) {
    if (!outboxPrefs_ || !clock_) return;
    // Message enums are mapped by position, so both enums must list their values in the same
    // order; a reorder on one side would record the wrong kind.
    const BreakKind kind = enumValues<BreakKind>()[static_cast<std::size_t>(enumIndex(msg.kind))];
    const BreakOutcome outcome = enumValues<BreakOutcome>()[static_cast<std::size_t>(enumIndex(msg.outcome))];
    // With a 20 s request ended after 12 s, the record plans 20 and lasts 12; with no request
    // pending, both are 12.
    const std::int64_t planned = pendingRequest ? pendingRequest->durationSec : msg.actualSec;
    const Friction friction =
        pendingRequest ? enumValues<Friction>()[static_cast<std::size_t>(enumIndex(pendingRequest->friction))]
                       : Friction::balanced;
    HistoryEvent e =
        HistoryEvent::breakEvent(kind, outcome, planned, msg.actualSec, msg.farLookSec, msg.blinkSet,
                                 msg.auto_.value_or(false), friction, PlatformKind::android, clock_(), msg.exerciseId);
    // The continuation holds its own copies of the store and the event, so it does not depend on
    // this host still existing.
    auto prefs = outboxPrefs_;
    // Counted before the write, so this is the number of records handed over, not of writes
    // finished.
    ++queued_;
    prefs->getString(prefkeys::kAndroidOutbox).then([prefs, e](const std::optional<std::string>& raw) {
      nlohmann::ordered_json list = nlohmann::ordered_json::array();
      if (raw) {
        // Parsing without exceptions yields a discarded value on bad text; that, or JSON that is
        // no array, is replaced by a new list holding just this record.
        auto stored = nlohmann::ordered_json::parse(*raw, nullptr, false);
        if (!stored.is_discarded() && stored.is_array()) list = std::move(stored);
      }
      list.push_back(e.toJson(*systemZone()));
      return prefs->setString(prefkeys::kAndroidOutbox, list.dump());
    });
  }

  std::shared_ptr<FakeHostTransport> transport_;
  std::shared_ptr<KeyValueStore> outboxPrefs_;
  std::function<WallTime()> clock_;
  std::vector<BreakOutcomeMsg> outcomes_;
  std::vector<std::string> configs_;
  std::vector<PermissionKindMsg> opened_;
  int resyncs_ = 0;
  int queued_ = 0;
};

}  // namespace pelu
