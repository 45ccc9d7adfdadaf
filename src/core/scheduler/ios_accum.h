#pragma once
// The iOS usage record stored under pp.ios.accum: seconds counted toward the next micro break
// and hourly rest, the tracked app that is open and when activity was last seen.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/scheduler/enums.h"

namespace pelu {

struct IosAccum {
  std::int64_t microSec = 0;
  std::int64_t hourSec = 0;
  std::optional<std::string> openApp;          // non-empty when set
  std::optional<std::int64_t> openedAt;        // epoch milliseconds
  std::optional<std::int64_t> lastActivityAt;  // epoch milliseconds

  // Blank, non-JSON or non-object text gives the zero record. Never throws.
  static IosAccum parse(std::optional<std::string_view> text) noexcept;
  // Reads each key on its own (integers as the configuration reader); never throws.
  static IosAccum fromJson(const nlohmann::json& object) noexcept;
  // All five keys in field order, null for absent values.
  nlohmann::ordered_json toJson() const;
  std::string toJsonString() const;

  // "IosAccum(" + the JSON object + ")"
  std::string toString() const;
  friend bool operator==(const IosAccum&, const IosAccum&) = default;
};

// The record after a break of `kind` ended (completed, skipped or escaped) at nowMs: the micro
// count restarts, an hourly or longer rest also restarts the hourly count, and the open app's
// time restarts.
IosAccum iosOnBreakEnded(const IosAccum& accum, BreakKind kind, std::int64_t nowMs);

}  // namespace pelu

template <>
struct std::hash<pelu::IosAccum> {
  std::size_t operator()(const pelu::IosAccum& a) const noexcept;
};
