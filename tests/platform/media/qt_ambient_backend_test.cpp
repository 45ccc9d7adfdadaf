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

#include "testing/job_wait.h"
#include "platform/media/media_ambient_player.h"
#include "platform/media/qt_ambient_backend.h"
#include "platform/media/tone_wav.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

// Waits in real time while the event loop keeps running, since the Qt player and the timers
// deliver through it. A plain sleep would hold up the very events the test waits for. Each round
// handles events for at most 10 ms, so the deadline is checked often.
void runFor(std::chrono::milliseconds d) {
  QDeadlineTimer deadline(d.count());
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The tone lasts 4 s because a file of 3 s or less would loop natively, and the test wants the
// other branch. The length is compared with a tolerance, as a real decoder reports it.
TEST(QtAmbientBackend, PlaysAGeneratedBedPastTheConfirmAndStops) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath("assets/relax"));
  QFile file(dir.filePath("assets/relax/bed.wav"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(toneWav(4.0));
  file.close();

  std::vector<std::string> logs;
  // The backend is given the assets folder itself, while asset names also begin with "assets/".
  // The leading folder is dropped on the way, so the file is found at assets/relax/bed.wav and not
  // under a doubled folder.
  MediaAmbientPlayer player(std::make_unique<QtAmbientBackend>(dir.filePath("assets")), qtTimerSource(),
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

// The start job still comes to an end, so a caller waiting for it is not left hanging. The failure
// shows in the idle state and the single log line.
TEST(QtAmbientBackend, AMissingFileLeavesTheBedSilent) {
  QTemporaryDir dir;
  std::vector<std::string> logs;
  MediaAmbientPlayer player(std::make_unique<QtAmbientBackend>(dir.filePath("assets")), qtTimerSource(),
                            [&logs](const std::string& line) { logs.push_back(line); });
  auto started = player.start("assets/relax/none.wav");
  ASSERT_TRUE(waitForJob(started, 5000));
  EXPECT_EQ(player.state(), MediaAmbientPlayer::State::idle);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], "pelu_pelu ambient: ambient bed failed, staying silent: no such asset: assets/relax/none.wav");
}

}  // namespace
}  // namespace pelu
