/*
 * Converts between instants and ISO-8601 text without keeping any state. Formatting lets the zone
 * split the instant into local fields and prints them with its offset. Parsing moves one cursor
 * through the text, returns nothing at the first mismatch, and builds the instant by UTC
 * arithmetic when the text carries an offset or through the zone when it doesn't.
 */
#include "core/history/iso8601.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace pelu {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `n` digits at `pos`, advancing it.
bool digits(std::string_view s, std::size_t& pos, int n, int& out) {
  // Checking the length first keeps the loop inside the view; on failure neither pos nor out has
  // changed.
  if (pos + static_cast<std::size_t>(n) > s.size()) return false;
  int v = 0;
  for (int i = 0; i < n; ++i) {
    const char c = s[pos + static_cast<std::size_t>(i)];
    if (!isDigit(c)) return false;
    v = v * 10 + (c - '0');
  }
  pos += static_cast<std::size_t>(n);
  out = v;
  return true;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must already be 1..12, because it indexes the table.
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::string formatLocalIso8601(WallTime t, const LocalZone& zone) {
  const LocalDateTime l = zone.toLocal(t);
  const int offset = l.utcOffsetSeconds;
  // The sign is printed separately, so the fields need the magnitude: -12600 becomes "-03:30".
  const int absOffset = offset < 0 ? -offset : offset;
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", l.year, l.month, l.day, l.hour,
                l.minute, l.second, l.microsecond / 1000, offset < 0 ? '-' : '+', absOffset / 3600,
                (absOffset / 60) % 60);
  return buf;
}

std::optional<WallTime> parseIso8601(std::string_view s, const LocalZone& zone) noexcept {
  std::size_t pos = 0;
  int year, month, day;
  if (!digits(s, pos, 4, year)) return std::nullopt;
  if (pos >= s.size() || s[pos++] != '-') return std::nullopt;
  if (!digits(s, pos, 2, month)) return std::nullopt;
  if (pos >= s.size() || s[pos++] != '-') return std::nullopt;
  if (!digits(s, pos, 2, day)) return std::nullopt;
  // The month is tested before daysInMonth uses it as an index; 2023-02-29 fails here because 29 >
  // 28.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;

  int hour = 0, minute = 0, second = 0, micros = 0;
  std::optional<int> offsetSeconds;
  if (pos < s.size()) {
    if (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ') return std::nullopt;
    ++pos;
    if (!digits(s, pos, 2, hour)) return std::nullopt;
    if (pos >= s.size() || s[pos++] != ':') return std::nullopt;
    if (!digits(s, pos, 2, minute)) return std::nullopt;
    if (pos < s.size() && s[pos] == ':') {
      ++pos;
      if (!digits(s, pos, 2, second)) return std::nullopt;
      if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
        ++pos;
        const std::size_t start = pos;
        // The first fraction digit is worth 100000 microseconds, so ".5" gives 500000. After six
        // digits scale reaches 0 and further digits are only skipped.
        int scale = 100000;
        while (pos < s.size() && isDigit(s[pos])) {
          if (scale > 0) {
            micros += (s[pos] - '0') * scale;
            scale /= 10;
          }
          ++pos;
        }
        if (pos == start) return std::nullopt;
      }
    }
    // Hour 24 and leap second 60 are rejected.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    if (pos < s.size()) {
      const char z = s[pos];
      if (z == 'Z' || z == 'z') {
        ++pos;
        offsetSeconds = 0;
      } else if (z == '+' || z == '-') {
        ++pos;
        int oh = 0, om = 0;
        if (!digits(s, pos, 2, oh)) return std::nullopt;
        if (pos < s.size()) {
          if (s[pos] == ':') ++pos;
          if (!digits(s, pos, 2, om)) return std::nullopt;
        }
        if (oh > 23 || om > 59) return std::nullopt;
        offsetSeconds = (z == '-' ? -1 : 1) * (oh * 3600 + om * 60);
      } else {
        return std::nullopt;
      }
    }
    if (pos != s.size()) return std::nullopt;
  }

  if (offsetSeconds) {
    // Local time minus offset is UTC: 14:07:09+01:00 becomes 13:07:09.
    const std::int64_t seconds =
        daysFromCivil(year, month, day) * 86400 + hour * 3600LL + minute * 60LL + second - *offsetSeconds;
    return WallTime(Micros(seconds * 1'000'000 + micros));
  }
  return zone.fromLocal(year, month, day, hour, minute, second, micros);
}

}  // namespace pelu
