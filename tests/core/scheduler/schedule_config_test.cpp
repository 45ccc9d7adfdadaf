/*
 * Pins how a schedule config is read from JSON, written back, copied, compared and hashed. The
 * reader takes a JSON value and a config of defaults, and a key that is absent or unusable falls
 * back to those defaults. The platform configs serve as both defaults and expected values, and
 * copyWith builds the variants. The last test covers the shared holder, which compares the configs
 * it holds and not their addresses.
 */
#include "core/scheduler/schedule_config.h"

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono;
using nlohmann::json;
using pelu::PlatformKind;
using pelu::ScheduleConfig;

namespace {

const ScheduleConfig& desktop() { return ScheduleConfig::forPlatform(PlatformKind::windows); }

}  // namespace

TEST(ScheduleConfigReader, ReadsEachKeyTolerantly) {
  // Each case reads one object over the desktop default and checks the one field it touches.
  using Check = std::function<bool(const ScheduleConfig&)>;
  // The text is both the input and the failure message, so a failing row names itself.
  struct Case {
    const char* json;
    Check check;
  };
  // For the hourly interval, zero, a negative number and null all mean "off", while a value of the
  // wrong type keeps the default. Fractions are rounded to whole seconds before the range check:
  // 0.5 becomes 1 and is accepted, 0.4 becomes 0 and leaves the micro break at 40. Numbers may
  // also come as text, and numbers far too large keep the default. Enum names are case-sensitive,
  // so "Strict" leaves the friction balanced. A switch accepts the text "false" but not the number
  // 0.
  const Case cases[] = {
      {R"({"shortEverySec": 0})", [](auto& c) { return !c.shortEvery; }},
      {R"({"shortEverySec": -5})", [](auto& c) { return !c.shortEvery; }},
      {R"({"shortEverySec": null})", [](auto& c) { return !c.shortEvery; }},
      {R"({"shortEverySec": "abc"})", [](auto& c) { return c.shortEvery == seconds(3600); }},
      {R"({"shortEverySec": true})", [](auto& c) { return c.shortEvery == seconds(3600); }},
      {R"({"shortEverySec": "1800"})", [](auto& c) { return c.shortEvery == seconds(1800); }},
      {R"({"shortEverySec": 1800.4})", [](auto& c) { return c.shortEvery == seconds(1800); }},
      {R"({"longEverySec": " 0x1C20 "})", [](auto& c) { return c.longEvery == seconds(7200); }},
      {R"({"longEverySec": [1]})", [](auto& c) { return c.longEvery == seconds(7200); }},
      {R"({"microDurationSec": -1})", [](auto& c) { return c.microDuration == seconds(40); }},
      // A break lasts at least a second; a shorter stored length keeps the default.
      {R"({"microDurationSec": 0})", [](auto& c) { return c.microDuration == seconds(40); }},
      {R"({"microDurationSec": 0.4})", [](auto& c) { return c.microDuration == seconds(40); }},
      {R"({"microDurationSec": 0.5})", [](auto& c) { return c.microDuration == seconds(1); }},
      {R"({"shortDurationSec": 0})", [](auto& c) { return c.shortDuration == seconds(300); }},
      {R"({"longDurationSec": "0"})", [](auto& c) { return c.longDuration == seconds(600); }},
      {R"({"longDurationSec": 1})", [](auto& c) { return c.longDuration == seconds(1); }},
      {R"({"typingPauseSec": 0})", [](auto& c) { return c.typingPause == seconds(0); }},
      {R"({"microDurationSec": 2.5})", [](auto& c) { return c.microDuration == seconds(3); }},
      {R"({"idleGraceSec": 1e300})", [](auto& c) { return c.idleGrace == seconds(120); }},
      {R"({"idleGraceSec": 9223372036854775807})", [](auto& c) { return c.idleGrace == seconds(120); }},
      {R"({"shortEverySec": 9223372036854775807})", [](auto& c) { return c.shortEvery == seconds(3600); }},
      {R"({"nightStart": 1440})", [](auto& c) { return c.nightStart == 1260; }},
      {R"({"nightEnd": -1})", [](auto& c) { return c.nightEnd == 360; }},
      {R"({"nightStart": 0})", [](auto& c) { return c.nightStart == 0; }},
      {R"({"friction": "Strict"})", [](auto& c) { return c.friction == pelu::Friction::balanced; }},
      {R"({"friction": "strict"})", [](auto& c) { return c.friction == pelu::Friction::strict; }},
      {R"({"restSound": 2})", [](auto& c) { return c.restSound == pelu::RestSound::nature; }},
      {R"({"squeezeEnabled": "false"})", [](auto& c) { return !c.squeezeEnabled; }},
      {R"({"squeezeEnabled": 0})", [](auto& c) { return c.squeezeEnabled; }},
      {R"({"headsUpEnabled": "TRUE"})", [](auto& c) { return c.headsUpEnabled; }},
      {R"({"blinkSlots": [600, "840", 1080.0, "x", null]})",
       [](auto& c) {
         // Bad elements are dropped one by one, not the whole list: "840" and 1080.0 are read as
         // numbers, "x" and null disappear, and the order stays.
         return c.blinkSlots == std::vector<std::int64_t>{600, 840, 1080};
       }},
      {R"({"blinkSlots": "600"})", [](auto& c) { return c.blinkSlots == desktop().blinkSlots; }},
      {R"({"blinkSlots": []})", [](auto& c) { return c.blinkSlots.empty(); }},
      {R"({"trackedApps": ["a", 1, null, "b"]})",
       [](auto& c) {
         // Text lists take only text; the number 1 is dropped, not turned into "1".
         return c.trackedApps == std::vector<std::string>{"a", "b"};
       }},
      {R"({"deferApps": {"a": 1}})", [](auto& c) { return c.deferApps.empty(); }},
  };
  for (const auto& c : cases) {
    // Starts from the desktop defaults in every row, so an unreadable value shows up as the
    // desktop value.
    const ScheduleConfig read = ScheduleConfig::fromJson(json::parse(c.json), desktop());
    EXPECT_TRUE(c.check(read)) << c.json;
  }
}

TEST(ScheduleConfigReader, EmptyOrNonObjectGivesTheDefaults) {
  for (const auto& platform : {PlatformKind::windows, PlatformKind::android, PlatformKind::ios}) {
    const ScheduleConfig& d = ScheduleConfig::forPlatform(platform);
    // An empty object, an array, a text and null (the default-built json) all have to give back
    // the passed defaults unchanged, without throwing.
    EXPECT_EQ(ScheduleConfig::fromJson(json::object(), d), d);
    EXPECT_EQ(ScheduleConfig::fromJson(json::array({1, 2}), d), d);
    EXPECT_EQ(ScheduleConfig::fromJson(json("text"), d), d);
    EXPECT_EQ(ScheduleConfig::fromJson(json(), d), d);
  }
}

TEST(ScheduleConfigJson, RoundTripsOverAnyDefaults) {
  // The last config holds the hard cases: both optional intervals off, an empty list and a text
  // with quotes in it.
  const ScheduleConfig configs[] = {
      desktop(),
      ScheduleConfig::forPlatform(PlatformKind::android),
      ScheduleConfig::forPlatform(PlatformKind::ios),
      desktop().copyWith({.microEvery = seconds(900),
                          .friction = pelu::Friction::strict,
                          .blinkSlots = std::vector<std::int64_t>{},
                          .trackedApps = std::vector<std::string>{"mail", "chat \"x\""},
                          .restScene = pelu::RestScenePref::tree,
                          .clearShortEvery = true,
                          .clearLongEvery = true}),
  };
  for (const auto& config : configs) {
    // Reads each config over each other's defaults as well as its own. This holds only if toJson
    // writes out every field: an interval that is off must be written as null, because a left-out
    // key would pick up the interval of the other defaults.
    for (const auto& defaults : configs) {
      // Plain json sorts its keys, so this also shows that reading does not depend on the order
      // they were written in.
      const json written = config.toJson();
      EXPECT_EQ(ScheduleConfig::fromJson(written, defaults), config) << config.toString();
    }
  }
}

TEST(ScheduleConfigJson, WritesVersionFirstThenTheKeysInFieldOrder) {
  // Keep auto here: converting to plain json would sort the keys and lose the order under test.
  const auto j = ScheduleConfig::forPlatform(PlatformKind::android).toJson();
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> expected = {"v",
                                             "microEverySec",
                                             "microDurationSec",
                                             "shortEverySec",
                                             "shortDurationSec",
                                             "shortAsPrompt",
                                             "longEverySec",
                                             "longDurationSec",
                                             "idleGraceSec",
                                             "microResetRestSec",
                                             "sessionResetRestSec",
                                             "headsUpEnabled",
                                             "headsUpLeadSec",
                                             "preBreakToastLeadSec",
                                             "quietCooldownSec",
                                             "typingPauseSec",
                                             "typingCapSec",
                                             "postBreakGuardSec",
                                             "autoCompleteGraceSec",
                                             "friction",
                                             "nightStart",
                                             "nightEnd",
                                             "squeezeEnabled",
                                             "noFarView",
                                             "soundCues",
                                             "blinkSlots",
                                             "trackedApps",
                                             "deferApps",
                                             "wholePhone",
                                             "shortMode",
                                             "longMode",
                                             "restScene",
                                             "restSound"};
  EXPECT_EQ(keys, expected);
  // An interval that is off keeps its key, with null as the value.
  EXPECT_TRUE(j["longEverySec"].is_null());
  EXPECT_EQ(j["friction"], "gentle");
  EXPECT_EQ(j["deferApps"][1], "com.waze");
  // Durations are written as whole seconds, truncated.
  EXPECT_EQ(desktop().copyWith({.microDuration = milliseconds(40'900)}).toJson()["microDurationSec"], 40);
}

TEST(ScheduleConfig, PlatformDefaultsCopyWithEqualityAndHash) {
  EXPECT_EQ(ScheduleConfig::forPlatform(PlatformKind::macos), desktop());
  EXPECT_EQ(ScheduleConfig::forPlatform(PlatformKind::other), desktop());
  // Compares addresses: both platforms share one config object, not two equal ones.
  EXPECT_EQ(&ScheduleConfig::forPlatform(PlatformKind::other), &desktop());
  const auto& android = ScheduleConfig::forPlatform(PlatformKind::android);
  EXPECT_FALSE(android.longEvery);
  EXPECT_EQ(android.deferApps.size(), 4u);
  EXPECT_NE(android, ScheduleConfig::forPlatform(PlatformKind::ios));

  // The clear flag wins when a value is given too. It exists because a field left out of copyWith
  // means "keep the current value", so leaving out longEvery could not switch it off.
  const ScheduleConfig cleared = desktop().copyWith({.longEvery = hours(3), .clearLongEvery = true});
  EXPECT_FALSE(cleared.longEvery);
  EXPECT_EQ(cleared.shortEvery, seconds(3600));
  EXPECT_EQ(desktop().copyWith({.longEvery = hours(3)}).longEvery, hours(3));
  EXPECT_EQ(desktop().copyWith({}), desktop());

  const std::hash<ScheduleConfig> hash;
  // Same slots in another order: lists compare element by element, so these are different configs.
  const ScheduleConfig a = desktop().copyWith({.blinkSlots = std::vector<std::int64_t>{600, 840}});
  const ScheduleConfig b = desktop().copyWith({.blinkSlots = std::vector<std::int64_t>{840, 600}});
  EXPECT_NE(a, b);
  // Equal configs built separately must hash alike, or lookups in hashed containers would miss
  // them.
  EXPECT_EQ(hash(a), hash(desktop().copyWith({.blinkSlots = std::vector<std::int64_t>{600, 840}})));
  // Unequal values may share a hash in general; this pair checks that list order feeds into it.
  EXPECT_NE(hash(a), hash(b));
  // Off and a zero interval stay distinct in memory, although the JSON reader turns a stored 0
  // into off.
  EXPECT_NE(desktop().copyWith({.clearShortEvery = true}), desktop().copyWith({.shortEvery = seconds(0)}));
}

TEST(SharedConfig, ComparesByValue) {
  const pelu::SharedConfig a(desktop());
  const pelu::SharedConfig b(desktop());
  // Two holders made from the same config own separate objects, so the equality below cannot come
  // from a shared pointer.
  EXPECT_NE(a.ptr(), b.ptr());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, pelu::SharedConfig(desktop().copyWith({.soundCues = false})));
  // A default-built holder carries the desktop config, so it can be compared without a null check.
  EXPECT_EQ(pelu::SharedConfig(), a);
}
