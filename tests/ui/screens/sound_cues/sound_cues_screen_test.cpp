/*
 * Opens the sound cue screen and checks that its play buttons reach the shared cue player. A
 * recording player replaces the global instance before the screen is built, so presses can be
 * compared with the cues they asked for, in order. The same button is then pressed with a failing
 * player and with none set, and neither may throw.
 */
#include "ui/screens/sound_cues/sound_cues_screen.h"

#include <gtest/gtest.h>

#include <QTest>

#include "testing/recording_cue_sound_player.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/setting_rows.h"

namespace pelu {
namespace {

TEST(SoundCuesScreenTest, FifteenRowsThatPlayTheirCueAndSwallowFailures) {
  auto recorder = std::make_shared<testing::RecordingCueSoundPlayer>();
  CueSoundPlayer::setInstance(recorder);
  SoundCuesScreen screen;
  screen.resize(480, 1400);
  screen.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
  const auto rows = screen.findChildren<PeluSettingRow*>();
  ASSERT_EQ(rows.size(), 15);
  EXPECT_EQ(rows.front()->objectName(), "sounds.close");
  EXPECT_EQ(rows.front()->titleLabel()->text(), "Close your eyes");
  EXPECT_EQ(rows.back()->objectName(), "sounds.done");
  auto* play = screen.findChild<PeluIconButton*>("sounds.close.play");
  EXPECT_EQ(play->tooltip(), "Play \"Close your eyes\"");
  play->activate();
  play->activate();
  screen.findChild<PeluIconButton*>("sounds.done.play")->activate();
  EXPECT_EQ(recorder->played, (std::vector<CueSound>{CueSound::close, CueSound::close, CueSound::done}));
  // From here on the recorder fails on play, and the error must not escape from the button's
  // handler.
  recorder->failing = true;
  EXPECT_NO_THROW(play->activate());
  // The instance is shared by the whole process, so this also keeps the recorder from leaking into
  // later tests.
  CueSoundPlayer::setInstance(nullptr);
  EXPECT_NO_THROW(play->activate());  // the silent player
}

}  // namespace
}  // namespace pelu
