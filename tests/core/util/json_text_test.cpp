/*
 * Checks that stored JSON survives a number too large for a double: the scan rewrites it to null,
 * the parser goes on, and each reader then falls back for that one field. It also checks the
 * nesting limit, past which the whole text is refused as a discarded value.
 */
#include "core/util/json_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/exercises/picker.h"
#include "core/history/history_event.h"
#include "core/scheduler/ios_accum.h"
#include "core/scheduler/scheduler_state.h"
#include "testing/zone_guard.h"

using nlohmann::json;
using namespace pelu;

TEST(StoredJson, ANumberBeyondTheDoubleRangeReadsAsNull) {
  // 400 digits exceed the double range of about 1.8e308 without any exponent, so looking for an
  // "e" alone would miss this number.
  const std::string huge(400, '9');
  struct Case {
    std::string text;
    json expected;  // discarded: unreadable
  } const cases[] = {
      {R"({"a":1e400,"b":2})", json::parse(R"({"a":null,"b":2})")},
      {R"([-1E+400, 1e-400, 3])", json::parse("[null, 0.0, 3]")},
      {"{\"a\":" + huge + ",\"b\":\"1e400\"}", json::parse(R"({"a":null,"b":"1e400"})")},
      {R"({"s":"quote \" and 1e999 inside","n":12345678901234567890})",
       json::parse(R"({"s":"quote \" and 1e999 inside","n":12345678901234567890})")},
      {R"({"a":1e400)", json(json::value_t::discarded)},  // still malformed
  };
  for (const Case& c : cases) {
    const json got = parseStoredJson(c.text);
    // A discarded value does not compare equal even to another discarded one, so this case needs
    // its own check.
    if (c.expected.is_discarded()) {
      EXPECT_TRUE(got.is_discarded()) << c.text;
    } else {
      EXPECT_EQ(got, c.expected) << c.text;
    }
  }
  EXPECT_FALSE(scanJsonText(R"({"a":[1,2.5e10,-3]})").rewritten);  // nothing to rewrite: no copy
}

TEST(StoredJson, NestingPastTheLimitIsRefused) {
  // The depth counts open brackets: nested(3) is "[[[]]]", which a limit of 2 refuses.
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_FALSE(parseStoredJson(nested(kMaxJsonDepth)).is_discarded());
  EXPECT_TRUE(parseStoredJson(nested(kMaxJsonDepth + 1)).is_discarded());
  EXPECT_TRUE(parseStoredJson("{\"a\":" + nested(100'000) + "}").is_discarded());
  // Brackets inside strings do not count.
  EXPECT_FALSE(parseStoredJson("{\"a\":\"" + std::string(500, '[') + "\"}").is_discarded());
  EXPECT_TRUE(scanJsonText(nested(3), 2).tooDeep);
  EXPECT_FALSE(scanJsonText(nested(2), 2).tooDeep);
}

// Every stored form of the core keeps its other fields when one number overflows.
TEST(StoredJson, EachReaderLosesOnlyTheOverflowingField) {
  const auto line = HistoryEvent::tryParseLine(
      R"({"v":1,"t":"2024-03-05T13:07:09.123Z","type":"break","kind":"micro","actualSec":1e400,"plannedSec":40})",
      pelu::testing::localZone());
  ASSERT_TRUE(line);
  EXPECT_EQ(line->actualSec, std::nullopt);
  EXPECT_EQ(line->plannedSec, 40);

  // The lost captionIndex reads as -1, while the stored seed 12 is kept and not replaced by the 77
  // passed in.
  const PickerState picker =
      PickerState::parse(std::string_view(R"({"seed":12,"captionIndex":1e400,"restShown":3})"), 77);
  EXPECT_EQ(picker.seed, 12u);
  EXPECT_EQ(picker.restShown, 3);
  EXPECT_EQ(picker.captionIndex, -1);

  const ScheduleConfig& desktop = ScheduleConfig::forPlatform(PlatformKind::windows);
  // A negative overflow is treated like a positive one: microActiveMs falls back to zero, while
  // 5000 ms is still read as five seconds.
  const auto state = SchedulerState::tryParse(
      R"({"preToastSent":true,"microActiveMs":-1e400,"shortActiveMs":5000,"dayKey":"2024-03-05"})",
      SharedConfig(desktop));
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->preToastSent);
  EXPECT_EQ(state->shortActive, std::chrono::seconds(5));
  EXPECT_EQ(state->dayKey, "2024-03-05");
  EXPECT_EQ(state->microActive, Micros(0));
}
