// The cue vocabulary and the process-wide sound players.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/interfaces/ambient_player.h"
#include "platform/interfaces/cue_sound_player.h"

namespace pelu {
namespace {

// Checks the whole cue table row by row. The rows stand in the order cueSoundValues() must return,
// so a new cue needs a row at the matching place as well as its label, length and asset path.
TEST(CueSounds, NamesLabelsLengthsAndAssetsInDeclaredOrder) {
  struct Row {
    CueSound cue;
    const char* label;
    int ms;
    const char* asset;
  };
  const Row rows[] = {
      {CueSound::close, "Close your eyes", 420, "assets/sounds/close.wav"},
      {CueSound::open, "Open your eyes", 480, "assets/sounds/open.wav"},
      {CueSound::squeeze, "Squeeze", 340, "assets/sounds/squeeze.wav"},
      {CueSound::hold, "Keep them closed", 420, "assets/sounds/hold.wav"},
      {CueSound::blink, "Blink", 100, "assets/sounds/blink.wav"},
      {CueSound::left, "Look left", 260, "assets/sounds/left.wav"},
      {CueSound::right, "Look right", 260, "assets/sounds/right.wav"},
      {CueSound::up, "Look up", 280, "assets/sounds/up.wav"},
      {CueSound::down, "Look down", 280, "assets/sounds/down.wav"},
      {CueSound::centre, "Back to centre", 200, "assets/sounds/centre.wav"},
      {CueSound::far, "Look far away", 1100, "assets/sounds/far.wav"},
      {CueSound::near, "Look at your thumb", 100, "assets/sounds/near.wav"},
      {CueSound::stretch, "Stand up and stretch", 600, "assets/sounds/stretch.wav"},
      {CueSound::next, "Next step", 80, "assets/sounds/next.wav"},
      {CueSound::done, "Break done", 700, "assets/sounds/done.wav"},
  };
  const auto values = cueSoundValues();
  // Stops the test on a length mismatch, since the loop below indexes rows by the positions in
  // values.
  ASSERT_EQ(values.size(), std::size(rows));
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i], rows[i].cue) << i;
    EXPECT_EQ(cueSoundLabel(rows[i].cue), rows[i].label);
    EXPECT_EQ(cueSoundDurationMs(rows[i].cue), rows[i].ms);
    EXPECT_EQ(cueSoundAsset(rows[i].cue), rows[i].asset);
  }
  EXPECT_EQ(toString(CueSound::close), "CueSound.close");
  EXPECT_EQ(cueSoundDuration(CueSound::far), std::chrono::milliseconds(1100));
}

// Counts plays so that the test can tell which player a call reached; stop does nothing.
struct CountingCuePlayer final : CueSoundPlayer {
  int plays = 0;
  void play(CueSound) override { ++plays; }
  void stop() override {}
};

// Relies on no player having been installed earlier in the process, because the instances are
// shared across it.
TEST(SoundPlayers, InstancesStartSilentAndCanBeReplaced) {
  auto cue = CueSoundPlayer::instance();
  ASSERT_TRUE(isSilent(cue.get()));
  cue->play(CueSound::open);
  cue->stop();

  auto ambient = AmbientPlayer::instance();
  ASSERT_TRUE(isSilent(ambient.get()));
  // The silent player reports success for start, stop and one-shots, so callers need no special
  // case when there is no sound.
  EXPECT_TRUE(ambient->start("assets/relax/rain.wav").isOk());
  ambient->duck(0.6);
  EXPECT_TRUE(ambient->stop().isOk());
  EXPECT_TRUE(ambient->playOneShot("assets/sounds/done.wav").isOk());

  // A player taken before a replacement keeps working; the next reader gets the new one.
  auto counting = std::make_shared<CountingCuePlayer>();
  CueSoundPlayer::setInstance(counting);
  // cue still points at the silent player taken earlier, so this play is not counted; only the one
  // through instance() is, which gives 1.
  cue->play(CueSound::open);
  CueSoundPlayer::instance()->play(CueSound::open);
  EXPECT_EQ(counting->plays, 1);
  // Null brings back a silent player rather than leaving instance() empty, and keeps the counting
  // player out of later tests.
  CueSoundPlayer::setInstance(nullptr);
  EXPECT_TRUE(isSilent(CueSoundPlayer::instance().get()));
}

}  // namespace
}  // namespace pelu
