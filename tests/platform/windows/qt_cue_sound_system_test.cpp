// The Qt stand-in of the system's cue sound call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "testing/job_wait.h"
#include "platform/windows/qt_cue_sound_system.h"
#include "platform/media/tone_wav.h"

namespace pelu {
namespace {

TEST(QtCueSoundSystem, PlaysOnlyAdoptedSoundsFromMemoryAndStops) {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.wav");
  const QString b = dir.filePath("b.wav");
  for (const QString& path : {a, b}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(toneWav(0.3));
  }
  const char bufferA = 0;
  const char bufferB = 0;
  QtCueSoundSystem system;
  system.adopt(&bufferA, 1, a.toStdString());
  system.adopt(&bufferB, 1, b.toStdString());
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
  // Qt reads the files on a thread of its own that it stops at exit, losing any read still
  // under way: the test ends once both files are read.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !system.isLoading(); }, 5000));
  processPostedEvents();
}

}  // namespace
}  // namespace pelu
