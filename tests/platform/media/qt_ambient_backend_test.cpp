// The ambient player on the real Qt audio player, with a generated WAV file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/async/job_wait.h"
#include "platform/media/media_ambient_player.h"
#include "platform/media/qt_ambient_backend.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

// A mono 16-bit PCM WAV file with a quiet tone.
QByteArray toneWav(double seconds, int rate = 22050) {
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

void runFor(std::chrono::milliseconds d) {
  QDeadlineTimer deadline(d.count());
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(QtAmbientBackend, PlaysAGeneratedBedPastTheConfirmAndStops) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath("assets/relax"));
  QFile file(dir.filePath("assets/relax/bed.wav"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(toneWav(4.0));
  file.close();

  std::vector<std::string> logs;
  MediaAmbientPlayer player(std::make_unique<QtAmbientBackend>(dir.filePath("assets")),
                            std::make_shared<QtAmbientTimers>(),
                            [&logs](const std::string& line) { logs.push_back(line); });
  auto started = player.start("assets/relax/bed.wav");
  ASSERT_TRUE(waitForJob(started, 10000));
  EXPECT_EQ(player.state(), MediaAmbientPlayer::State::playing) << (logs.empty() ? "" : logs.front());

  runFor(2500ms);  // past the 2 s check: the voice really plays
  EXPECT_EQ(player.state(), MediaAmbientPlayer::State::playing) << (logs.empty() ? "" : logs.front());
  EXPECT_EQ(player.fadeGain(), 1.0);
  ASSERT_TRUE(player.duration().has_value());
  EXPECT_NEAR(std::chrono::duration<double>(*player.duration()).count(), 4.0, 0.1);
  EXPECT_FALSE(player.nativeLooping());

  auto stopped = player.stop(200ms);
  ASSERT_TRUE(waitForJob(stopped, 5000));
  EXPECT_EQ(player.state(), MediaAmbientPlayer::State::idle);
  EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST(QtAmbientBackend, AMissingFileLeavesTheBedSilent) {
  QTemporaryDir dir;
  std::vector<std::string> logs;
  MediaAmbientPlayer player(std::make_unique<QtAmbientBackend>(dir.filePath("assets")),
                            std::make_shared<QtAmbientTimers>(),
                            [&logs](const std::string& line) { logs.push_back(line); });
  auto started = player.start("assets/relax/none.wav");
  ASSERT_TRUE(waitForJob(started, 5000));
  EXPECT_EQ(player.state(), MediaAmbientPlayer::State::idle);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], "pelu_pelu ambient: ambient bed failed, staying silent: no such asset: assets/relax/none.wav");
}

}  // namespace
}  // namespace pelu
