// The desktop cue player: loading the cue files once, playing from memory, falling back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "testing/job_wait.h"
#include "platform/windows/system_alert_cue_sound_player.h"
#include "platform/windows/windows_cue_sound_player.h"

namespace pelu {
namespace {

// A WAV header followed by `extra` bytes of samples.
QByteArray wavBytes(int extra = 16, const char* magic = "RIFF", const char* form = "WAVE") {
  // Layout: magic at 0, size field at 4, form at 8, then 32 zero bytes up to 44. With the default
  // 16 sample bytes the result has 60. The size field is fixed and does not follow `extra`.
  QByteArray b(magic, 4);
  // The length is passed explicitly because the literal holds zero bytes, at which a plain C
  // string would end.
  b.append(QByteArray("\x24\x00\x00\x00", 4));
  b.append(form, 4);
  b.append(QByteArray(32, '\0'));  // rest of the 44-byte header
  b.append(QByteArray(extra, '\x01'));
  return b;
}

// Stands in for the system's sound calls: it plays nothing, records what it is asked for, and can
// be told to refuse or to throw.
struct FakeSystem final : CueSoundSystem {
  struct Call {
    const void* sound;
    std::intptr_t module;
    std::uint32_t flags;
  };
  std::vector<QString> adopted;
  std::vector<Call> calls;
  // Returned by playSound; 0 stands for a refusal.
  std::uint32_t answer = 1;
  bool throwOnPlay = false;
  int alerts = 0;

  // Keeps the file name alone, so the size of the list tells how many cue files were accepted, and
  // its order how they were read.
  void adopt(const void*, std::size_t, const std::string& file) override {
    adopted.push_back(QString::fromStdString(file));
  }
  std::uint32_t playSound(const void* sound, std::intptr_t module, std::uint32_t flags) override {
    // Recorded before the throw, so a call that fails still counts.
    calls.push_back({sound, module, flags});
    if (throwOnPlay) throw std::runtime_error("system gone");
    return answer;
  }
  void playAlert() override { ++alerts; }
};

// Gives each test a temporary folder with a valid file for every cue. Tests spoil or remove files
// before the first load.
class CueSoundPlayerTest : public ::testing::Test {
 protected:
  // Also called by hand inside a test to start over: it rewrites the files and replaces system_
  // with a fake whose counters are at zero.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkpath("assets/sounds");
    for (CueSound cue : cueSoundValues()) write(cue, wavBytes());
    system_ = std::make_shared<FakeSystem>();
  }

  void write(CueSound cue, const QByteArray& bytes) {
    QFile f(dir_.filePath(QString::fromStdString(cueSoundAsset(cue))));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void remove(CueSound cue) { QFile::remove(dir_.filePath(QString::fromStdString(cueSoundAsset(cue)))); }

  // Created on first use and bound to the system_ of that moment. After system_ is replaced,
  // player_ has to be reset, or the old fake would go on receiving the calls.
  WindowsCueSoundPlayer& player() {
    if (!player_) player_ = std::make_unique<WindowsCueSoundPlayer>(system_, dir_.path());
    return *player_;
  }

  QTemporaryDir dir_;
  std::shared_ptr<FakeSystem> system_;
  std::unique_ptr<WindowsCueSoundPlayer> player_;
};

TEST(CueWavCheck, AcceptsOnlyRiffWaveLongerThanTheHeader) {
  struct Case {
    QByteArray bytes;
    bool ok;
  };
  // The case with the late WAVE has 13 + 40 = 53 bytes, more than the 44 required, so its length
  // cannot be the reason for the refusal: the form sits at offset 9 instead of 8.
  const std::vector<Case> cases = {
      {wavBytes(0), false},                                                  // exactly 44 bytes
      {wavBytes(1), true},                                                   // one byte more
      {wavBytes(16, "RIFX"), false},                                         // big-endian RIFF is not accepted
      {wavBytes(16, "RIFF", "AVI "), false},                                 // another form
      {QByteArray("RIFF\0\0\0\0\0WAVE", 13) + QByteArray(40, '\0'), false},  // WAVE one byte late
      {QByteArray(), false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(WindowsCueSoundPlayer::looksLikeWav(cases[i].bytes), cases[i].ok) << i;
}

TEST_F(CueSoundPlayerTest, LoadsEveryCueOnceAndPlaysFromMemory) {
  auto first = player().load();
  auto second = player().load();
  // Calls made while a load is under way share its job instead of starting another.
  EXPECT_TRUE(first.sameAs(second));
  ASSERT_TRUE(waitForJob(first));
  EXPECT_TRUE(first.value());
  // A load after the finished one must not read again. The posted events are run so that a wrongly
  // started second read would show up in the count.
  player().load();
  processPostedEvents();
  ASSERT_EQ(system_->adopted.size(), kCueSoundCount);  // each file read once, in order
  EXPECT_TRUE(system_->adopted.front().endsWith("assets/sounds/close.wav"));
  EXPECT_TRUE(system_->adopted.back().endsWith("assets/sounds/done.wav"));

  player().play(CueSound::far);
  ASSERT_EQ(system_->calls.size(), 1u);
  // The system gets the address of the player's own buffer, not a file name.
  EXPECT_EQ(system_->calls[0].sound, player().bufferOf(CueSound::far));
  EXPECT_EQ(system_->calls[0].module, 0);
  EXPECT_EQ(system_->calls[0].flags, 0x0007u);
  // The buffer holds the complete file, header included.
  EXPECT_EQ(std::memcmp(player().bufferOf(CueSound::far), wavBytes().constData(), wavBytes().size()), 0);
  EXPECT_EQ(system_->alerts, 0);

  player().stop();
  ASSERT_EQ(system_->calls.size(), 2u);
  // Stopping goes through the same system call, with a null sound.
  EXPECT_EQ(system_->calls[1].sound, nullptr);
  EXPECT_EQ(system_->calls[1].flags, 0u);
}

TEST_F(CueSoundPlayerTest, ABadFileSkipsOnlyItsCue) {
  write(CueSound::open, wavBytes(16, "RIFX"));
  remove(CueSound::left);
  auto load = player().load();
  ASSERT_TRUE(waitForJob(load));
  // The job itself succeeds; its value is false because at least one cue was skipped.
  EXPECT_FALSE(load.value());
  EXPECT_EQ(system_->adopted.size(), kCueSoundCount - 2);
  EXPECT_FALSE(player().isLoaded(CueSound::open));
  EXPECT_FALSE(player().isLoaded(CueSound::left));
  EXPECT_TRUE(player().isLoaded(CueSound::right));

  // With no buffer there is nothing to hand to the system, so calls stays empty. Of these two cues
  // just `open` has the alert as its fallback, hence one alert.
  player().play(CueSound::open);  // skipped: the alert sound
  player().play(CueSound::left);  // skipped: silence
  EXPECT_TRUE(system_->calls.empty());
  EXPECT_EQ(system_->alerts, 1);
  processPostedEvents();
  EXPECT_EQ(system_->adopted.size(), kCueSoundCount - 2);  // never retried
}

TEST_F(CueSoundPlayerTest, FallsBackToTheAlertForOpenAndDoneOnly) {
  struct Case {
    const char* name;
    bool loaded;
    std::uint32_t answer;
    bool throws;
  };
  for (const Case& c : {Case{"not loaded yet", false, 1, false}, Case{"system refuses", true, 0, false},
                        Case{"system throws", true, 1, true}}) {
    // Each round needs a new fake and, because the player holds on to the fake it was built with,
    // a new player.
    SetUp();
    player_.reset();
    if (c.loaded) {
      ASSERT_TRUE(waitForJob(player().load()));
    }
    system_->answer = c.answer;
    system_->throwOnPlay = c.throws;
    for (CueSound cue : cueSoundValues()) EXPECT_NO_THROW(player().play(cue)) << c.name;
    // Every cue is played once per round, and `open` and `done` account for one alert each.
    EXPECT_EQ(system_->alerts, 2) << c.name;
  }
}

TEST_F(CueSoundPlayerTest, PlayingBeforeLoadingStartsTheLoad) {
  player().play(CueSound::left);
  EXPECT_EQ(system_->alerts, 0);
  // Play has already begun the load, and asking for it again must not read the files twice.
  ASSERT_TRUE(waitForJob(player().load()));
  EXPECT_EQ(system_->adopted.size(), kCueSoundCount);
  player().play(CueSound::left);
  // One call, not two: the cue asked for too early is dropped and not played late.
  EXPECT_EQ(system_->calls.size(), 1u);
}

// Makes every way out fail. Before the load, `done` goes straight to the throwing alert; after it,
// `open` first meets the throwing system and then the throwing alert.
TEST_F(CueSoundPlayerTest, NothingEscapesPlayOrStop) {
  auto throwingAlert = std::make_shared<SystemAlertCueSoundPlayer>([] { throw std::runtime_error("no speaker"); });
  WindowsCueSoundPlayer player(system_, dir_.path(), throwingAlert);
  system_->throwOnPlay = true;
  EXPECT_NO_THROW(player.play(CueSound::done));
  EXPECT_NO_THROW(player.stop());
  ASSERT_TRUE(waitForJob(player.load()));
  EXPECT_NO_THROW(player.play(CueSound::open));
}

TEST(GeneratedCueSounds, AllFifteenLoadFromTheProgramsAssets) {
  const QString root = QCoreApplication::applicationDirPath();
  if (!QFile::exists(QDir(root).filePath("assets/sounds/done.wav"))) GTEST_SKIP() << "assets not generated";
  auto system = std::make_shared<FakeSystem>();
  // No folder is passed, so the player has to find the assets beside the program by itself. The
  // fake system keeps the test silent.
  WindowsCueSoundPlayer player(system);
  auto load = player.load();
  ASSERT_TRUE(waitForJob(load));
  EXPECT_TRUE(load.value());
  EXPECT_EQ(system->adopted.size(), kCueSoundCount);
}

}  // namespace
}  // namespace pelu
