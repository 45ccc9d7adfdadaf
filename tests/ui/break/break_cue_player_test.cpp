/*
 * Checks which outputs a break cue reaches, using recorders in place of the vibration and sound
 * outputs. Step cues wait for the event loop, so a burst can shrink to one pulse, while
 * playSound() acts at once. Some cues add a second pulse from a timer. A test therefore calls the
 * player, drains the event loop if needed, and then reads the logs.
 */
#include "ui/break/break_cue_player.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelu {
namespace {

struct RecordingPulses final : HapticFeedback {
  std::vector<std::string> log;
  bool fail = false;
  void selectionClick() override { hit("click"); }
  void lightImpact() override { hit("light"); }
  void mediumImpact() override { hit("medium"); }
  // Logs before throwing, so a failing call still shows up in the log.
  void hit(const char* what) {
    log.emplace_back(what);
    if (fail) throw std::runtime_error("no vibrator");
  }
};

struct RecordingSounds final : CueSoundPlayer {
  std::vector<std::string> log;
  bool fail = false;
  void play(CueSound cue) override {
    log.push_back(std::string(enumName(cue)));
    if (fail) throw std::runtime_error("no audio");
  }
  void stop() override {
    log.emplace_back("stop");
    if (fail) throw std::runtime_error("no audio");
  }
};

// The recorders are declared before the player because members are built in that order and its
// constructor receives them.
struct Rig {
  std::shared_ptr<RecordingPulses> pulses = std::make_shared<RecordingPulses>();
  std::shared_ptr<RecordingSounds> sounds = std::make_shared<RecordingSounds>();
  BreakCuePlayer player;
  Rig(bool haptics, bool soundCues) : player(haptics, soundCues, sounds, pulses) {}
};

// Runs the pending events, which is when a waiting step pulse comes out.
void drain() { QCoreApplication::processEvents(); }

TEST(BreakCuePlayerTest, BurstsOfStepEndsCollapseToTheLast) {
  struct Row {
    std::vector<StepCue> cues;
    std::vector<CueSound> sounds;  // played in the same burst, after the cues
    std::vector<std::string> pulses;
  };
  const Row rows[] = {
      {{StepCue::none}, {}, {}},
      {{StepCue::farEnd}, {}, {"light"}},
      {{StepCue::squeezeStart}, {}, {"click"}},
      {{StepCue::focusSwitch}, {}, {"click"}},
      {{StepCue::farEnd, StepCue::eyesClosedEnd}, {}, {"medium"}},
      {{StepCue::farEnd}, {CueSound::close}, {"click"}},
      {{StepCue::breakEnd}, {CueSound::blink}, {"medium"}},
      {{StepCue::farEnd}, {CueSound::squeeze}, {"light"}},
  };
  // With haptics on, a later sound cue can replace the waiting pulse: farEnd then close gives only
  // a click. Blink and squeeze leave it as it was.
  for (const Row& r : rows) {
    Rig rig(true, true);
    for (StepCue c : r.cues) rig.player.play(c);
    for (CueSound s : r.sounds) rig.player.playSound(s);
    drain();
    EXPECT_EQ(rig.pulses->log, r.pulses);
    EXPECT_TRUE(rig.sounds->log.empty()) << "haptics never sound";
  }
}

TEST(BreakCuePlayerTest, DoubleMediumSecondPulseAndSilence) {
  {
    Rig rig(true, false);
    rig.player.play(StepCue::breakEnd);
    drain();
    // The first pulse is out and the timer for the second is still running.
    EXPECT_EQ(rig.player.runningTimers(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.pulses->log.size() == 2; }, 2000));
    EXPECT_EQ(rig.player.runningTimers(), 0);
  }
  {
    Rig rig(true, false);
    rig.player.playSound(CueSound::open);
    // No drain is needed here: the first pulse of open comes straight from the call.
    EXPECT_EQ(rig.pulses->log, std::vector<std::string>{"medium"});
    rig.player.silence();
    EXPECT_EQ(rig.player.runningTimers(), 0) << "the second pulse is cancelled";
    rig.player.play(StepCue::farEnd);
    rig.player.playSound(CueSound::close);
    drain();
    EXPECT_EQ(rig.pulses->log.size(), 1u) << "a silenced player stays silent";
  }
}

TEST(BreakCuePlayerTest, SoundChannel) {
  {
    Rig rig(false, true);
    rig.player.play(StepCue::farEnd);  // a step end never sounds
    rig.player.playSound(CueSound::blink);
    drain();
    EXPECT_EQ(rig.sounds->log, std::vector<std::string>{"blink"});
    EXPECT_TRUE(rig.pulses->log.empty());
    rig.player.stopAll();
    EXPECT_EQ(rig.sounds->log, (std::vector<std::string>{"blink", "stop"}));
  }
  {
    Rig rig(false, false);
    rig.player.playSound(CueSound::far);
    // With both channels off, not even a stop reaches the sound player.
    rig.player.stopAll();
    EXPECT_TRUE(rig.sounds->log.empty());
  }
  {
    Rig rig(true, true);
    rig.player.stopAll();
    EXPECT_TRUE(rig.sounds->log.empty()) << "stopAll with haptics never calls the sound player";
  }
}

TEST(BreakCuePlayerTest, KeepsThePlayerInstalledAtConstruction) {
  // The player is built while no instance is set and must stay silent, even after one is
  // installed. Only the player built afterwards uses it.
  CueSoundPlayer::setInstance(nullptr);
  BreakCuePlayer player(false, true);
  auto later = std::make_shared<RecordingSounds>();
  CueSoundPlayer::setInstance(later);
  player.playSound(CueSound::done);
  EXPECT_TRUE(later->log.empty());
  BreakCuePlayer next(false, true);
  next.playSound(CueSound::done);
  EXPECT_EQ(later->log, std::vector<std::string>{"done"});
  // The instance is global, so it is cleared for the tests that follow.
  CueSoundPlayer::setInstance(nullptr);
}

TEST(BreakCuePlayerTest, FailingOutputIsSwallowed) {
  Rig rig(false, true);
  rig.sounds->fail = true;
  EXPECT_NO_THROW(rig.player.playSound(CueSound::far));
  EXPECT_NO_THROW(rig.player.stopAll());
  Rig felt(true, false);
  felt.pulses->fail = true;
  EXPECT_NO_THROW(felt.player.playSound(CueSound::open));
  felt.player.play(StepCue::farEnd);
  EXPECT_NO_THROW(drain());
  // Two pulses from open and one from farEnd make three, so a throwing output does not cancel
  // those still to come.
  ASSERT_TRUE(QTest::qWaitFor([&] { return felt.pulses->log.size() == 3; }, 2000));
}

}  // namespace
}  // namespace pelu
