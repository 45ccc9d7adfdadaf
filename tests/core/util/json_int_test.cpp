/*
 * Runs the two JSON integer readers over one shared table, so that each input shows both results
 * side by side, then checks the floor division helpers. Numbers and numeric strings are accepted,
 * and everything else, or a value outside the 64-bit range, must come back empty.
 */
#include "core/util/json_int.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/util/floor_mod.h"

using nlohmann::json;
using pelu::readJsonInt;
using pelu::readJsonIntTruncating;

TEST(JsonInt, ReadsIntegersNumbersAndTrimmedStrings) {
  struct Case {
    json in;
    std::optional<std::int64_t> rounded;
    std::optional<std::int64_t> truncated;
  };
  // A fraction in a number rounds half away from zero or is cut off: 2.5 gives 3 or 2, -2.5 gives
  // -3 or -2. In a string it is refused. A double of -2^63 is refused because a literal beyond the
  // range becomes the same double; the next double up, 1024 higher, passes.
  const Case cases[] = {
      {json(1800), 1800, 1800},
      {json(-5), -5, -5},
      {json(1800.4), 1800, 1800},
      {json(2.5), 3, 2},
      {json(-2.5), -3, -2},
      {json(-0.4), 0, 0},
      {json(" 42 "), 42, 42},
      {json("+7"), 7, 7},
      {json("-0x10"), -16, -16},
      {json("0x1F"), 31, 31},
      {json("0X1F"), std::nullopt, std::nullopt},  // only the lower-case prefix is hexadecimal
      {json("-0X10"), std::nullopt, std::nullopt},
      {json("0x"), std::nullopt, std::nullopt},
      {json("1.5"), std::nullopt, std::nullopt},
      {json("abc"), std::nullopt, std::nullopt},
      {json(""), std::nullopt, std::nullopt},
      {json("9223372036854775807"), INT64_MAX, INT64_MAX},
      {json("-9223372036854775808"), INT64_MIN, INT64_MIN},
      {json("9223372036854775808"), std::nullopt, std::nullopt},
      {json(18446744073709551615ULL), std::nullopt, std::nullopt},
      // An integer literal just below the range decodes to a double of exactly -2^63.
      {json::parse("-9223372036854775809"), std::nullopt, std::nullopt},
      {json::parse("-9223372036854775808"), INT64_MIN, INT64_MIN},
      {json(-9223372036854775808.0), std::nullopt, std::nullopt},
      {json(-9223372036854774784.0), -9223372036854774784LL, -9223372036854774784LL},
      {json(1e300), std::nullopt, std::nullopt},
      {json(std::numeric_limits<double>::infinity()), std::nullopt, std::nullopt},
      {json(std::numeric_limits<double>::quiet_NaN()), std::nullopt, std::nullopt},
      {json(true), std::nullopt, std::nullopt},
      {json(nullptr), std::nullopt, std::nullopt},
      {json::array({1}), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readJsonInt(c.in), c.rounded) << c.in.dump();
    EXPECT_EQ(readJsonIntTruncating(c.in), c.truncated) << c.in.dump();
  }
}

// Since -1 = -1 * 7 + 6, the quotient is -1 and the remainder 6, where the built-in operators give
// 0 and -1.
TEST(FloorMod, NegativeValuesRotateLikeTheirRemainders) {
  EXPECT_EQ(pelu::floorMod(-1, 7), 6);
  EXPECT_EQ(pelu::floorMod(-7, 7), 0);
  EXPECT_EQ(pelu::floorMod(8, 7), 1);
  EXPECT_EQ(pelu::floorDiv(-1, 7), -1);
  EXPECT_EQ(pelu::floorDiv(7, 7), 1);
}
