#pragma once
// The user's break schedule: an immutable value with per-platform defaults and a tolerant
// JSON form (stored under pp.config.v1 and inside the scheduler snapshot).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/scheduler/enums.h"

namespace pelu {

struct ScheduleConfig {
  using Micros = std::chrono::microseconds;

  // Default member values are the desktop column (windows, macos, other).
  Micros microEvery = std::chrono::seconds(1200);
  Micros microDuration = std::chrono::seconds(40);
  std::optional<Micros> shortEvery = std::chrono::seconds(3600);  // none: hourly rests off
  Micros shortDuration = std::chrono::seconds(300);
  bool shortAsPrompt = false;
  std::optional<Micros> longEvery = std::chrono::seconds(7200);  // none: longer rests off
  Micros longDuration = std::chrono::seconds(600);
  Micros idleGrace = std::chrono::seconds(120);
  Micros microResetRest = std::chrono::seconds(300);
  Micros sessionResetRest = std::chrono::seconds(900);
  bool headsUpEnabled = true;
  Micros headsUpLead = std::chrono::seconds(10);
  Micros preBreakToastLead = std::chrono::seconds(60);
  Micros quietCooldown = std::chrono::seconds(120);
  Micros typingPause = std::chrono::seconds(3);
  Micros typingCap = std::chrono::seconds(60);
  Micros postBreakGuard = std::chrono::seconds(60);
  Micros autoCompleteGrace = std::chrono::seconds(60);
  Friction friction = Friction::balanced;
  int nightStart = 1260;  // minute of day, 0..1439
  int nightEnd = 360;
  bool squeezeEnabled = true;
  bool noFarView = false;
  bool soundCues = true;
  std::vector<std::int64_t> blinkSlots{600, 840, 1080};  // minutes of day (not range-checked)
  std::vector<std::string> trackedApps{};
  std::vector<std::string> deferApps{};
  bool wholePhone = false;
  ShortRestMode shortMode = ShortRestMode::scene;
  LongRestMode longMode = LongRestMode::scene;
  RestScenePref restScene = RestScenePref::shuffle;
  RestSound restSound = RestSound::nature;

  // The built-in default of a platform: android and ios have their own, the others share
  // the desktop one. The returned objects live for the whole program.
  static const ScheduleConfig& forPlatform(PlatformKind kind);

  // {"v": 1, then the 32 keys in field order}; durations in whole seconds, an interval that is
  // none as null, enumerations by name.
  nlohmann::ordered_json toJson() const;
  // Reads a decoded JSON value over defaults; a missing or unusable value keeps the default.
  // Never throws; a value that is not an object gives defaults.
  static ScheduleConfig fromJson(const nlohmann::json& json, const ScheduleConfig& defaults);

  // Fields to replace in copyWith; a field left empty keeps its value. The clear flags switch an
  // interval off and win over a value given in the same call.
  struct Changes {
    std::optional<Micros> microEvery{}, microDuration{}, shortEvery{}, shortDuration{};
    std::optional<bool> shortAsPrompt{};
    std::optional<Micros> longEvery{}, longDuration{}, idleGrace{}, microResetRest{}, sessionResetRest{};
    std::optional<bool> headsUpEnabled{};
    std::optional<Micros> headsUpLead{}, preBreakToastLead{}, quietCooldown{}, typingPause{}, typingCap{},
        postBreakGuard{}, autoCompleteGrace{};
    std::optional<Friction> friction{};
    std::optional<int> nightStart{}, nightEnd{};
    std::optional<bool> squeezeEnabled{}, noFarView{}, soundCues{};
    std::optional<std::vector<std::int64_t>> blinkSlots{};
    std::optional<std::vector<std::string>> trackedApps{}, deferApps{};
    std::optional<bool> wholePhone{};
    std::optional<ShortRestMode> shortMode{};
    std::optional<LongRestMode> longMode{};
    std::optional<RestScenePref> restScene{};
    std::optional<RestSound> restSound{};
    bool clearShortEvery{false};
    bool clearLongEvery{false};
  };
  ScheduleConfig copyWith(const Changes& changes) const;

  // The configured length of a break kind.
  Micros durationOf(BreakKind kind) const;

  // "ScheduleConfig(" + the JSON object + ")".
  std::string toString() const;

  friend bool operator==(const ScheduleConfig&, const ScheduleConfig&) = default;
};

std::size_t hashValue(const ScheduleConfig& config);

// A configuration shared between states without copying it: never null, compared by value.
// A state copy only bumps a reference count, so a reducer step never copies the lists.
class SharedConfig {
 public:
  SharedConfig() : ptr_(defaultPtr()) {}
  SharedConfig(const ScheduleConfig& config)  // NOLINT: implicit on purpose
      : ptr_(std::make_shared<const ScheduleConfig>(config)) {}
  SharedConfig(ScheduleConfig&& config)  // NOLINT: implicit on purpose
      : ptr_(std::make_shared<const ScheduleConfig>(std::move(config))) {}
  explicit SharedConfig(std::shared_ptr<const ScheduleConfig> ptr) : ptr_(ptr ? std::move(ptr) : defaultPtr()) {}

  const ScheduleConfig& operator*() const { return *ptr_; }
  const ScheduleConfig* operator->() const { return ptr_.get(); }
  const ScheduleConfig& get() const { return *ptr_; }
  operator const ScheduleConfig&() const { return *ptr_; }  // NOLINT: implicit on purpose
  const std::shared_ptr<const ScheduleConfig>& ptr() const { return ptr_; }

  friend bool operator==(const SharedConfig& a, const SharedConfig& b) {
    return a.ptr_ == b.ptr_ || *a.ptr_ == *b.ptr_;
  }

 private:
  static const std::shared_ptr<const ScheduleConfig>& defaultPtr();
  std::shared_ptr<const ScheduleConfig> ptr_;
};

}  // namespace pelu

template <>
struct std::hash<pelu::ScheduleConfig> {
  std::size_t operator()(const pelu::ScheduleConfig& c) const noexcept { return pelu::hashValue(c); }
};
template <>
struct std::hash<pelu::SharedConfig> {
  std::size_t operator()(const pelu::SharedConfig& c) const noexcept { return pelu::hashValue(*c); }
};
