#pragma once
// Typed readers and writers of the program's preference keys over a KeyValueStore.
//
// Every value is stored as a string. Times are whole milliseconds since the epoch in decimal,
// the empty string meaning none. Readers never fail on stored data: a missing or unreadable
// value gives the documented default. All operations answer Jobs; the desktop store finishes
// them at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/job.h"
#include "core/exercises/picker.h"
#include "core/scheduler/enums.h"
#include "core/scheduler/ios_accum.h"
#include "core/scheduler/schedule_config.h"
#include "core/time/local_time.h"
#include "core/util/enum_names.h"
#include "platform/interfaces/key_value_store.h"
#include "data/shared_prefs_key_value_store.h"

namespace pelu {

enum class ThemePreference { dark, light, system };
PELU_ENUM_INFO(ThemePreference, {ThemePreference::dark, "dark"}, {ThemePreference::light, "light"},
               {ThemePreference::system, "system"})
// "ThemePreference.dark".
inline std::string toString(ThemePreference t) { return enumText(t); }

// The preference keys.
namespace prefkeys {
inline constexpr const char* kConfig = "pp.config.v1";
inline constexpr const char* kOnboarded = "pp.onboarded";
inline constexpr const char* kDisclaimerAcceptedAt = "pp.disclaimerAcceptedAt";
inline constexpr const char* kTheme = "pp.ui.theme";
inline constexpr const char* kHaptics = "pp.ui.haptics";
inline constexpr const char* kPicker = "pp.picker.v1";
inline constexpr const char* kSchedulerSnapshot = "pp.scheduler.snapshot";
inline constexpr const char* kPausedUntil = "pp.pausedUntil";
inline constexpr const char* kSnoozeUntil = "pp.snoozeUntil";
inline constexpr const char* kLastBreakEndedAt = "pp.lastBreakEndedAt";
inline constexpr const char* kIosAccum = "pp.ios.accum";
inline constexpr const char* kAndroidOutbox = "pp.android.outbox";
inline constexpr const char* kRelaxVideoAttempt = "pp.relax.videoAttempt";
inline constexpr const char* kRelaxVideoTrips = "pp.relax.videoTrips";
inline constexpr const char* kRelaxVideoDisabled = "pp.relax.videoDisabled";
}  // namespace prefkeys

class PrefsStore {
 public:
  PrefsStore(std::shared_ptr<KeyValueStore> store, PlatformKind kind);

  // The store of a platform: the preference file of prefsOptionsFor(kind) (or `options`); on
  // Windows wrapped in a RecoveringKeyValueStore that moves a malformed file aside (at most
  // three repairs per process).
  static PrefsStore forPlatform(PlatformKind kind);
  static PrefsStore forPlatform(PlatformKind kind, const PrefsOptions& options);

  const std::shared_ptr<KeyValueStore>& store() const { return store_; }
  PlatformKind kind() const { return kind_; }
  const ScheduleConfig& defaultConfig() const { return ScheduleConfig::forPlatform(kind_); }

  Job<ScheduleConfig> loadConfig() const;
  Job<void> saveConfig(const ScheduleConfig& config) const;
  Job<bool> isOnboarded() const;
  Job<void> setOnboarded() const;
  Job<std::optional<WallTime>> disclaimerAcceptedAt() const;
  Job<void> setDisclaimerAcceptedAt(std::optional<WallTime> time) const;
  Job<ThemePreference> theme() const;
  Job<void> setTheme(ThemePreference theme) const;
  Job<bool> haptics() const;
  Job<void> setHaptics(bool on) const;
  Job<PickerState> loadPicker(std::int64_t seed) const;
  Job<void> savePicker(const PickerState& state) const;
  Job<std::optional<std::string>> schedulerSnapshot() const;
  Job<void> saveSchedulerSnapshot(const std::string& text) const;
  Job<std::optional<WallTime>> pausedUntil() const;
  Job<void> setPausedUntil(std::optional<WallTime> time) const;
  Job<void> setSnoozeUntil(std::optional<WallTime> time) const;
  Job<void> setLastBreakEndedAt(std::optional<WallTime> time) const;
  Job<IosAccum> iosAccum() const;
  Job<void> setIosAccum(const IosAccum& accum) const;

  // The time stored under a key: none for a missing value or one that, trimmed of blanks, is
  // not a whole decimal number of milliseconds (or lies beyond ±8.64e15 ms).
  Job<std::optional<WallTime>> getEpoch(const std::string& key) const;
  // Stores the time's whole milliseconds (rounded down), or the empty string for none.
  Job<void> setEpoch(const std::string& key, std::optional<WallTime> time) const;

  // The text forms behind the readers, for tests and tools.
  static std::optional<WallTime> parseEpoch(const std::optional<std::string>& text);
  static std::string epochText(std::optional<WallTime> time);
  // A stored JSON object, or none for none, blank or malformed text, or another JSON value.
  static std::optional<nlohmann::json> decodeMap(const std::optional<std::string>& text);

 private:
  std::shared_ptr<KeyValueStore> store_;
  PlatformKind kind_;
};

}  // namespace pelu
