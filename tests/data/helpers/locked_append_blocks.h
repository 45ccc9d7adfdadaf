#pragma once
// What each writer appends in the several-processes test of the history lock
// (tests/data/locked_append_test.cpp and its helper, locked_appender.cpp): numbered blocks of
// several long lines, each block in one append, so a torn or overwritten append shows.

#include <string>

namespace pelu::testing {

inline constexpr int kAppendsPerWriter = 120;
inline constexpr int kLinesPerAppend = 3;
inline constexpr std::size_t kLineFill = 1500;

inline std::string appendBlock(const std::string& writer, int n) {
  std::string out;
  for (int line = 0; line < kLinesPerAppend; ++line)
    out += writer + " " + std::to_string(n) + " " + std::to_string(line) + " " + std::string(kLineFill, 'x') + "\n";
  return out;
}

}  // namespace pelu::testing
