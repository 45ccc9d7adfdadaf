// The break screen's rest modes: scene choice, ambient sound bed, return cue, keys, completion
// and the preview's toasts, on the real widgets with hand-driven time.
#include "ui/break/break_screen.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "../break_rig.h"
#include "../exercise_fixture.h"
#include "app/video_capability.h"
#include "core/exercises/catalog.h"
#include "platform/interfaces/cue_sound_player.h"
#include "testing/fake_announcer.h"
#include "testing/fakes/recording_ambient_player.h"
#include "testing/fakes/recording_haptics.h"
#include "ui/break/rest/phone_rest_body.h"
#include "ui/break/rest/rest_scene_body.h"
#include "ui/kernel/pelu_control.h"
#include "ui/widgets/sound_pill.h"
#include "ui/widgets/toast.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

class RecordingCues final : public CueSoundPlayer {
 public:
  std::vector<CueSound> played;
  void play(CueSound cue) override { played.push_back(cue); }
  void stop() override {}
};

// A manifest with "lawn" (nature loop) and "pond" (available, other loop), plus "tree" (not available).
QString manifestRoot() {
  static QTemporaryDir dir;
  static bool written = false;
  if (!written) {
    written = true;
    QDir(dir.path()).mkpath("assets/relax");
    QFile f(dir.filePath("assets/relax/scenes.json"));
    f.open(QIODevice::WriteOnly);
    f.write(R"({"v":1,"scenes":[
      {"id":"tree","title":"Tree nap","available":false,"ambient":{"nature":"assets/relax/tree.wav"}},
      {"id":"pond","title":"Pond","available":true,"ambient":{"nature":"assets/relax/pond.wav"}},
      {"id":"lawn","title":"Lawn nap","available":true,"fallbackColor":"#93CB5C",
       "ambient":{"nature":"assets/relax/nature.wav","off":"assets/relax/never.wav"}}]})");
  }
  return dir.path();
}

std::shared_ptr<const Exercise> restExercise(std::string scene, std::chrono::milliseconds length = 300000ms) {
  Exercise e = testing::exerciseOf({testing::stepOf(StepKind::rest, length, StepCue::none, "Let the scene hold you.")},
                                   "rest_scene_" + scene);
  e.restScene = scene;
  e.kicker = "Rest break";
  e.showHint = true;
  return testing::shared(std::move(e));
}

struct RestRig {
  testing::BreakTime time;
  FakeAnnouncer::Installed spoken;
  RecordingAmbientPlayer::Installed ambient;
  std::shared_ptr<RecordingCues> cues = std::make_shared<RecordingCues>();
  std::shared_ptr<CueSoundPlayer> previousCues = CueSoundPlayer::instance();
  QWidget window;
  std::vector<std::string> reports;
  QPointer<BreakScreen> screen;

  RestRig(std::shared_ptr<const Exercise> exercise, Friction friction = Friction::balanced,
          RestSound sound = RestSound::nature, BreakScreenOptions options = {}, bool soundCues = true) {
    CueSoundPlayer::setInstance(cues);
    BreakRequest r;
    r.kind = BreakKind::short_;
    r.friction = friction;
    r.durationSec = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(exercise->total()).count());
    r.exerciseId = exercise->exerciseId;
    ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows);
    ScheduleConfig::Changes c;
    c.restSound = sound;
    c.soundCues = soundCues;
    config = config.copyWith(c);
    options.ticker = time.tickers();
    options.assetRoot = manifestRoot();
    screen = new BreakScreen(
        r, std::move(exercise), config, [this](const BreakFeedback& f) { reports.push_back(toString(f)); }, options,
        &window);
    window.resize(1280, 720);
    screen->resize(1280, 720);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([this] { return screen->shownSent(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return screen->scene().has_value() || !screen->isRestScene(); }, 5000));
    time.drain();
  }
  ~RestRig() {
    delete screen.data();
    CueSoundPlayer::setInstance(previousCues);
  }
  RestSceneBody* body() const { return screen->restView(); }
  template <typename T = QWidget>
  T* find(const char* key) const {
    return window.findChild<T*>(QLatin1String(key));
  }
  void key(int k, QWidget* target = nullptr) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(target ? target : screen.data(), &e);
  }
  std::vector<std::string> ambientCalls() const { return ambient->calls; }
};

TEST(BreakScreenRest, SceneChoiceAndAmbientByRestSound) {
  struct Case {
    const char* name;
    std::string scene;
    RestSound sound;
    std::string expectScene;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"named scene", "lawn", RestSound::nature, "lawn", {"start assets/relax/nature.wav"}},
      {"music takes the nature loop", "lawn", RestSound::music, "lawn", {"start assets/relax/nature.wav"}},
      {"off plays nothing", "lawn", RestSound::off, "lawn", {}},
      {"unknown id: first available", "sea", RestSound::nature, "pond", {"start assets/relax/pond.wav"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestRig rig(restExercise(c.scene), Friction::balanced, c.sound);
    ASSERT_TRUE(rig.screen->scene().has_value());
    EXPECT_EQ(rig.screen->scene()->id, c.expectScene);
    rig.time.advance(500ms);
    EXPECT_TRUE(rig.ambientCalls().empty());  // not before 0.6 s
    rig.time.advance(200ms);
    EXPECT_EQ(rig.ambientCalls(), c.calls);
    rig.time.advance(2s);
    EXPECT_EQ(rig.ambientCalls(), c.calls);  // decided once
  }
}

TEST(BreakScreenRest, SkipBeforeTheAmbientStartsLeavesItSilent) {
  BreakScreenOptions o;
  RestRig rig(restExercise("lawn"), Friction::gentle, RestSound::nature, o);
  rig.time.advance(400ms);
  rig.screen->restView()->noteActivity();
  rig.time.advance(16ms);
  auto* skip = rig.find<PeluControl>("break.skip");
  ASSERT_NE(skip, nullptr);
  skip->activate();
  rig.time.advance(1s);
  EXPECT_TRUE(rig.ambientCalls().empty());
  ASSERT_FALSE(rig.reports.empty());
  EXPECT_NE(rig.reports.back().find("Skipped"), std::string::npos);
}

TEST(BreakScreenRest, DoneEarlyReturnsWithCueAndDuckThenCompletes) {
  RestRig rig(restExercise("lawn"), Friction::balanced, RestSound::nature, {}, /*soundCues=*/false);
  rig.time.advance(10s, 50ms);
  ASSERT_EQ(rig.ambientCalls(), std::vector<std::string>{"start assets/relax/nature.wav"});
  rig.body()->pressDone();
  rig.time.advance(16ms);
  // The done sound plays even with sound cues off; the loop ducks to 0.6 for 1.7 s.
  EXPECT_EQ(rig.cues->played, std::vector<CueSound>{CueSound::done});
  EXPECT_EQ(rig.ambientCalls().back(), "duck 0.6");
  EXPECT_TRUE(rig.spoken->texts().contains("Nice. Back to it."));
  rig.time.advance(1800ms, 50ms);
  EXPECT_EQ(rig.ambientCalls().back(), "duck 1.0");
  // 15 s after Done the rest completes by itself, reporting the elapsed whole seconds.
  rig.time.advance(14s, 100ms);
  ASSERT_TRUE(rig.screen->completed());
  EXPECT_EQ(rig.ambientCalls().back(), "stop");
  rig.time.advance(1300ms, 50ms);
  ASSERT_FALSE(rig.reports.empty());
  EXPECT_NE(rig.reports.back().find("Completed"), std::string::npos) << rig.reports.back();
  EXPECT_NE(rig.reports.back().find("25"), std::string::npos) << rig.reports.back();
  EXPECT_NE(rig.reports.back().find("false"), std::string::npos) << rig.reports.back();
}

TEST(BreakScreenRest, StrictRestHasNoSnoozeAndDoneUnlocksAtTheEnd) {
  RestRig rig(restExercise("lawn", 40000ms), Friction::strict);
  rig.body()->noteActivity();
  rig.time.advance(16ms);
  EXPECT_EQ(rig.find("break.snooze.300"), nullptr);
  EXPECT_FALSE(rig.body()->doneEnabled());
  EXPECT_NE(rig.find("rest.strictCaption"), nullptr);
  // Escape neither skips nor snoozes before the end.
  rig.key(Qt::Key_Escape);
  rig.time.advance(100ms);
  EXPECT_EQ(rig.reports.size(), 1u);  // only Shown
  rig.time.advance(41s, 100ms);
  EXPECT_TRUE(rig.screen->finished());
  EXPECT_TRUE(rig.body()->doneEnabled());
}

TEST(BreakScreenRest, FirstKeyRevealsAndEnterPressesDone) {
  RestRig rig(restExercise("lawn", 20000ms), Friction::gentle);
  rig.screen->setFocus();
  ASSERT_FALSE(rig.body()->controlsVisible());
  // A modifier neither reveals nor is handled.
  rig.key(Qt::Key_Shift);
  EXPECT_FALSE(rig.body()->controlsVisible());
  // The first other key only reveals.
  rig.key(Qt::Key_Return);
  EXPECT_TRUE(rig.body()->controlsVisible());
  EXPECT_EQ(rig.body()->frame().phase, RestPhase::arrive);
  // Enter on the screen's own focus presses Done: the return begins.
  rig.key(Qt::Key_Return);
  rig.time.advance(16ms);
  EXPECT_EQ(rig.body()->frame().phase, RestPhase::ret);
}

TEST(BreakScreenRest, FullLengthCompletesAutomaticallyAfterTheGrace) {
  RestRig rig(restExercise("lawn", 30000ms), Friction::balanced);
  rig.time.advance(31s, 100ms);
  EXPECT_TRUE(rig.screen->finished());
  EXPECT_FALSE(rig.screen->completed());
  rig.time.advance(60s, 250ms);
  EXPECT_TRUE(rig.screen->completed());
  rig.time.advance(1300ms, 50ms);
  EXPECT_NE(rig.reports.back().find("30"), std::string::npos) << rig.reports.back();
  EXPECT_NE(rig.reports.back().find("true"), std::string::npos) << rig.reports.back();
}

TEST(BreakScreenRest, PreviewShowsTheToastBeforeFadingOut) {
  BreakScreenOptions o;
  o.showToasts = true;
  RestRig rig(restExercise("lawn"), Friction::gentle, RestSound::nature, o);
  rig.body()->noteActivity();
  rig.time.advance(16ms);
  rig.find<PeluControl>("break.skip")->activate();
  rig.time.advance(100ms);
  auto* host = rig.find<ToastHost>("break.toasts");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->message(), "Skipped");
  rig.time.advance(1500ms, 50ms);
  EXPECT_EQ(rig.reports.size(), 1u);  // still showing the toast
  rig.time.advance(700ms, 50ms);
  ASSERT_EQ(rig.reports.size(), 2u);
  EXPECT_NE(rig.reports.back().find("Skipped"), std::string::npos);
}

// --- phones -----------------------------------------------------------------------------------

// The catalogue's phone rest at a given length, as the phone's scheduler builds it.
std::shared_ptr<const Exercise> phoneRest(std::int64_t seconds) {
  return testing::shared(buildExercise("phone_short", seconds, ExerciseOptions{}));
}

BreakScreenOptions phoneOptions() {
  BreakScreenOptions options;
  options.haptics = true;
  options.phone = true;
  return options;
}

TEST(BreakScreenRest, ThePhoneRestIsTheDarkBodyWithItsReturnCueAndDone) {
  RecordingHaptics::Installed haptics;
  RestRig rig(phoneRest(60), Friction::balanced, RestSound::music, phoneOptions());
  PhoneRestBody* body = rig.screen->phoneRest();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->objectName(), "break.phoneRest");
  EXPECT_EQ(body->screen()->title()->text(), "Phone down.\nClose your eyes.");
  EXPECT_EQ(body->screen()->caption()->text(), "The sound will tell you when.");
  EXPECT_EQ(body->screen()->soundPill()->label(), "Nature") << "music is played as nature";
  EXPECT_EQ(body->inputs().snoozeOptions, std::vector<std::chrono::microseconds>{300s});
  // The first available scene's loop (the pond's) starts at 600 ms.
  rig.time.advance(1s, 100ms);
  EXPECT_EQ(rig.ambientCalls(), std::vector<std::string>{"start assets/relax/pond.wav"});
  // 15 s before the end: the done sound once, a light tap and the loop ducked for 1.7 s.
  rig.time.advance(43800ms, 200ms);
  EXPECT_EQ(rig.ambientCalls(), std::vector<std::string>{"start assets/relax/pond.wav"});
  rig.time.advance(200ms, 100ms);
  EXPECT_EQ(rig.ambientCalls(),
            (std::vector<std::string>{"start assets/relax/pond.wav", "oneShot assets/sounds/done.wav", "duck 0.6"}));
  EXPECT_EQ(haptics->pulses, std::vector<std::string>{"light"});
  EXPECT_TRUE(rig.cues->played.empty()) << "phones play no desktop cue sound";
  rig.time.advance(1800ms, 100ms);
  EXPECT_EQ(rig.ambientCalls().back(), "duck 1.0");
  // At the end the break is finished: only Done, which completes with the elapsed seconds.
  rig.time.advance(14s, 200ms);
  ASSERT_TRUE(rig.screen->finished());
  EXPECT_TRUE(body->inputs().snoozeOptions.empty()) << "no snooze once finished";
  auto* done = rig.find<PeluControl>("break.done");
  ASSERT_NE(done, nullptr);
  done->activate();
  ASSERT_TRUE(rig.screen->completed());
  EXPECT_EQ(rig.ambientCalls().back(), "stop");
  rig.time.advance(1300ms, 100ms);
  EXPECT_EQ(rig.reports.back(), "FeedbackCompleted(BreakKind.short, actual: 60, far: 0, blinkSet: false, auto: false)");
}

TEST(BreakScreenRest, ThePhoneRestsSkipAndEscapeLeaveTheBreak) {
  {
    RestRig rig(phoneRest(120), Friction::balanced, RestSound::nature, phoneOptions());
    EXPECT_EQ(rig.find<PeluControl>("break.skip"), nullptr) << "balanced: Skip from 5 s";
    rig.time.advance(5s, 250ms);
    auto* skip = rig.find<PeluControl>("break.skip");
    ASSERT_NE(skip, nullptr);
    skip->activate();
    rig.time.advance(500ms);
    EXPECT_EQ(rig.reports.back(), "FeedbackSkipped(BreakKind.short)");
    EXPECT_FALSE(rig.screen->phoneRest()->inputs().active);
  }
  {
    RestRig rig(phoneRest(120), Friction::strict, RestSound::off, phoneOptions());
    EXPECT_NE(rig.find("break.escape"), nullptr);
    EXPECT_NE(rig.find("break.snooze.300"), nullptr) << "a strict hourly phone rest may be snoozed once";
    rig.time.advance(2s, 250ms);
    EXPECT_EQ(rig.ambientCalls(), std::vector<std::string>{}) << "sound off";
  }
}

TEST(BreakScreenRest, APhoneRestSceneTurnsDarkWhileResting) {
  Exercise e = *restExercise("lawn");
  RestRig rig(testing::shared(e), Friction::balanced, RestSound::nature, phoneOptions());
  PhoneRestScreen* dark = rig.body()->darkScreen();
  ASSERT_NE(dark, nullptr);
  EXPECT_EQ(dark->objectName(), "rest.dark");
  EXPECT_FALSE(dark->isVisible()) << "hidden while arriving";
  rig.time.advance(21s, 100ms);
  ASSERT_EQ(rig.body()->frame().phase, RestPhase::rest);
  rig.time.advance(3100ms, 100ms);
  EXPECT_TRUE(dark->isVisible());
  EXPECT_FALSE(dark->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(dark->title()->text(), "Phone down.\nClose your eyes.");
  EXPECT_EQ(dark->caption()->text(), "The sound will tell you when.");
  EXPECT_EQ(dark->label(), "5 min");
  EXPECT_EQ(dark->actions(), nullptr);
  // The return: the dark screen fades away (1.5 s) and lets the pointer through.
  rig.time.jump(285s - rig.time.now() + 1ms);
  rig.time.advance(1600ms, 100ms);
  EXPECT_NE(rig.body()->frame().phase, RestPhase::rest);
  EXPECT_FALSE(dark->isVisible());
  EXPECT_TRUE(dark->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace
}  // namespace pelu
