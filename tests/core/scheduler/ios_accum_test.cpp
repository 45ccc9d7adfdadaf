/*
 * Checks the rule that updates the iOS counters when a break ends, and how those counters are read
 * from and written to JSON. Sample values are passed through iosOnBreakEnded or parse, and the
 * result is compared by field or as JSON text.
 */
#include "core/scheduler/ios_accum.h"

#include <gtest/gtest.h>

namespace pelu {
namespace {

// The values are non-zero and differ, so a field that is reset, restarted or kept can be told
// apart.
IosAccum sample(std::optional<std::string> app) {
  IosAccum a;
  a.microSec = 900;
  a.hourSec = 2400;
  a.openApp = std::move(app);
  a.openedAt = 1000;
  a.lastActivityAt = 2000;
  return a;
}

// A micro break clears microSec alone and leaves 2400 in hourSec; short and long breaks clear
// both. An open app stays open but its start moves from 1000 to 5000; without an app the start
// becomes empty, even though the sample had one.
TEST(IosAccumRule, BreakEndResetsTheCounters) {
  const struct {
    std::optional<std::string> app;
    BreakKind kind;
    std::int64_t hourSec;
    std::optional<std::int64_t> openedAt;
  } cases[] = {
      {"com.example.reader", BreakKind::micro, 2400, 5000}, {"com.example.reader", BreakKind::short_, 0, 5000},
      {"com.example.reader", BreakKind::long_, 0, 5000},    {std::nullopt, BreakKind::micro, 2400, std::nullopt},
      {std::nullopt, BreakKind::short_, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    const IosAccum a = iosOnBreakEnded(sample(c.app), c.kind, 5000);
    EXPECT_EQ(a.microSec, 0);
    EXPECT_EQ(a.hourSec, c.hourSec) << enumText(c.kind);
    EXPECT_EQ(a.openApp, c.app);
    EXPECT_EQ(a.openedAt, c.openedAt);
    EXPECT_EQ(a.lastActivityAt, 5000);
  }
}

// A bad field falls back by itself and its neighbours survive. Numeric text is accepted,
// hexadecimal included, and halves round away from zero: 12.5 gives 13, -12.5 gives -13.
// Out-of-range numbers give 0, and text that is no object gives the defaults.
TEST(IosAccumJson, TolerantReading) {
  const struct {
    std::optional<std::string_view> text;
    const char* expected;  // toJsonString of the result
  } cases[] = {
      {R"({"microSec":"90","hourSec":12.5,"openApp":"","openedAt":"x","lastActivityAt":1700000000000})",
       R"({"microSec":90,"hourSec":13,"openApp":null,"openedAt":null,"lastActivityAt":1700000000000})"},
      {R"({"microSec":true,"hourSec":-12.5,"openApp":"app","openedAt":" 0x10 ","extra":1})",
       R"({"microSec":0,"hourSec":-13,"openApp":"app","openedAt":16,"lastActivityAt":null})"},
      {R"({"openApp":7,"microSec":1e300,"openedAt":null})",
       R"({"microSec":0,"hourSec":0,"openApp":null,"openedAt":null,"lastActivityAt":null})"},
      {"[]", R"({"microSec":0,"hourSec":0,"openApp":null,"openedAt":null,"lastActivityAt":null})"},
      {"  ", R"({"microSec":0,"hourSec":0,"openApp":null,"openedAt":null,"lastActivityAt":null})"},
      {"{\"microSec\":", R"({"microSec":0,"hourSec":0,"openApp":null,"openedAt":null,"lastActivityAt":null})"},
      {std::nullopt, R"({"microSec":0,"hourSec":0,"openApp":null,"openedAt":null,"lastActivityAt":null})"},
  };
  for (const auto& c : cases) EXPECT_EQ(IosAccum::parse(c.text).toJsonString(), c.expected) << c.text.value_or("null");
}

TEST(IosAccumJson, RoundTripAndForms) {
  const IosAccum a = sample("com.example.reader");
  EXPECT_EQ(IosAccum::parse(a.toJsonString()), a);
  EXPECT_EQ(
      a.toString(),
      R"(IosAccum({"microSec":900,"hourSec":2400,"openApp":"com.example.reader","openedAt":1000,"lastActivityAt":2000}))");
  // Equal values must have equal hashes, also after a trip through JSON.
  EXPECT_EQ(std::hash<IosAccum>{}(a), std::hash<IosAccum>{}(IosAccum::parse(a.toJsonString())));
  EXPECT_EQ(IosAccum::parse(IosAccum{}.toJsonString()), IosAccum{});
}

}  // namespace
}  // namespace pelu
