/*
 * Chooses the exercise for a break by continuing one random sequence held in the state. Both pick
 * functions start a generator from the given state, settle on an id and pass a changed copy of the
 * state to finish, which may draw a prompt and then stores the generator's position. The input
 * state is not modified, so a caller that drops the returned one gets the same pick again.
 * exerciseOptionsFor must be given that result, since it reads a counter the pick has already
 * advanced. The number and order of draws matter: an extra one shifts what follows.
 */
#include "core/exercises/picker.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "core/exercises/rest_scenes.h"
#include "core/time/now.h"
#include "core/util/hash.h"
#include "core/util/json_fields.h"
#include "core/util/json_text.h"

namespace pelu {
namespace {

// restSceneId and sceneIdOf undo each other through this prefix, and pickExercise counts a rest by
// it.
constexpr std::string_view kRestScenePrefix = "rest_scene_";

// Counters read from hand-edited state may sit at the limit; never overflow them.
std::int64_t incremented(std::int64_t v) { return v == std::numeric_limits<std::int64_t>::max() ? v : v + 1; }

std::string_view draw(const MicroWeights& table, Xorshift32& rng) {
  return microIdForDraw(table, rng.nextInt(microWeightTotal(table)));
}

bool hasFarLook(std::string_view id) { return id == "far_look_blinks" || id == "kim_far" || id == "short_break"; }

PickResult finish(PickerState state, std::string id, Xorshift32& rng) {
  std::int64_t prompt = state.captionIndex;
  bool tip = false;
  if (hasFarLook(id)) {
    // With no usable last prompt there is nothing to avoid, so all six are candidates.
    if (state.captionIndex < 0 || state.captionIndex > 5) {
      prompt = rng.nextInt(6);
    } else {
      // Draws among the five other prompts without a retry: results below the last prompt stay,
      // the rest move up one. After prompt 2, a draw of 1 gives 1, 2 gives 3 and 4 gives 5, so 2
      // can't repeat.
      const int a = rng.nextInt(5);
      prompt = a >= state.captionIndex ? a + 1 : a;
    }
    // Tested before the count goes up, so a fresh state gets the tip on its first three far looks.
    tip = state.farLooksShown < 3;
    state.farLooksShown = incremented(state.farLooksShown);
  }
  // Must follow the last draw; a seed taken earlier would replay the prompt's number in the next
  // pick.
  state.seed = rng.seed();
  state.captionIndex = prompt;
  // Without a far look the index may still be -1, so the caption is raised to 0 while the saved
  // state keeps -1.
  return PickResult{std::move(id), std::max<std::int64_t>(prompt, 0), tip, std::move(state)};
}

}  // namespace

// --- PickerState -----------------------------------------------------------------------------

PickerState PickerState::fresh(std::int64_t seed) {
  PickerState s;
  s.seed = Xorshift32(seed).seed();
  return s;
}

// The seed argument matters only when a fresh state is built; an object without a "seed" key gets
// the struct's default seed instead.
PickerState PickerState::parse(std::optional<std::string_view> text, std::int64_t seed) noexcept {
  if (!text) return fresh(seed);
  const auto blank = std::all_of(text->begin(), text->end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  });
  if (blank) return fresh(seed);
  try {
    const nlohmann::json j = parseStoredJson(*text);
    if (j.is_object()) return fromJson(j);
  } catch (...) {
  }
  return fresh(seed);
}

PickerState PickerState::fromJson(const nlohmann::json& object) noexcept {
  PickerState s;
  if (!object.is_object()) return s;
  try {
    if (const auto seed = readIntFieldTruncating(object, "seed")) s.seed = Xorshift32(*seed).seed();
    s.lastMicroId = readStringField(object, "lastMicroId");
    s.captionIndex = readIntFieldTruncating(object, "captionIndex").value_or(-1);
    s.farLooksShown = readIntFieldTruncating(object, "farLooksShown").value_or(0);
    s.blinkDayKey = readStringField(object, "blinkDayKey");
    if (const auto it = object.find("blinkSlotsDone"); it != object.end() && it->is_array()) {
      for (const auto& element : *it)
        if (const auto v = readJsonIntTruncating(element)) s.blinkSlotsDone.push_back(*v);
    }
    s.lastSceneId = readStringField(object, "lastSceneId");
    s.restShown = std::max<std::int64_t>(readIntFieldTruncating(object, "restShown").value_or(0), 0);
  } catch (...) {
    // Only allocation can fail here; keep what was read.
  }
  return s;
}

nlohmann::ordered_json PickerState::toJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["seed"] = seed;
  j["lastMicroId"] = orNull(lastMicroId);
  j["captionIndex"] = captionIndex;
  j["farLooksShown"] = farLooksShown;
  j["blinkDayKey"] = orNull(blinkDayKey);
  j["blinkSlotsDone"] = blinkSlotsDone;
  j["lastSceneId"] = orNull(lastSceneId);
  j["restShown"] = restShown;
  return j;
}

std::string PickerState::toJsonString() const {
  return toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// An empty optional means "leave as is", so emptying a string field needs its clear flag, tested
// after the value.
PickerState PickerState::copyWith(const Changes& c) const {
  PickerState s = *this;
  if (c.seed) s.seed = *c.seed;
  if (c.lastMicroId) s.lastMicroId = c.lastMicroId;
  if (c.clearLastMicroId) s.lastMicroId.reset();
  if (c.captionIndex) s.captionIndex = *c.captionIndex;
  if (c.farLooksShown) s.farLooksShown = *c.farLooksShown;
  if (c.blinkDayKey) s.blinkDayKey = c.blinkDayKey;
  if (c.clearBlinkDayKey) s.blinkDayKey.reset();
  if (c.blinkSlotsDone) s.blinkSlotsDone = *c.blinkSlotsDone;
  if (c.lastSceneId) s.lastSceneId = c.lastSceneId;
  if (c.clearLastSceneId) s.lastSceneId.reset();
  if (c.restShown) s.restShown = *c.restShown;
  return s;
}

std::set<std::int64_t> PickerState::blinkDoneOn(WallTime wall, const LocalZone& zone) const {
  // Slots from another day are ignored here, so no reset at midnight is needed.
  if (!blinkDayKey || *blinkDayKey != dayKeyOf(wall, zone)) return {};
  return {blinkSlotsDone.begin(), blinkSlotsDone.end()};
}

PickerState PickerState::markBlinkSlotDone(std::int64_t slot, WallTime wall, const LocalZone& zone) const {
  // Starts from the slots valid on this day, so the first mark of a new day drops the old ones.
  // The set also removes duplicates.
  std::set<std::int64_t> done = blinkDoneOn(wall, zone);
  done.insert(slot);
  PickerState s = *this;
  s.blinkSlotsDone.assign(done.begin(), done.end());
  s.blinkDayKey = dayKeyOf(wall, zone);
  return s;
}

std::string PickerState::toString() const { return "PickerState(" + toJsonString() + ")"; }

std::string PickResult::toString() const {
  return "PickResult(" + exerciseId + ", caption: " + std::to_string(caption) + ", tip: " + (tip ? "true" : "false") +
         ")";
}

// --- Micro draws -----------------------------------------------------------------------------

MicroWeights microWeights(bool desktop, bool night, bool noFarView) {
  if (night || noFarView) return {{"eyes_closed_rest", 70}, {"kim_closed", 30}};
  if (desktop) return {{"far_look_blinks", 50}, {"kim_far", 25}, {"eyes_closed_rest", 15}, {"eye_movement", 10}};
  // These weights add up to 90, not 100: a draw is scaled to the table's own total, so entries can
  // be added or removed without rebalancing.
  return {{"far_look_blinks", 50}, {"kim_far", 25}, {"eyes_closed_rest", 15}};
}

namespace {
// The table's weight of an id, or 0.
int weightOf(const MicroWeights& table, std::string_view id) {
  for (const auto& [entry, weight] : table)
    if (entry == id) return weight;
  return 0;
}
}  // namespace

// Walks the draw order, not the table, exactly as microIdForDraw does. An id missing from
// kMicroDrawOrder therefore counts for nothing and can't be drawn, and the two functions agree on
// the range of r.
int microWeightTotal(const MicroWeights& table) {
  int total = 0;
  for (std::string_view id : kMicroDrawOrder) total += std::max(weightOf(table, id), 0);
  return total;
}

std::string_view microIdForDraw(const MicroWeights& table, int r) {
  std::string_view last;
  for (std::string_view id : kMicroDrawOrder) {
    const int w = weightOf(table, id);
    if (w <= 0) continue;
    // On desktop, r = 80 passes far_look_blinks (30 left) and kim_far (5 left), then falls within
    // the 15 of eyes_closed_rest.
    if (r < w) return id;
    r -= w;
    last = id;
  }
  return last;
}

PickResult pickMicro(const PickerState& state, bool desktop, bool night, bool noFarView) {
  Xorshift32 rng(state.seed);
  const MicroWeights table = microWeights(desktop, night, noFarView);
  std::string_view id = draw(table, rng);
  // A repeat is drawn once more from the table without that id, so the same micro exercise doesn't
  // come twice running. If far_look_blinks repeats on a phone by day, the second draw is over 40:
  // 0 to 24 gives kim_far, 25 to 39 eyes_closed_rest.
  if (state.lastMicroId && id == *state.lastMicroId) {
    MicroWeights rest;
    for (const auto& entry : table)
      if (entry.first != id) rest.push_back(entry);
    // nextInt throws for a total of 0, so a table with no alternative keeps the repeated id.
    if (microWeightTotal(rest) > 0) id = draw(rest, rng);
  }
  PickerState next = state;
  next.lastMicroId = std::string(id);
  return finish(std::move(next), std::string(id), rng);
}

PickResult pickExercise(const PickerState& state, BreakKind kind, const ScheduleConfig& config, bool desktop,
                        bool night, bool noFarView) {
  if (kind == BreakKind::micro) return pickMicro(state, desktop, night, noFarView);
  Xorshift32 rng(state.seed);
  std::optional<std::string> scene;
  // A scene is resolved only when the mode asks for one; other breaks must not use up a random
  // number here.
  if ((kind == BreakKind::short_ && config.shortMode == ShortRestMode::scene) ||
      (kind == BreakKind::long_ && config.longMode == LongRestMode::scene))
    scene = resolveScene(config.restScene, state, rng);
  std::string id = exerciseIdFor(kind, config, !desktop, scene);
  PickerState next = state;
  if (auto picked = sceneIdOf(id)) {
    next.lastSceneId = std::move(picked);
    next.restShown = incremented(next.restShown);
  }
  return finish(std::move(next), std::move(id), rng);
}

std::string exerciseIdFor(BreakKind kind, const ScheduleConfig& config, bool phone,
                          const std::optional<std::string>& scene) {
  if (kind == BreakKind::micro)
    throw std::invalid_argument("Invalid argument (kind): use pickMicro for micro: " + enumText(kind));
  if (kind == BreakKind::short_ && config.shortMode != ShortRestMode::scene)
    return phone ? "phone_short" : "short_break";
  if (kind == BreakKind::long_ && config.longMode != LongRestMode::scene) return "long_break";
  if (scene) return restSceneId(*scene);
  for (const RestSceneInfo& info : kRestScenes)
    if (info.available) return restSceneId(info.id);
  throw std::logic_error("Bad state: no available rest scene");
}

std::string resolveScene(RestScenePref pref, const PickerState& state, Xorshift32& rng) {
  std::vector<std::string_view> candidates;
  for (const RestSceneInfo& info : kRestScenes)
    if (info.available) candidates.push_back(info.id);
  if (candidates.empty()) throw std::logic_error("Bad state: no available rest scene");
  // A fixed preference returns before the draw and leaves the generator where it was.
  if (pref == RestScenePref::lawn && std::find(candidates.begin(), candidates.end(), "lawn") != candidates.end())
    return "lawn";
  // The last scene is removed only if another remains, so the draw below never faces an empty
  // list. With a single candidate nextInt(1) gives 0 but still advances the generator.
  if (candidates.size() >= 2 && state.lastSceneId) {
    std::erase(candidates, std::string_view(*state.lastSceneId));
  }
  return std::string(candidates[static_cast<std::size_t>(rng.nextInt(static_cast<int>(candidates.size())))]);
}

// --- Options and calendar rules --------------------------------------------------------------

ExerciseOptions exerciseOptionsFor(const ScheduleConfig& config, WallTime wall, const LocalZone& zone,
                                   const PickResult& pick, bool desktop) {
  ExerciseOptions o;
  o.squeeze = config.squeezeEnabled;
  o.night = isNightAt(config, wall, zone);
  o.noFarView = config.noFarView;
  o.desktop = desktop;
  o.soundCues = config.soundCues;
  o.dayIndex = dayIndexOf(wall, zone);
  o.captionIndex = pick.caption;
  o.tip = pick.tip;
  std::optional<std::int64_t> before;
  // The pick has already counted this rest, so 1 is subtracted to get the rests shown before it. A
  // restShown of 1 gives 0 and sets firstRest; 1 to 3 set earlyRest. Other exercises have no
  // count, and the default of 3 keeps both flags off.
  if (sceneIdOf(pick.exerciseId)) before = pick.state.restShown - 1;
  o.firstRest = before == 0;
  o.earlyRest = before.value_or(3) < 3;
  return o;
}

bool isNightAt(const ScheduleConfig& config, WallTime wall, const LocalZone& zone) {
  const int m = minuteOfDay(wall, zone);
  const int s = config.nightStart;
  const int e = config.nightEnd;
  // Equal limits mean no night at all, not a whole day of it.
  if (s == e) return false;
  if (s < e) return s <= m && m < e;
  // The night runs past midnight: from 1320 to 420, minutes 1380 and 300 are inside, while 420 and
  // 720 are not.
  return m >= s || m < e;
}

std::optional<std::int64_t> dueBlinkSlot(WallTime wall, const LocalZone& zone, const std::vector<std::int64_t>& slots,
                                         const std::set<std::int64_t>& done) {
  const int m = minuteOfDay(wall, zone);
  std::optional<std::int64_t> best;
  // The slots need not be sorted. At minute 960, {900, 600} gives 600, and once 600 is done, 900.
  for (std::int64_t slot : slots)
    if (slot <= m && !done.contains(slot) && (!best || slot < *best)) best = slot;
  return best;
}

std::optional<std::string> sceneIdOf(std::string_view id) {
  if (id.size() <= kRestScenePrefix.size() || id.substr(0, kRestScenePrefix.size()) != kRestScenePrefix)
    return std::nullopt;
  return std::string(id.substr(kRestScenePrefix.size()));
}

std::string restSceneId(std::string_view scene) { return std::string(kRestScenePrefix) + std::string(scene); }

}  // namespace pelu

// Mixes in the same fields the defaulted equality compares, so equal states hash alike. A field
// may be left out at the cost of collisions, but nothing equality ignores may be added.
std::size_t std::hash<pelu::PickerState>::operator()(const pelu::PickerState& s) const noexcept {
  using pelu::hashAdd;
  using pelu::hashCombine;
  std::size_t h = 0;
  hashAdd(h, s.seed);
  hashAdd(h, s.lastMicroId);
  hashAdd(h, s.captionIndex);
  hashAdd(h, s.farLooksShown);
  hashAdd(h, s.blinkDayKey);
  for (std::int64_t slot : s.blinkSlotsDone) hashAdd(h, slot);
  hashCombine(h, s.blinkSlotsDone.size());
  hashAdd(h, s.lastSceneId);
  hashAdd(h, s.restShown);
  return h;
}
