/*
 * Carries typed calls to the Android host. A call builds its channel name, callHost encodes the
 * request and sends it, readHostReply turns the answer into a result or an exception, and the
 * call's last step takes the typed value out of that result or drops it. The API classes hold just
 * a shared transport and a suffix, so no call here depends on an earlier one. A call without
 * arguments sends a null value; one with an argument sends a one-item list.
 */
#include "platform/android/host_channels.h"

#include <utility>

namespace pelu {

namespace {

std::string errorText(const std::string& code, const std::optional<std::string>& message) {
  return message ? code + ": " + *message : code;
}

// The result of a call whose reply must hold a record of type T.
template <typename T>
T expectRecord(const std::string& channel, const std::optional<HostValue>& result, const char* name) {
  // Null both when there is no result and when the result holds another type, so one test covers
  // the two cases; the error text then tells them apart.
  const T* record = result ? result->template get<T>() : nullptr;
  if (!record)
    throw HostDecodeError(channel + ": expected a " + name + ", got " +
                          (result ? result->toString() : std::string("no value")));
  return *record;
}

}  // namespace

std::string hostChannelName(const std::string& call, const std::string& suffix) {
  return std::string(kHostChannelPrefix) + "pelu_pelu." + call + suffix;
}

// The base class is initialised before the members, so errorText still reads code and message
// whole; the moves into the members come after it.
HostCallError::HostCallError(std::string code, std::optional<std::string> message, std::optional<HostValue> details)
    : std::runtime_error(errorText(code, message)),
      code_(std::move(code)),
      message_(std::move(message)),
      details_(std::move(details)) {}

// Sorts the reply by the length of its list. For example, ["busy", null] throws a HostCallError
// with the code busy, no message and no details, while [5] gives 5.
std::optional<HostValue> readHostReply(const std::string& channel, const std::optional<HostBytes>& reply,
                                       bool acceptsNone) {
  if (!reply) throw HostCallError("channel-error", "Unable to establish connection on channel: \"" + channel + "\".");
  HostValue decoded = HostMessageCodec::decode(*reply);
  const HostList* list = decoded.get<HostList>();
  if (!list) throw HostDecodeError(channel + ": the reply is not a list");
  if (list->size() > 1) {
    const std::string* code = (*list)[0].get<std::string>();
    if (!code) throw HostDecodeError(channel + ": the error reply has no code text");
    std::optional<std::string> message;
    if (!(*list)[1].isNull()) {
      const std::string* m = (*list)[1].get<std::string>();
      if (!m) throw HostDecodeError(channel + ": the error reply's message is not a text");
      message = *m;
    }
    std::optional<HostValue> details;
    // An error reply may have just two items; details are then absent, as they are when the third
    // item is null.
    if (list->size() > 2 && !(*list)[2].isNull()) details = (*list)[2];
    throw HostCallError(*code, std::move(message), std::move(details));
  }
  // An empty list gives none even when acceptsNone is false. A call that needs a record then fails
  // in expectRecord with a HostDecodeError, whereas [null] fails just below with a HostCallError.
  if (list->empty()) return std::nullopt;
  if ((*list)[0].isNull()) {
    if (!acceptsNone)
      throw HostCallError("null-error", std::string("Host platform returned null value for non-null return value."));
    return std::nullopt;
  }
  return (*list)[0];
}

Job<std::optional<HostValue>> callHost(HostTransport& transport, const std::string& channel, const HostValue& request,
                                       bool acceptsNone) {
  // The reply step copies channel and acceptsNone because it may run after this function has
  // returned; the transport and the request are needed for the send alone.
  return invokeJob([&] { return transport.send(channel, HostMessageCodec::encode(request)); })
      .then([channel, acceptsNone](const std::optional<HostBytes>& reply) {
        return readHostReply(channel, reply, acceptsNone);
      });
}

// --- BreakHostApi ---

BreakHostApi::BreakHostApi(std::shared_ptr<HostTransport> transport, std::string suffix)
    : transport_(std::move(transport)), suffix_(std::move(suffix)) {}

Job<BreakRequestMsg> BreakHostApi::getBreakRequest() {
  const std::string channel = hostChannelName("BreakHostApi.getBreakRequest", suffix_);
  return callHost(*transport_, channel, HostValue(), false).then([channel](const std::optional<HostValue>& result) {
    return expectRecord<BreakRequestMsg>(channel, result, "BreakRequestMsg");
  });
}

Job<void> BreakHostApi::reportOutcome(const BreakOutcomeMsg& msg) {
  const std::string channel = hostChannelName("BreakHostApi.reportOutcome", suffix_);
  // With acceptsNone true and the result dropped, the replies [], [null] and [item] all count as
  // done. An error reply still fails the call, because readHostReply throws on it first.
  return callHost(*transport_, channel, HostValue(HostList{HostValue(msg)}), true)
      .then([](const std::optional<HostValue>&) {});
}

// --- MonitorHostApi ---

MonitorHostApi::MonitorHostApi(std::shared_ptr<HostTransport> transport, std::string suffix)
    : transport_(std::move(transport)), suffix_(std::move(suffix)) {}

Job<MonitorSnapshotMsg> MonitorHostApi::getSnapshot() {
  const std::string channel = hostChannelName("MonitorHostApi.getSnapshot", suffix_);
  return callHost(*transport_, channel, HostValue(), false).then([channel](const std::optional<HostValue>& result) {
    return expectRecord<MonitorSnapshotMsg>(channel, result, "MonitorSnapshotMsg");
  });
}

Job<void> MonitorHostApi::configure(const std::string& configJson) {
  const std::string channel = hostChannelName("MonitorHostApi.configure", suffix_);
  return callHost(*transport_, channel, HostValue(HostList{HostValue(configJson)}), true)
      .then([](const std::optional<HostValue>&) {});
}

Job<void> MonitorHostApi::resync() {
  const std::string channel = hostChannelName("MonitorHostApi.resync", suffix_);
  return callHost(*transport_, channel, HostValue(), true).then([](const std::optional<HostValue>&) {});
}

// --- PermissionHostApi ---

PermissionHostApi::PermissionHostApi(std::shared_ptr<HostTransport> transport, std::string suffix)
    : transport_(std::move(transport)), suffix_(std::move(suffix)) {}

Job<PermissionStatusMsg> PermissionHostApi::getStatus() {
  const std::string channel = hostChannelName("PermissionHostApi.getStatus", suffix_);
  return callHost(*transport_, channel, HostValue(), false).then([channel](const std::optional<HostValue>& result) {
    return expectRecord<PermissionStatusMsg>(channel, result, "PermissionStatusMsg");
  });
}

Job<void> PermissionHostApi::openSettings(PermissionKindMsg kind) {
  const std::string channel = hostChannelName("PermissionHostApi.openSettings", suffix_);
  return callHost(*transport_, channel, HostValue(HostList{HostValue(kind)}), true)
      .then([](const std::optional<HostValue>&) {});
}

// --- AppsHostApi ---

AppsHostApi::AppsHostApi(std::shared_ptr<HostTransport> transport, std::string suffix)
    : transport_(std::move(transport)), suffix_(std::move(suffix)) {}

Job<std::vector<AppInfoMsg>> AppsHostApi::getInstalledApps() {
  const std::string channel = hostChannelName("AppsHostApi.getInstalledApps", suffix_);
  return callHost(*transport_, channel, HostValue(), false).then([channel](const std::optional<HostValue>& result) {
    // The one-item reply holds the whole list as its result, so [[a, b]] gives two apps and [[]]
    // gives an empty vector.
    const HostList* items = result ? result->get<HostList>() : nullptr;
    if (!items) throw HostDecodeError(channel + ": expected a list of AppInfoMsg");
    std::vector<AppInfoMsg> apps;
    apps.reserve(items->size());
    for (const HostValue& item : *items) {
      const AppInfoMsg* app = item.get<AppInfoMsg>();
      // One item of another type fails the whole call; it is not left out of the answer.
      if (!app) throw HostDecodeError(channel + ": expected a list of AppInfoMsg");
      apps.push_back(*app);
    }
    return apps;
  });
}

}  // namespace pelu
