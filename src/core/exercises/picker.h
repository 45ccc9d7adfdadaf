#pragma once
// The exercise picker: which catalog exercise a break shows and with which options.
// Deterministic given its persisted state (stored under pp.picker.v1): every pick continues
// one xorshift sequence and returns the new state for the caller to save.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/exercises/exercise.h"
#include "core/exercises/rng.h"
#include "core/scheduler/enums.h"
#include "core/scheduler/schedule_config.h"
#include "core/time/local_time.h"

namespace pelu {

struct PickerState {
  std::uint32_t seed = Xorshift32::kDefaultSeed;  // generator state after the last pick; never 0
  std::optional<std::string> lastMicroId;
  std::int64_t captionIndex = -1;  // last far-look prompt used (0..5); -1 = none yet
  std::int64_t farLooksShown = 0;
  std::optional<std::string> blinkDayKey;    // the day the done slots belong to
  std::vector<std::int64_t> blinkSlotsDone;  // minutes of the day
  std::optional<std::string> lastSceneId;
  std::int64_t restShown = 0;  // >= 0

  // The fresh state with a seed taken modulo 2^32 (0 -> Xorshift32::kDefaultSeed).
  static PickerState fresh(std::int64_t seed);
  // Stored text -> state. Blank, non-JSON or non-object text gives fresh(seed). Never throws.
  static PickerState parse(std::optional<std::string_view> text, std::int64_t seed) noexcept;
  // Reads each key on its own (integers truncated toward zero); never throws.
  static PickerState fromJson(const nlohmann::json& object) noexcept;

  // The eight keys in field order, null for absent strings.
  nlohmann::ordered_json toJson() const;
  std::string toJsonString() const;

  struct Changes {
    std::optional<std::uint32_t> seed;
    std::optional<std::string> lastMicroId;
    std::optional<std::int64_t> captionIndex;
    std::optional<std::int64_t> farLooksShown;
    std::optional<std::string> blinkDayKey;
    std::optional<std::vector<std::int64_t>> blinkSlotsDone;
    std::optional<std::string> lastSceneId;
    std::optional<std::int64_t> restShown;
    bool clearLastMicroId = false;
    bool clearBlinkDayKey = false;
    bool clearLastSceneId = false;
  };
  // A copy with the given fields replaced; a clear flag wins over a value in the same call.
  PickerState copyWith(const Changes& changes) const;

  // The done slots when blinkDayKey is the day key of wall, else empty.
  std::set<std::int64_t> blinkDoneOn(WallTime wall, const LocalZone& zone) const;
  // blinkDoneOn(wall) plus slot, written back ascending, with wall's day key.
  PickerState markBlinkSlotDone(std::int64_t slot, WallTime wall, const LocalZone& zone) const;

  // "PickerState(" + the JSON object + ")"
  std::string toString() const;
  friend bool operator==(const PickerState&, const PickerState&) = default;
};

struct PickResult {
  std::string exerciseId;
  std::int64_t caption = 0;  // prompt index for ExerciseOptions::captionIndex, never negative
  bool tip = false;
  PickerState state;

  // "PickResult(far_look_blinks, caption: 3, tip: true)"
  std::string toString() const;
  friend bool operator==(const PickResult&, const PickResult&) = default;
};

// A micro weight table: ids with weights.
using MicroWeights = std::vector<std::pair<std::string_view, int>>;

MicroWeights microWeights(bool desktop, bool night, bool noFarView);
// The order in which a draw walks any table.
inline constexpr std::array<std::string_view, 5> kMicroDrawOrder{"far_look_blinks", "kim_far", "eyes_closed_rest",
                                                                 "eye_movement", "kim_closed"};
// Sum of the positive weights of the table.
int microWeightTotal(const MicroWeights& table);
// The id that r (0 <= r < microWeightTotal) selects: the positive entries in draw order, each
// covering as many values of r as its weight. Past the end, the last entry.
std::string_view microIdForDraw(const MicroWeights& table, int r);

PickResult pickExercise(const PickerState& state, BreakKind kind, const ScheduleConfig& config, bool desktop,
                        bool night, bool noFarView);
PickResult pickMicro(const PickerState& state, bool desktop, bool night, bool noFarView);

// Throws std::invalid_argument for a micro kind ("use pickMicro for micro").
std::string exerciseIdFor(BreakKind kind, const ScheduleConfig& config, bool phone,
                          const std::optional<std::string>& scene);
// Throws std::logic_error when no scene is available.
std::string resolveScene(RestScenePref pref, const PickerState& state, Xorshift32& rng);

ExerciseOptions exerciseOptionsFor(const ScheduleConfig& config, WallTime wall, const LocalZone& zone,
                                   const PickResult& pick, bool desktop);

bool isNightAt(const ScheduleConfig& config, WallTime wall, const LocalZone& zone);
// The smallest slot <= minuteOfDay(wall) that is not done; none when there is none.
std::optional<std::int64_t> dueBlinkSlot(WallTime wall, const LocalZone& zone, const std::vector<std::int64_t>& slots,
                                         const std::set<std::int64_t>& done);

// "rest_scene_lawn" -> "lawn"; none without the prefix or with nothing after it.
std::optional<std::string> sceneIdOf(std::string_view id);
// "lawn" -> "rest_scene_lawn".
std::string restSceneId(std::string_view scene);

}  // namespace pelu

template <>
struct std::hash<pelu::PickerState> {
  std::size_t operator()(const pelu::PickerState& s) const noexcept;
};
