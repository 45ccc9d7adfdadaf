/*
 * Turns stored schedule values into what the settings page shows: captions, whole numbers for the
 * slider tiles, the fixed data of the two rest tiers and the scene to name or preview. The
 * functions work on their arguments and constant tables, so they can be called in any order. The
 * scene functions share one lookup, so they agree on which scenes count as available.
 */
#include "ui/screens/settings/settings_rules.h"

#include <cmath>

#include "core/exercises/rest_scenes.h"
#include "core/util/enum_names.h"
#include "ui/screens/common/display_formats.h"

namespace pelu {

QString nightSubtitle(int nightStart, int nightEnd) {
  return QString::fromStdString(display::formatMinuteOfDay(nightStart)) + QString::fromUtf8("\u2013") +
         QString::fromStdString(display::formatMinuteOfDay(nightEnd)) +
         QString::fromUtf8(" \u00b7 eyes-closed rests only");
}

QString frictionCaption(Friction friction, bool ios) {
  if (ios) return QStringLiteral("iOS uses Gentle for now. Skip any time. Snooze 5 min as often as you like.");
  switch (friction) {
    case Friction::gentle:
      return QStringLiteral("Skip any time. Snooze 5 min as often as you like.");
    case Friction::balanced:
      return QStringLiteral("Skip after 5 s. Snooze 1 or 5 min, twice in a row at most.");
    case Friction::strict:
      return QStringLiteral("No skip until the timer ends. Hold \"I need to go\" for 3 s to leave.");
  }
  // A value that matches no case gives an empty caption.
  return {};
}

int wholeSecondsOf(Micros d) { return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(d).count()); }

int minutesOf(Micros d) { return static_cast<int>(std::round(static_cast<double>(wholeSecondsOf(d)) / 60.0)); }

// Truncates where minutesOf() rounds: 150 s is 2 here and 3 there.
int wholeMinutesOf(Micros d) { return static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(d).count()); }

// The mode alone is not enough, since a tier that is off still has one; its interval must be set
// too.
bool sceneInUse(const ScheduleConfig& c) {
  return (c.shortEvery.has_value() && c.shortMode == ShortRestMode::scene) ||
         (c.longEvery.has_value() && c.longMode == LongRestMode::scene);
}

RestSound shownRestSound(RestSound stored) { return stored == RestSound::music ? RestSound::nature : stored; }

int sliderDivisions(const IntRange& range, int step) {
  // No divisions for a step of zero or less, instead of a division by zero.
  if (step <= 0) return 0;
  // Rounding can go past the end: 10 to 60 by 20 is 2.5, so 3 divisions, and the caller has to cap
  // the last value at the maximum.
  return static_cast<int>(std::lround(static_cast<double>(range.max - range.min) / step));
}

// Built on the first call and shared from then on. The values are positional and must keep the
// field order of RestTierSpec: here 60 is the default interval and 5 its step.
const RestTierSpec& hourlyTier() {
  static const RestTierSpec tier{BreakKind::short_,
                                 "settings.rest.short",
                                 QStringLiteral("Hourly rest"),
                                 60,
                                 settings_ranges::kShortEveryMin,
                                 5,
                                 settings_ranges::kShortDurationMin};
  return tier;
}

const RestTierSpec& longerTier() {
  static const RestTierSpec tier{BreakKind::long_,
                                 "settings.rest.long",
                                 QStringLiteral("Longer rest"),
                                 120,
                                 settings_ranges::kLongEveryMin,
                                 10,
                                 settings_ranges::kLongDurationMin};
  return tier;
}

// Every kind other than long_ reads the short tier, here and in tierLength().
std::optional<Micros> tierEvery(const ScheduleConfig& c, BreakKind kind) {
  return kind == BreakKind::long_ ? c.longEvery : c.shortEvery;
}

Micros tierLength(const ScheduleConfig& c, BreakKind kind) {
  return kind == BreakKind::long_ ? c.longDuration : c.shortDuration;
}

int tierEveryValue(const ScheduleConfig& c, const RestTierSpec& tier) {
  const auto every = tierEvery(c, tier.kind);
  // An off tier shows the interval that switching it on will store.
  return every ? wholeMinutesOf(*every) : tier.defaultEveryMin;
}

namespace {

// Links the enum to the scene table by name, so an enumerator's name and its scene's id must stay
// equal. Null means shuffle, no match or not available; otherwise the pointer refers into the
// table and is not the caller's to free.
const RestSceneInfo* availableScene(RestScenePref pref) {
  if (pref == RestScenePref::shuffle) return nullptr;
  const std::string_view name = enumName(pref);
  for (const RestSceneInfo& info : kRestScenes)
    if (info.id == name && info.available) return &info;
  return nullptr;
}

}  // namespace

RestScenePref effectiveScenePref(RestScenePref pref) {
  if (pref == RestScenePref::shuffle) return pref;
  return availableScene(pref) != nullptr ? pref : RestScenePref::shuffle;
}

QString restScenePrefLabel(RestScenePref pref) {
  // The title is passed with its length, so it need not end in a null character.
  if (const RestSceneInfo* info = availableScene(pref))
    return QString::fromUtf8(info->title.data(), static_cast<int>(info->title.size()));
  return QStringLiteral("Shuffle");
}

std::string previewSceneId(RestScenePref pref) {
  if (const RestSceneInfo* info = availableScene(pref)) return std::string(info->id);
  for (const RestSceneInfo& info : kRestScenes)
    if (info.available) return std::string(info.id);
  // With nothing available the first entry is used, so the table must not be empty.
  return std::string(kRestScenes.front().id);
}

}  // namespace pelu
