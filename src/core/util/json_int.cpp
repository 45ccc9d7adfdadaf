#include "core/util/json_int.h"

#include <cctype>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace pelu {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::optional<std::int64_t> fromDouble(double d, bool round) {
  if (!std::isfinite(d)) return std::nullopt;
  const double r = round ? std::round(d) : std::trunc(d);  // std::round: halves away from zero
  // Doubles at or beyond 2^63 do not fit. -2^63 itself is refused too: an integer literal
  // below the 64-bit range reaches us as a double rounded to exactly -2^63, and must not
  // read as the smallest integer.
  if (r >= 9223372036854775808.0 || r <= -9223372036854775808.0) return std::nullopt;
  return static_cast<std::int64_t>(r);
}

std::optional<std::int64_t> read(const nlohmann::json& v, bool round) {
  switch (v.type()) {
    case nlohmann::json::value_t::number_integer:
      return v.get<std::int64_t>();
    case nlohmann::json::value_t::number_unsigned: {
      const auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
      return static_cast<std::int64_t>(u);
    }
    case nlohmann::json::value_t::number_float:
      return fromDouble(v.get<double>(), round);
    case nlohmann::json::value_t::string:
      return parseIntText(v.get_ref<const std::string&>());
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<std::int64_t> parseIntText(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && text[1] == 'x') {  // lower-case "0x" only
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  // Accumulate as a negative number so that INT64_MIN parses.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t acc = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    if (acc < (kMin + digit) / static_cast<std::int64_t>(base)) return std::nullopt;
    acc = acc * static_cast<std::int64_t>(base) - digit;
  }
  if (!negative) {
    if (acc == kMin) return std::nullopt;
    return -acc;
  }
  return acc;
}

std::optional<std::int64_t> readJsonInt(const nlohmann::json& value) { return read(value, true); }

std::optional<std::int64_t> readJsonIntTruncating(const nlohmann::json& value) { return read(value, false); }

}  // namespace pelu
