#pragma once
// The named request/reply channels to the Android host and the calls made over them.
//
// Every channel name is kHostChannelPrefix, then "pelu_pelu.<Api>.<call>", then the API
// object's suffix (always empty here). A call encodes its request with HostMessageCodec, sends
// it over the transport and reads the reply (readHostReply): no reply means nothing on the
// host handles the channel; a list of more than one item is the host's error triple; a list
// of one item holds the result. Calls fail with HostCallError or HostDecodeError.
//
// Calls of the host contract:
//   BreakHostApi.getBreakRequest  null → [BreakRequestMsg]
//   BreakHostApi.reportOutcome    [BreakOutcomeMsg] → [] (an item, if any, is ignored)
//   MonitorHostApi.getSnapshot    null → [MonitorSnapshotMsg]
// and the calls this program adds in the same form:
//   MonitorHostApi.configure      [config JSON text] → []
//   MonitorHostApi.resync         null → []
//   PermissionHostApi.getStatus   null → [PermissionStatusMsg]
//   PermissionHostApi.openSettings [PermissionKindMsg] → []
//   AppsHostApi.getInstalledApps  null → [[AppInfoMsg, ...]]

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/job.h"
#include "platform/android/host_message_codec.h"
#include "platform/android/host_messages.h"

namespace pelu {

// The generated-channel prefix shared with the native host: three words, each followed by a dot.
inline constexpr const char* kHostChannelPrefix = "app.pelupelu.host.";

// The full channel name of `call` ("BreakHostApi.getBreakRequest") with `suffix` appended.
std::string hostChannelName(const std::string& call, const std::string& suffix = {});

// The one error of a host call.
class HostCallError : public std::runtime_error {
 public:
  HostCallError(std::string code, std::optional<std::string> message, std::optional<HostValue> details = std::nullopt);

  const std::string& code() const { return code_; }
  const std::optional<std::string>& message() const { return message_; }
  const std::optional<HostValue>& details() const { return details_; }

 private:
  std::string code_;
  std::optional<std::string> message_;
  std::optional<HostValue> details_;
};

// Carries encoded messages to the host. An answer of none means that nothing on the host side
// handles the channel. The answer may come synchronously or on a later event-loop turn.
class HostTransport {
 public:
  virtual ~HostTransport() = default;
  virtual Job<std::optional<HostBytes>> send(const std::string& channel, const HostBytes& message) = 0;
};

// Reads the reply of a call on `channel`: throws HostCallError or HostDecodeError, otherwise
// answers the result (none for an empty list, which only a call accepting none may have).
std::optional<HostValue> readHostReply(const std::string& channel, const std::optional<HostBytes>& reply,
                                       bool acceptsNone);

// Sends `request` on `channel` and reads the reply.
Job<std::optional<HostValue>> callHost(HostTransport& transport, const std::string& channel, const HostValue& request,
                                       bool acceptsNone);

class BreakHostApi {
 public:
  explicit BreakHostApi(std::shared_ptr<HostTransport> transport, std::string suffix = {});
  Job<BreakRequestMsg> getBreakRequest();
  Job<void> reportOutcome(const BreakOutcomeMsg& msg);

 private:
  std::shared_ptr<HostTransport> transport_;
  std::string suffix_;
};

class MonitorHostApi {
 public:
  explicit MonitorHostApi(std::shared_ptr<HostTransport> transport, std::string suffix = {});
  Job<MonitorSnapshotMsg> getSnapshot();
  Job<void> configure(const std::string& configJson);
  Job<void> resync();

 private:
  std::shared_ptr<HostTransport> transport_;
  std::string suffix_;
};

class PermissionHostApi {
 public:
  explicit PermissionHostApi(std::shared_ptr<HostTransport> transport, std::string suffix = {});
  Job<PermissionStatusMsg> getStatus();
  Job<void> openSettings(PermissionKindMsg kind);

 private:
  std::shared_ptr<HostTransport> transport_;
  std::string suffix_;
};

class AppsHostApi {
 public:
  explicit AppsHostApi(std::shared_ptr<HostTransport> transport, std::string suffix = {});
  Job<std::vector<AppInfoMsg>> getInstalledApps();

 private:
  std::shared_ptr<HostTransport> transport_;
  std::string suffix_;
};

}  // namespace pelu
