#pragma once
// The values exchanged with the Android host over its message channels: four enumerations,
// five records, and HostValue, the dynamic value the message codec reads and writes.
//
// Records list their fields in wire order; on the wire each record is its type byte followed
// by the list of its fields (host_message_codec.h). Integers are signed 64-bit.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/scheduler/enums.h"  // PELU_ENUM_INFO
#include "core/util/enum_names.h"

namespace pelu {

enum class BreakKindMsg { micro, short_, long_ };
enum class FrictionMsg { gentle, balanced, strict };
enum class OutcomeMsg { completed, skipped, snoozed, escaped, natural, interrupted, failed };
enum class PermissionKindMsg { usageAccess, overlay, notifications, batteryUnrestricted };

PELU_ENUM_INFO(BreakKindMsg, {BreakKindMsg::micro, "micro"}, {BreakKindMsg::short_, "short"},
               {BreakKindMsg::long_, "long"})
PELU_ENUM_INFO(FrictionMsg, {FrictionMsg::gentle, "gentle"}, {FrictionMsg::balanced, "balanced"},
               {FrictionMsg::strict, "strict"})
PELU_ENUM_INFO(OutcomeMsg, {OutcomeMsg::completed, "completed"}, {OutcomeMsg::skipped, "skipped"},
               {OutcomeMsg::snoozed, "snoozed"}, {OutcomeMsg::escaped, "escaped"}, {OutcomeMsg::natural, "natural"},
               {OutcomeMsg::interrupted, "interrupted"}, {OutcomeMsg::failed, "failed"})
PELU_ENUM_INFO(PermissionKindMsg, {PermissionKindMsg::usageAccess, "usageAccess"},
               {PermissionKindMsg::overlay, "overlay"}, {PermissionKindMsg::notifications, "notifications"},
               {PermissionKindMsg::batteryUnrestricted, "batteryUnrestricted"})

// A message that cannot be read: an unknown type byte, a truncated or oversized payload,
// trailing bytes, invalid UTF-8, a record whose payload is not a list, a required field that
// is null or of the wrong kind, an enumeration index outside its enumeration.
class HostDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HostValue;
using HostList = std::vector<HostValue>;
using HostBytes = std::vector<std::uint8_t>;
// Map entries in wire order (keys may be any value, so no ordered container).
using HostMap = std::vector<std::pair<HostValue, HostValue>>;

struct PermissionStatusMsg {
  bool usageAccess = false;
  bool overlay = false;
  bool notifications = false;
  bool batteryUnrestricted = false;

  static constexpr std::uint8_t kTypeByte = 133;
  HostList toFields() const;
  static PermissionStatusMsg fromFields(const HostList& fields);
  std::string toString() const;
  friend bool operator==(const PermissionStatusMsg&, const PermissionStatusMsg&) = default;
};

struct MonitorSnapshotMsg {
  bool running = false;
  std::int64_t microActiveSec = 0;
  std::int64_t shortActiveSec = 0;
  std::optional<std::int64_t> nextDueInSec;
  std::optional<BreakKindMsg> pendingKind;
  std::vector<std::string> quiet;

  static constexpr std::uint8_t kTypeByte = 134;
  HostList toFields() const;
  static MonitorSnapshotMsg fromFields(const HostList& fields);
  std::string toString() const;
  friend bool operator==(const MonitorSnapshotMsg&, const MonitorSnapshotMsg&) = default;
};

struct AppInfoMsg {
  std::string packageName;
  std::string label;
  std::optional<HostBytes> iconPng;

  static constexpr std::uint8_t kTypeByte = 135;
  HostList toFields() const;
  static AppInfoMsg fromFields(const HostList& fields);
  std::string toString() const;
  friend bool operator==(const AppInfoMsg&, const AppInfoMsg&) = default;
};

struct BreakRequestMsg {
  BreakKindMsg kind = BreakKindMsg::micro;
  std::int64_t durationSec = 0;
  FrictionMsg friction = FrictionMsg::balanced;
  std::string source;

  static constexpr std::uint8_t kTypeByte = 136;
  HostList toFields() const;
  static BreakRequestMsg fromFields(const HostList& fields);
  std::string toString() const;
  friend bool operator==(const BreakRequestMsg&, const BreakRequestMsg&) = default;
};

struct BreakOutcomeMsg {
  BreakKindMsg kind = BreakKindMsg::micro;
  OutcomeMsg outcome = OutcomeMsg::completed;
  std::int64_t actualSec = 0;
  std::int64_t farLookSec = 0;
  bool blinkSet = false;
  std::optional<std::int64_t> snoozeSec;
  std::optional<bool> auto_;
  std::optional<std::string> exerciseId;

  static constexpr std::uint8_t kTypeByte = 137;
  HostList toFields() const;
  static BreakOutcomeMsg fromFields(const HostList& fields);
  std::string toString() const;
  friend bool operator==(const BreakOutcomeMsg&, const BreakOutcomeMsg&) = default;
};

// One value of a message. The standard kinds (null, bool, 64-bit integer, double, UTF-8 string,
// byte array, the four typed number arrays, list, map) and the host's enumerations and records.
struct HostValue {
  using Variant =
      std::variant<std::monostate, bool, std::int64_t, double, std::string, HostBytes, std::vector<std::int32_t>,
                   std::vector<std::int64_t>, std::vector<double>, std::vector<float>, HostList, HostMap, BreakKindMsg,
                   FrictionMsg, OutcomeMsg, PermissionKindMsg, PermissionStatusMsg, MonitorSnapshotMsg, AppInfoMsg,
                   BreakRequestMsg, BreakOutcomeMsg>;
  Variant v;

  HostValue() = default;
  template <typename T>
  requires std::is_constructible_v<Variant, T&&> &&(!std::is_same_v<std::remove_cvref_t<T>, HostValue>)&&(
      !std::is_integral_v<std::remove_cvref_t<T>> || std::is_same_v<std::remove_cvref_t<T>, bool>)HostValue(T&& value)
      : v(std::forward<T>(value)) {}  // NOLINT: implicit by design
  // Every integer is a 64-bit integer value.
  template <typename I>
  requires std::is_integral_v<I> &&(!std::is_same_v<I, bool>)HostValue(I value)
      : v(static_cast<std::int64_t>(value)) {}           // NOLINT
  HostValue(const char* text) : v(std::string(text)) {}  // NOLINT

  bool isNull() const { return std::holds_alternative<std::monostate>(v); }
  template <typename T>
  const T* get() const {
    return std::get_if<T>(&v);
  }

  // The text form: null, true, 20, "text" without quotation marks, [a, b], {k: v},
  // BreakKindMsg.micro, BreakRequestMsg(kind: ...).
  std::string toString() const;
};

// Deep equality: doubles equal when both are not-a-number or numerically equal; lists item by
// item; maps by size and, for each entry of the first, the first entry of the second whose key
// is deep-equal, with a deep-equal value.
bool deepEquals(const HostValue& a, const HostValue& b);
// A hash that agrees with deepEquals.
std::size_t deepHash(const HostValue& value);
inline bool operator==(const HostValue& a, const HostValue& b) { return deepEquals(a, b); }

std::string toString(BreakKindMsg v);
std::string toString(FrictionMsg v);
std::string toString(OutcomeMsg v);
std::string toString(PermissionKindMsg v);

}  // namespace pelu

template <>
struct std::hash<pelu::PermissionStatusMsg> {
  std::size_t operator()(const pelu::PermissionStatusMsg& m) const noexcept;
};
template <>
struct std::hash<pelu::MonitorSnapshotMsg> {
  std::size_t operator()(const pelu::MonitorSnapshotMsg& m) const noexcept;
};
template <>
struct std::hash<pelu::AppInfoMsg> {
  std::size_t operator()(const pelu::AppInfoMsg& m) const noexcept;
};
template <>
struct std::hash<pelu::BreakRequestMsg> {
  std::size_t operator()(const pelu::BreakRequestMsg& m) const noexcept;
};
template <>
struct std::hash<pelu::BreakOutcomeMsg> {
  std::size_t operator()(const pelu::BreakOutcomeMsg& m) const noexcept;
};
template <>
struct std::hash<pelu::HostValue> {
  std::size_t operator()(const pelu::HostValue& v) const noexcept { return pelu::deepHash(v); }
};
