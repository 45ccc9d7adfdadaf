// The Qt stand-in of the system's cue sound call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/async/job_wait.h"
#include "platform/windows/qt_cue_sound_system.h"

namespace pelu {
namespace {

QByteArray shortTone(int ms) {
  const int rate = 22050;
  const auto frames = static_cast<std::uint32_t>(rate * ms / 1000);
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
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.append("data");
  u32(frames * 2);
  for (std::uint32_t i = 0; i < frames; ++i)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(1000 * std::sin(i * 0.1))));
  return out;
}

TEST(QtCueSoundSystem, PlaysOnlyAdoptedSoundsFromMemoryAndStops) {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.wav");
  const QString b = dir.filePath("b.wav");
  for (const QString& path : {a, b}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(shortTone(300));
  }
  const char bufferA = 0;
  const char bufferB = 0;
  QtCueSoundSystem system;
  system.adopt(&bufferA, 1, a);
  system.adopt(&bufferB, 1, b);
  EXPECT_EQ(system.effectCount(), 0);  // nothing opened while idle

  const char unknown = 0;
  EXPECT_EQ(system.playSound(&unknown, 0, kCuePlayFlags), 0u);  // never adopted
  EXPECT_EQ(system.playSound(&bufferA, 0, kSndAsync), 0u);      // not from memory
  EXPECT_EQ(system.playSound(&bufferA, 0, kCuePlayFlags), 1u);
  EXPECT_EQ(system.effectCount(), 1);
  EXPECT_TRUE(system.isPlaying(&bufferA));
  EXPECT_EQ(system.playSound(&bufferB, 0, kCuePlayFlags), 1u);
  EXPECT_FALSE(system.isPlaying(&bufferA));  // one sound at a time
  EXPECT_TRUE(system.isPlaying(&bufferB));
  EXPECT_EQ(system.playSound(nullptr, 0, 0), 1u);
  EXPECT_FALSE(system.isPlaying(&bufferB));
  processPostedEvents();
}

}  // namespace
}  // namespace pelu
