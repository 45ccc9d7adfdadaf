#pragma once
// A mono 16-bit PCM WAV file holding a quiet 440 Hz tone, as bytes (no Qt: the Windows tests
// under wine use it too).

#include <cmath>
#include <cstdint>
#include <string>

namespace pelu {

inline std::string toneWavBytes(double seconds, int rate = 22050) {
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  std::string out;
  auto u32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&out](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  out += "RIFF";
  u32(36 + frames * 2);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out += "data";
  u32(frames * 2);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double s = 0.05 * std::sin(2 * 3.14159265358979 * 440.0 * i / rate);
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767)));
  }
  return out;
}

}  // namespace pelu
