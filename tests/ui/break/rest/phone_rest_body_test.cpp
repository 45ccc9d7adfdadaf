#include "ui/break/rest/phone_rest_body.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include "../break_rig.h"
#include "testing/fake_announcer.h"
#include "ui/exercise_player/exercise_clock.h"
#include "ui/kernel/pelu_control.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/theme/token_scope.h"
#include "ui/widgets/long_press_escape_button.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/sound_pill.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

struct PhoneRig {
  testing::BreakTime time;
  FakeAnnouncer::Installed spoken;
  QWidget window;
  ExerciseClock* clock = nullptr;
  PhoneRestBody* body = nullptr;
  std::vector<std::string> calls;  // "return@<ms>", "finished@<ms>", "skip", "done", ...

  explicit PhoneRig(std::chrono::milliseconds total, Friction friction = Friction::balanced,
                    std::vector<std::chrono::microseconds> snooze = {}, bool start = true) {
    clock = new ExerciseClock(time.tickers(), &window);
    PhoneRestInputs in;
    in.total = total;
    in.friction = friction;
    in.title = QStringLiteral("Phone down. Close your eyes.");
    in.caption = QStringLiteral("The sound will tell you when.");
    in.snoozeOptions = std::move(snooze);
    in.onReturn = [this] { calls.push_back("return@" + std::to_string(ms())); };
    in.onFinished = [this] { calls.push_back("finished@" + std::to_string(ms())); };
    in.onSkip = [this] { calls.push_back("skip"); };
    in.onDone = [this] { calls.push_back("done"); };
    in.onEscape = [this] { calls.push_back("escape"); };
    in.onSnooze = [this](std::chrono::microseconds d) {
      calls.push_back("snooze " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(d).count()));
    };
    body = new PhoneRestBody(std::move(in), clock, &window);
    window.resize(390, 844);
    body->resize(390, 844);
    if (start) clock->start();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    time.drain();
  }
  std::int64_t ms() const { return std::chrono::duration_cast<std::chrono::milliseconds>(clock->elapsed()).count(); }
  template <typename T = QWidget>
  T* shown(const char* key) const {
    for (T* w : window.findChildren<T*>(QLatin1String(key)))
      if (w->isVisibleTo(&window)) return w;
    return nullptr;
  }
  QString label() const { return body->screen()->label(); }
};

TEST(PhoneRestBodyTest, TitleLinesPutEachSentenceOnItsOwnLine) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Phone down. Close your eyes.", "Phone down.\nClose your eyes."},
      {"  Phone down. Close your eyes.  ", "Phone down.\nClose your eyes."},
      {"Rest.", "Rest."},
      {"One. Two. Three.", "One.\nTwo.\nThree."},
      {"v1.2 stays", "v1.2 stays"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PhoneRestScreen::titleLines(c.in), c.out) << c.in;
}

TEST(PhoneRestBodyTest, ASixtySecondRestCountsDownInWholeSecondsAndCallsEachEventOnce) {
  PhoneRig rig(60000ms);
  const struct {
    std::chrono::milliseconds at;
    const char* label;
    const char* spoken;
    double progress;
  } steps[] = {
      {0ms, "1 min", "Time left: 1 minute", 0.0},
      {999ms, "1 min", "Time left: 1 minute", 0.0},
      {1000ms, "59 s", "Time left: 59 seconds", 1.0 / 60},
      {2500ms, "58 s", "Time left: 58 seconds", 2.0 / 60},
      {44999ms, "16 s", "Time left: 16 seconds", 44.0 / 60},
      {45000ms, "15 s", "Time left: 15 seconds", 45.0 / 60},
      {59000ms, "1 s", "Time left: 1 second", 59.0 / 60},
      {60000ms, "0 s", "Time left: 0 seconds", 1.0},
  };
  for (const auto& s : steps) {
    rig.time.advance(s.at - std::chrono::duration_cast<std::chrono::milliseconds>(rig.time.now()), 100ms);
    SCOPED_TRACE(s.label);
    EXPECT_EQ(rig.label(), s.label);
    EXPECT_EQ(rig.body->screen()->spokenLabel(), s.spoken);
    EXPECT_NEAR(rig.body->screen()->progress(), s.progress, 1e-9);
  }
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"return@45000", "finished@60000"}));
  // About one rebuild per whole second, not one per frame (600 frames passed).
  EXPECT_LE(rig.body->buildCount(), 64);
  rig.time.advance(5s, 100ms);
  EXPECT_EQ(rig.calls.size(), 2u) << "each once";
}

TEST(PhoneRestBodyTest, AShortRestGivesTheReturnCueRightAfterItsFirstFrame) {
  PhoneRig rig(10000ms, Friction::balanced, {}, /*start=*/false);
  EXPECT_EQ(rig.calls, std::vector<std::string>{"return@0"});
  EXPECT_FALSE(rig.body->finishedFired());
}

TEST(PhoneRestBodyTest, ControlsFollowTheFrictionAndTheEnd) {
  const std::vector<std::chrono::microseconds> fiveMin = {300s};
  struct Row {
    const char* name;
    Friction friction;
    std::vector<std::chrono::microseconds> snooze;
    std::chrono::milliseconds at;
    bool skip, escape, options, snooze300;
  };
  const Row rows[] = {
      {"gentle at the start", Friction::gentle, fiveMin, 0ms, true, false, true, true},
      {"balanced at 4.9 s", Friction::balanced, fiveMin, 4900ms, false, false, true, true},
      {"balanced at 5 s", Friction::balanced, fiveMin, 5000ms, true, false, true, true},
      {"balanced, no snooze", Friction::balanced, {}, 0ms, false, false, true, false},
      {"strict with a snooze", Friction::strict, fiveMin, 30000ms, false, true, true, true},
      {"strict without a snooze", Friction::strict, {}, 30000ms, false, true, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PhoneRig rig(60000ms, r.friction, r.snooze);
    rig.time.advance(r.at, 100ms);
    EXPECT_EQ(rig.shown("break.skip") != nullptr, r.skip);
    EXPECT_EQ(rig.shown("break.escape") != nullptr, r.escape);
    EXPECT_EQ(rig.shown("phoneRest.options") != nullptr, r.options);
    EXPECT_EQ(rig.shown("break.snooze.300") != nullptr, r.snooze300);
    EXPECT_EQ(rig.shown("break.done"), nullptr);
    if (r.snooze300) {
      EXPECT_EQ(rig.shown<PeluTextButton>("break.snooze.300")->label(), "Snooze 5 min");
    }
    // At the end only Done remains.
    rig.time.advance(60s, 500ms);
    EXPECT_EQ(rig.shown("break.skip"), nullptr);
    EXPECT_EQ(rig.shown("break.escape"), nullptr);
    EXPECT_EQ(rig.shown("phoneRest.options"), nullptr);
    auto* done = rig.shown<PeluPrimaryButton>("break.done");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->label(), "Done");
    EXPECT_TRUE(done->hasAction());
  }
}

TEST(PhoneRestBodyTest, ActionsReachTheBreakScreenOnlyWhileActive) {
  PhoneRig rig(20000ms, Friction::gentle, {60s, 300s});
  EXPECT_EQ(rig.shown<PeluTextButton>("break.snooze.60")->label(), "Snooze 1 min");
  rig.shown<PeluControl>("break.snooze.60")->activate();
  rig.shown<PeluControl>("break.skip")->activate();
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"snooze 60", "skip"}));
  rig.body->setActive(false);
  EXPECT_FALSE(rig.shown<PeluControl>("break.skip")->hasAction());
  rig.body->setActive(true);
  rig.time.advance(21s, 500ms);
  rig.body->setActive(false);
  EXPECT_FALSE(rig.shown<PeluControl>("break.done")->hasAction()) << "disabled once the break is left";
  rig.body->setActive(true);
  rig.shown<PeluControl>("break.done")->activate();
  EXPECT_EQ(rig.calls.back(), "done");
}

TEST(PhoneRestBodyTest, TheDarkScreenShowsTheTextsInTheNightColours) {
  PhoneRig rig(300000ms);
  PhoneRestScreen* screen = rig.body->screen();
  EXPECT_EQ(screen->objectName(), "phoneRest.screen");
  EXPECT_EQ(screen->title()->text(), "Phone down.\nClose your eyes.");
  EXPECT_TRUE(screen->title()->isHeader());
  EXPECT_EQ(screen->caption()->text(), "The sound will tell you when.");
  EXPECT_TRUE(screen->caption()->isVisible());
  EXPECT_EQ(screen->soundPill()->label(), "Nature");
  EXPECT_EQ(screen->soundPill()->tone(), SoundPillTone::light);
  EXPECT_EQ(screen->label(), "5 min");
  EXPECT_EQ(PeluTokens::of(screen->soundPill()).ink, QColor::fromRgba(0xFFFFF1C9)) << "the night set";
  screen->setSound(RestSound::off);
  EXPECT_EQ(screen->soundPill()->label(), "Sound off");
  EXPECT_TRUE(screen->soundPill()->isOff());
  screen->setCaption(std::nullopt);
  EXPECT_FALSE(screen->caption()->isVisible());
  // The night set follows a change of the app's set.
  const PeluTokens* before = TokenScope::appTokens();
  const PeluTokens saved = before ? *before : PeluTokens::light();
  TokenScope::setAppTokens(PeluTokens::dark());
  EXPECT_EQ(*TokenScope::find(screen), PeluTokens::nightOf(PeluTokens::dark()));
  TokenScope::setAppTokens(saved);
}

TEST(PhoneRestBodyTest, PicturesAtPhoneSize) {
  for (bool dark : {false, true}) {
    TokenScope::setAppTokens(dark ? PeluTokens::dark() : PeluTokens::light());
    PhoneRig rig(300000ms, Friction::strict, {300s});
    rig.time.advance(31s, 500ms);
    QDir().mkpath("ui-artifacts");
    rig.window.grab().save(QStringLiteral("ui-artifacts/phone_rest_%1.png").arg(dark ? "dark" : "light"));
    rig.time.jump(300s);
    rig.window.grab().save(QStringLiteral("ui-artifacts/phone_rest_end_%1.png").arg(dark ? "dark" : "light"));
  }
  TokenScope::setAppTokens(PeluTokens::light());
}

}  // namespace
}  // namespace pelu
