#pragma once
// The settings page's rules apart from the widgets: the values its rows show, their subtitles
// and captions, the two rest tiers, and the scene helpers shared with the scene page.

#include <QString>

#include <optional>

#include "app/config_checks.h"
#include "core/scheduler/enums.h"
#include "core/scheduler/schedule_config.h"
#include "core/time/local_time.h"

namespace pelu {

inline constexpr const char* kAppVersion = "0.1.0";

// "21:00–06:00 · eyes-closed rests only".
QString nightSubtitle(int nightStart, int nightEnd);
// The caption under the friction picker ("Skip any time. ..."); the iOS text when `ios`.
QString frictionCaption(Friction friction, bool ios);
// Whole seconds / 60, rounded half away from zero (150 s → 3, 89 s → 1).
int minutesOf(Micros d);
// Whole minutes, rounded down (for the interval tiles).
int wholeMinutesOf(Micros d);
int wholeSecondsOf(Micros d);
// (shortEvery set and shortMode scene) or (longEvery set and longMode scene).
bool sceneInUse(const ScheduleConfig& config);
// The sound segment shown selected: a stored `music` shows `nature`.
RestSound shownRestSound(RestSound stored);
// round((max − min) / step).
int sliderDivisions(const IntRange& range, int step);

// One rest tier of the rest-breaks card.
struct RestTierSpec {
  BreakKind kind;
  const char* keyPrefix;  // "settings.rest.short"
  QString title;          // "Hourly rest"
  int defaultEveryMin;    // 60
  IntRange every;
  int everyStep;
  IntRange length;
};
const RestTierSpec& hourlyTier();
const RestTierSpec& longerTier();
// The tier's interval (none: off) and length in the configuration.
std::optional<Micros> tierEvery(const ScheduleConfig& config, BreakKind kind);
Micros tierLength(const ScheduleConfig& config, BreakKind kind);
// The "Every" tile's value: whole minutes rounded down, or the default when off.
int tierEveryValue(const ScheduleConfig& config, const RestTierSpec& tier);

// Scene helpers: `shuffle` stays; a scene value stays when its built-in scene is available,
// else `shuffle`.
RestScenePref effectiveScenePref(RestScenePref pref);
// "Shuffle", or the available scene's title ("Lawn nap").
QString restScenePrefLabel(RestScenePref pref);
// The id of the scene the rest preview shows: the first available scene whose id is the value's
// name, else the first available scene.
std::string previewSceneId(RestScenePref pref);

}  // namespace pelu
