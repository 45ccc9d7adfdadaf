#pragma once
// A mono 16-bit PCM WAV file holding a quiet 440 Hz tone, for the tests of the real players.

#include <QByteArray>

#include <cmath>
#include <cstdint>

namespace pelu {

inline QByteArray toneWav(double seconds, int rate = 22050) {
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  QByteArray out;
  auto u32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&out](std::uint16_t v) {
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>(v >> 8));
  };
  out.append("RIFF");
  u32(36 + frames * 2);
  out.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out.append("data");
  u32(frames * 2);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double s = 0.05 * std::sin(2 * 3.14159265358979 * 440.0 * i / rate);
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767)));
  }
  return out;
}

}  // namespace pelu
