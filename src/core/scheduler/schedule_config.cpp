/*
 * Builds the platform presets of the schedule settings and converts a config to and from JSON,
 * applies partial changes and hashes it. Loading starts from a given set of defaults and replaces
 * a field only when the stored value is usable, so a partial or damaged object still gives a
 * complete config. toJson(), fromJson(), copyWith() and hashValue() each list the fields by hand,
 * so a new field has to be added to all four; missing one would drop it on saving, loading or
 * copying, or leave it out of the hash.
 */
#include "core/scheduler/schedule_config.h"

#include "core/util/hash.h"
#include "core/util/json_duration.h"
#include "core/util/json_fields.h"

namespace pelu {
namespace {

using Micros = std::chrono::microseconds;
using nlohmann::json;
using nlohmann::ordered_json;

// Starts from the class's field defaults and overrides some of them, so a changed default reaches
// Android wherever no line here sets the field.
ScheduleConfig makeAndroid() {
  ScheduleConfig c;
  c.microDuration = std::chrono::seconds(20);
  c.shortAsPrompt = true;
  // Switches the interval off, but longDuration keeps its default, so durationOf() still has a
  // length for a long break.
  c.longEvery = std::nullopt;
  c.headsUpEnabled = false;
  c.quietCooldown = std::chrono::seconds(30);
  c.typingPause = Micros(0);
  c.typingCap = Micros(0);
  c.friction = Friction::gentle;
  c.soundCues = false;
  c.deferApps = {"com.google.android.apps.maps", "com.waze", "com.google.android.GoogleCamera",
                 "com.google.android.dialer"};
  c.wholePhone = true;
  return c;
}

// Differs from the Android preset in having no quiet cooldown and in leaving deferApps and
// wholePhone at the class defaults.
ScheduleConfig makeIos() {
  ScheduleConfig c;
  c.microDuration = std::chrono::seconds(20);
  c.shortAsPrompt = true;
  c.longEvery = std::nullopt;
  c.headsUpEnabled = false;
  c.quietCooldown = Micros(0);
  c.typingPause = Micros(0);
  c.typingCap = Micros(0);
  c.friction = Friction::gentle;
  c.soundCues = false;
  return c;
}

// A duration of `minSeconds` (0 unless given) or more seconds; anything else keeps the default.
void readDuration(const json& obj, const char* key, Micros& field, std::int64_t minSeconds = 0) {
  const json* v = jsonField(obj, key);
  if (!v) return;
  const auto n = readJsonInt(*v);
  if (!n || *n < minSeconds) return;
  // A count that secondsToMicros cannot convert leaves the field as it was.
  if (const auto d = secondsToMicros(*n)) field = *d;
}

// An interval: absent keeps, null or <= 0 switches off, > 0 sets, unreadable keeps.
void readInterval(const json& obj, const char* key, std::optional<Micros>& field) {
  const json* v = jsonField(obj, key);
  if (!v) return;
  // Tested before the number is read, because null is what toJson() writes for an interval that is
  // off. Treating it as unreadable would bring the default interval back on the next load.
  if (v->is_null()) {
    field = std::nullopt;
    return;
  }
  const auto n = readJsonInt(*v);
  if (!n) return;
  if (*n <= 0) {
    field = std::nullopt;
    return;
  }
  if (const auto d = secondsToMicros(*n)) field = *d;
}

void readMinute(const json& obj, const char* key, int& field) {
  const json* v = jsonField(obj, key);
  if (!v) return;
  const auto n = readJsonInt(*v);
  // Minutes since midnight: 1320 is 22:00, and 1439 (23:59) is the last value accepted. Anything
  // outside the range keeps the current value, not the nearest limit.
  if (n && *n >= 0 && *n <= 1439) field = static_cast<int>(*n);
}

// Accepts a JSON boolean or exactly the strings "true" and "false"; a number or "True" keeps the
// current value.
void readBool(const json& obj, const char* key, bool& field) {
  const json* v = jsonField(obj, key);
  if (!v) return;
  if (v->is_boolean()) {
    field = v->get<bool>();
  } else if (v->is_string()) {
    const auto& s = v->get_ref<const std::string&>();
    if (s == "true")
      field = true;
    else if (s == "false")
      field = false;
  }
}

template <typename E>
void readEnum(const json& obj, const char* key, E& field) {
  if (const json* v = jsonField(obj, key)) field = enumByName<E>(*v, field);
}

// Replaces the list as a whole and drops elements that are not strings: ["a", 3, "b"] gives a and
// b. An empty array empties the list, while a missing key or a value that is not an array keeps
// it.
void readStrings(const json& obj, const char* key, std::vector<std::string>& field) {
  const json* v = jsonField(obj, key);
  if (!v || !v->is_array()) return;
  std::vector<std::string> out;
  for (const auto& e : *v)
    if (e.is_string()) out.push_back(e.get<std::string>());
  field = std::move(out);
}

// Hides the usual chrono name within this file, so the presets spell out std::chrono::seconds.
ordered_json seconds(Micros d) { return wholeSeconds(d); }

ordered_json optionalSeconds(const std::optional<Micros>& d) { return d ? seconds(*d) : ordered_json(nullptr); }

void hashMicros(std::size_t& h, Micros d) { hashAdd(h, d.count()); }

// Hashes presence before the value, so an interval that is off feeds different input from one of
// zero length: false alone against true and then 0.
void hashOptional(std::size_t& h, const std::optional<Micros>& d) {
  hashAdd(h, d.has_value());
  if (d) hashMicros(h, *d);
}

// The length goes in first to mark where each list ends. Without it, the neighbouring lists {"a"},
// {"b"} and {"a", "b"}, {} would feed the same elements in the same order.
template <typename T>
void hashList(std::size_t& h, const std::vector<T>& list) {
  hashAdd(h, list.size());
  for (const auto& e : list) hashAdd(h, e);
}

template <typename E>
void hashEnum(std::size_t& h, E e) {
  hashAdd(h, static_cast<int>(e));
}

}  // namespace

// Each preset is built once, on first use, and lives until the program ends, so callers may keep
// the reference. Kinds other than android and ios get the desktop preset, which is the class's
// field defaults.
const ScheduleConfig& ScheduleConfig::forPlatform(PlatformKind kind) {
  static const ScheduleConfig desktop{};
  static const ScheduleConfig android = makeAndroid();
  static const ScheduleConfig ios = makeIos();
  switch (kind) {
    case PlatformKind::android:
      return android;
    case PlatformKind::ios:
      return ios;
    default:
      return desktop;
  }
}

// The keys must match those read in fromJson(), since a key spelled differently would silently
// load as the default. Durations are written in seconds, though the fields hold microseconds.
ordered_json ScheduleConfig::toJson() const {
  ordered_json j = ordered_json::object();
  j["v"] = 1;
  j["microEverySec"] = seconds(microEvery);
  j["microDurationSec"] = seconds(microDuration);
  j["shortEverySec"] = optionalSeconds(shortEvery);
  j["shortDurationSec"] = seconds(shortDuration);
  j["shortAsPrompt"] = shortAsPrompt;
  j["longEverySec"] = optionalSeconds(longEvery);
  j["longDurationSec"] = seconds(longDuration);
  j["idleGraceSec"] = seconds(idleGrace);
  j["microResetRestSec"] = seconds(microResetRest);
  j["sessionResetRestSec"] = seconds(sessionResetRest);
  j["headsUpEnabled"] = headsUpEnabled;
  j["headsUpLeadSec"] = seconds(headsUpLead);
  j["preBreakToastLeadSec"] = seconds(preBreakToastLead);
  j["quietCooldownSec"] = seconds(quietCooldown);
  j["typingPauseSec"] = seconds(typingPause);
  j["typingCapSec"] = seconds(typingCap);
  j["postBreakGuardSec"] = seconds(postBreakGuard);
  j["autoCompleteGraceSec"] = seconds(autoCompleteGrace);
  // Enums are stored by name, so reordering their values does not change the meaning of saved
  // configs.
  j["friction"] = std::string(enumName(friction));
  j["nightStart"] = nightStart;
  j["nightEnd"] = nightEnd;
  j["squeezeEnabled"] = squeezeEnabled;
  j["noFarView"] = noFarView;
  j["soundCues"] = soundCues;
  j["blinkSlots"] = blinkSlots;
  j["trackedApps"] = trackedApps;
  j["deferApps"] = deferApps;
  j["wholePhone"] = wholePhone;
  j["shortMode"] = std::string(enumName(shortMode));
  j["longMode"] = std::string(enumName(longMode));
  j["restScene"] = std::string(enumName(restScene));
  j["restSound"] = std::string(enumName(restSound));
  return j;
}

// Each reader gets a field that already holds the default and leaves it alone when the value is
// missing or unusable. For example, {"microEverySec": 1500, "nightStart": 2000} sets microEvery to
// 25 minutes and keeps the default nightStart, because 2000 is past 1439. Anything but an object
// returns the defaults unchanged.
ScheduleConfig ScheduleConfig::fromJson(const json& obj, const ScheduleConfig& defaults) {
  ScheduleConfig c = defaults;
  if (!obj.is_object()) return c;
  readDuration(obj, "microEverySec", c.microEvery);
  // A break lasts at least a second: a stored length of 0 would make every break of its kind
  // fail to build, so it keeps the default like any other unusable value.
  readDuration(obj, "microDurationSec", c.microDuration, 1);
  readInterval(obj, "shortEverySec", c.shortEvery);
  readDuration(obj, "shortDurationSec", c.shortDuration, 1);
  readBool(obj, "shortAsPrompt", c.shortAsPrompt);
  readInterval(obj, "longEverySec", c.longEvery);
  readDuration(obj, "longDurationSec", c.longDuration, 1);
  readDuration(obj, "idleGraceSec", c.idleGrace);
  readDuration(obj, "microResetRestSec", c.microResetRest);
  readDuration(obj, "sessionResetRestSec", c.sessionResetRest);
  readBool(obj, "headsUpEnabled", c.headsUpEnabled);
  readDuration(obj, "headsUpLeadSec", c.headsUpLead);
  readDuration(obj, "preBreakToastLeadSec", c.preBreakToastLead);
  readDuration(obj, "quietCooldownSec", c.quietCooldown);
  readDuration(obj, "typingPauseSec", c.typingPause);
  readDuration(obj, "typingCapSec", c.typingCap);
  readDuration(obj, "postBreakGuardSec", c.postBreakGuard);
  readDuration(obj, "autoCompleteGraceSec", c.autoCompleteGrace);
  readEnum(obj, "friction", c.friction);
  readMinute(obj, "nightStart", c.nightStart);
  readMinute(obj, "nightEnd", c.nightEnd);
  readBool(obj, "squeezeEnabled", c.squeezeEnabled);
  readBool(obj, "noFarView", c.noFarView);
  readBool(obj, "soundCues", c.soundCues);
  // Entries that cannot be read as integers are dropped one by one, while the array still replaces
  // the default list. An empty array therefore leaves no slots.
  if (const json* v = jsonField(obj, "blinkSlots"); v && v->is_array()) {
    std::vector<std::int64_t> slots;
    for (const auto& e : *v)
      if (const auto n = readJsonInt(e)) slots.push_back(*n);
    c.blinkSlots = std::move(slots);
  }
  readStrings(obj, "trackedApps", c.trackedApps);
  readStrings(obj, "deferApps", c.deferApps);
  readBool(obj, "wholePhone", c.wholePhone);
  readEnum(obj, "shortMode", c.shortMode);
  readEnum(obj, "longMode", c.longMode);
  readEnum(obj, "restScene", c.restScene);
  readEnum(obj, "restSound", c.restSound);
  return c;
}

// Returns a changed copy; an empty optional in `x` means the field stays as it is. Emptiness
// therefore cannot also mean "switch off", which is why the two intervals have separate clear
// flags.
ScheduleConfig ScheduleConfig::copyWith(const Changes& x) const {
  ScheduleConfig c = *this;
  auto set = [](auto& field, const auto& value) {
    if (value) field = *value;
  };
  set(c.microEvery, x.microEvery);
  set(c.microDuration, x.microDuration);
  if (x.shortEvery) c.shortEvery = *x.shortEvery;
  set(c.shortDuration, x.shortDuration);
  set(c.shortAsPrompt, x.shortAsPrompt);
  if (x.longEvery) c.longEvery = *x.longEvery;
  set(c.longDuration, x.longDuration);
  set(c.idleGrace, x.idleGrace);
  set(c.microResetRest, x.microResetRest);
  set(c.sessionResetRest, x.sessionResetRest);
  set(c.headsUpEnabled, x.headsUpEnabled);
  set(c.headsUpLead, x.headsUpLead);
  set(c.preBreakToastLead, x.preBreakToastLead);
  set(c.quietCooldown, x.quietCooldown);
  set(c.typingPause, x.typingPause);
  set(c.typingCap, x.typingCap);
  set(c.postBreakGuard, x.postBreakGuard);
  set(c.autoCompleteGrace, x.autoCompleteGrace);
  set(c.friction, x.friction);
  set(c.nightStart, x.nightStart);
  set(c.nightEnd, x.nightEnd);
  set(c.squeezeEnabled, x.squeezeEnabled);
  set(c.noFarView, x.noFarView);
  set(c.soundCues, x.soundCues);
  set(c.blinkSlots, x.blinkSlots);
  set(c.trackedApps, x.trackedApps);
  set(c.deferApps, x.deferApps);
  set(c.wholePhone, x.wholePhone);
  set(c.shortMode, x.shortMode);
  set(c.longMode, x.longMode);
  set(c.restScene, x.restScene);
  set(c.restSound, x.restSound);
  // Applied last, so clearing wins over a new value: a shortEvery of 30 minutes given together
  // with clearShortEvery ends up off.
  if (x.clearShortEvery) c.shortEvery = std::nullopt;
  if (x.clearLongEvery) c.longEvery = std::nullopt;
  return c;
}

std::chrono::microseconds ScheduleConfig::durationOf(BreakKind kind) const {
  switch (kind) {
    case BreakKind::short_:
      return shortDuration;
    case BreakKind::long_:
      return longDuration;
    default:
      return microDuration;
  }
}

std::string ScheduleConfig::toString() const { return "ScheduleConfig(" + toJson().dump() + ")"; }

// Feeds the fields in a fixed order, so configs with equal fields get equal hashes. If equality
// ignores a field, that field must stay out of here too.
std::size_t hashValue(const ScheduleConfig& c) {
  std::size_t h = 0;
  hashMicros(h, c.microEvery);
  hashMicros(h, c.microDuration);
  hashOptional(h, c.shortEvery);
  hashMicros(h, c.shortDuration);
  hashAdd(h, c.shortAsPrompt);
  hashOptional(h, c.longEvery);
  hashMicros(h, c.longDuration);
  hashMicros(h, c.idleGrace);
  hashMicros(h, c.microResetRest);
  hashMicros(h, c.sessionResetRest);
  hashAdd(h, c.headsUpEnabled);
  hashMicros(h, c.headsUpLead);
  hashMicros(h, c.preBreakToastLead);
  hashMicros(h, c.quietCooldown);
  hashMicros(h, c.typingPause);
  hashMicros(h, c.typingCap);
  hashMicros(h, c.postBreakGuard);
  hashMicros(h, c.autoCompleteGrace);
  hashEnum(h, c.friction);
  hashAdd(h, c.nightStart);
  hashAdd(h, c.nightEnd);
  hashAdd(h, c.squeezeEnabled);
  hashAdd(h, c.noFarView);
  hashAdd(h, c.soundCues);
  hashList(h, c.blinkSlots);
  hashList(h, c.trackedApps);
  hashList(h, c.deferApps);
  hashAdd(h, c.wholePhone);
  hashEnum(h, c.shortMode);
  hashEnum(h, c.longMode);
  hashEnum(h, c.restScene);
  hashEnum(h, c.restSound);
  return h;
}

// Gives out one shared default, created on the first call as a copy of the desktop preset. Every
// caller gets a reference to the same pointer, and the config behind it is const, so no holder can
// change it for the others through this pointer.
const std::shared_ptr<const ScheduleConfig>& SharedConfig::defaultPtr() {
  static const std::shared_ptr<const ScheduleConfig> ptr =
      std::make_shared<const ScheduleConfig>(ScheduleConfig::forPlatform(PlatformKind::windows));
  return ptr;
}

}  // namespace pelu
