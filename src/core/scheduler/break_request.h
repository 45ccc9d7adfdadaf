#pragma once
// What a break surface is asked to show.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/scheduler/enums.h"

namespace pelu {

struct BreakRequest {
  BreakKind kind = BreakKind::micro;
  std::int64_t durationSec = 0;  // planned length
  Friction friction = Friction::balanced;
  std::string exerciseId;  // catalog id of the exercise or rest scene; empty when none chosen
  bool blinkSet = false;   // carries the full blink set
  // What started the break: "scheduler", "snooze", "takeNow", "gallery", "preview", "prompt"
  // or "ios:" followed by a tracked app id.
  std::string source;

  // A copy with exerciseId replaced and, when given, kind, length and blink-set flag;
  // friction and source are kept.
  BreakRequest copyWith(std::string exerciseId, std::optional<BreakKind> kind = std::nullopt,
                        std::optional<std::int64_t> durationSec = std::nullopt,
                        std::optional<bool> blinkSet = std::nullopt) const;

  // {"kind", "durationSec", "friction", "exerciseId", "blinkSet", "source"}.
  nlohmann::ordered_json toJson() const;
  // "BreakRequest(" + the JSON object + ")".
  std::string toString() const;

  friend bool operator==(const BreakRequest&, const BreakRequest&) = default;
};

}  // namespace pelu

template <>
struct std::hash<pelu::BreakRequest> {
  std::size_t operator()(const pelu::BreakRequest& r) const noexcept;
};
