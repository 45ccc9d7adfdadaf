// The ambient player against the scripted audio player and manual timers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "testing/job_wait.h"
#include "testing/manual_timer_source.h"
#include "platform/media/ambient_ramp.h"
#include "testing/fakes/fake_ambient_backend.h"
#include "platform/media/media_ambient_player.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using State = MediaAmbientPlayer::State;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// --- pure helpers ------------------------------------------------------------------------

TEST(AmbientRamp, StepsRoundUpToWhole50msTicks) {
  // The count is the length divided by 50 ms and rounded up, so 60 ms takes 2 ticks and even 1 us
  // takes a whole one. Zero and negative lengths give 0 ticks.
  const std::vector<std::pair<std::chrono::microseconds, int>> cases = {
      {2s, 40}, {1500ms, 30}, {200ms, 4}, {3s, 60}, {60ms, 2}, {50ms, 1}, {1us, 1}, {0us, 0}, {-5ms, 0}};
  for (const auto& [d, n] : cases) EXPECT_EQ(rampSteps(d), n) << d.count();
}

// Value k of n is from + (to - from) * (k + 1) / n, counting k from 0: with 40 steps from 0 to 1
// the first is 1/40 = 0.025. The last value is compared exactly, so it has to be the target itself
// and not a sum that carries rounding error.
TEST(AmbientRamp, LinearRampEndsExactlyAtTarget) {
  const auto fadeIn = linearRamp(2s, 0, 1);
  ASSERT_EQ(fadeIn.size(), 40u);
  EXPECT_DOUBLE_EQ(fadeIn[0], 0.025);
  EXPECT_DOUBLE_EQ(fadeIn[1], 0.05);
  EXPECT_EQ(fadeIn.back(), 1.0);

  // A ramp without ticks still yields one value, the target, so applying the list ends at the
  // right gain even when the length is zero.
  EXPECT_THAT(linearRamp(0s, 0.4, 0), ElementsAre(0.0));
  // The values are spread over the ticks, not over the length: 60 ms rounds up to 2 ticks, which
  // gives halves.
  EXPECT_THAT(linearRamp(60ms, 0, 1), ElementsAre(0.5, 1.0));
  const auto down = linearRamp(1500ms, 0.3, 0);
  ASSERT_EQ(down.size(), 30u);
  EXPECT_EQ(down.back(), 0.0);
  // One of 30 equal steps down from 0.3 is 0.01. The tolerance is there because 0.3 has no exact
  // binary form.
  EXPECT_NEAR(down[0], 0.29, 1e-12);
}

// Halfway through, both gains are sqrt(0.5), about 0.7071, so their squares add up to 1 and the
// loudness does not dip. The ends are compared exactly: a plain cos(pi/2) comes out near 6e-17
// instead of 0 and would not pass. Progress outside 0 to 1 gives the same pair as the nearer end.
TEST(AmbientRamp, EqualPowerGainsAreClampedAndExactAtTheEnds) {
  const auto [in, out] = equalPowerGains(0.5);
  EXPECT_NEAR(in, 0.70710678, 1e-6);
  EXPECT_NEAR(out, 0.70710678, 1e-6);
  EXPECT_EQ(equalPowerGains(-1), std::make_pair(0.0, 1.0));
  EXPECT_EQ(equalPowerGains(0), std::make_pair(0.0, 1.0));
  EXPECT_EQ(equalPowerGains(1), std::make_pair(1.0, 0.0));
  EXPECT_EQ(equalPowerGains(2), std::make_pair(1.0, 0.0));
}

// The prefix has to be the whole first folder with its slash. An "assets" folder further down the
// path stays, and so does a bare "assets" with nothing after it.
TEST(AmbientRamp, MediaAssetPathDropsOnlyALeadingAssetsFolder) {
  EXPECT_EQ(mediaAssetPath("assets/sounds/done.wav"), "sounds/done.wav");
  EXPECT_EQ(mediaAssetPath("sounds/done.wav"), "sounds/done.wav");
  EXPECT_EQ(mediaAssetPath("relax/assets/rain.wav"), "relax/assets/rain.wav");
  EXPECT_EQ(mediaAssetPath("assets"), "assets");
}

// --- the player --------------------------------------------------------------------------

constexpr char kBed[] = "assets/relax/rain.wav";
constexpr char kOtherBed[] = "assets/relax/wind.wav";

// Drives the player without real time or sound. The player owns the scripted backend, while the
// test keeps a plain pointer to it for reading the call log and planting failures, so backend_ is
// valid only as long as the current player_ lives.
class AmbientPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<FakeAmbientBackend>();
    // The pointer has to be taken here, because the unique_ptr is moved into the player below and
    // is null afterwards.
    backend_ = backend.get();
    // The loop point follows from this length: 10 s less the 3 s crossfade is 7 s, the position
    // the crossfade tests report.
    backend_->voiceDuration = 10s;
    // Steps of a job continue through posted events. Manual time alone would not run them, so the
    // timer source gets a way to drain the queue.
    timers_.setSettle([] { processPostedEvents(); });
    player_ = std::make_unique<MediaAmbientPlayer>(std::move(backend), timers_,
                                                   [this](const std::string& line) { logs_.push_back(line); });
  }

  // Starts the bed and lets the start's own steps finish.
  Job<void> startBed(const std::string& asset = kBed) {
    auto job = player_->start(asset);
    processPostedEvents();
    return job;
  }

  void advance(std::chrono::milliseconds by) {
    timers_.advance(by);
    processPostedEvents();
  }

  // Voices are numbered in the order the player creates them. In most tests 0 and 1 are the bed's
  // pair, but a one-shot played before any bed takes number 0. A voice stays reachable here after
  // its release, and a later start uses the same one again.
  FakeAmbientVoice& v(int i) { return *backend_->voice(i); }

  std::vector<std::string> logOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : backend_->log())
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }

  FakeAmbientBackend* backend_ = nullptr;
  ManualTimerSource timers_;
  std::vector<std::string> logs_;
  // Declared last so that it is destroyed first: its log callback writes to logs_ and it was built
  // on timers_, and both must still exist while it shuts down.
  std::unique_ptr<MediaAmbientPlayer> player_;
};

TEST_F(AmbientPlayerTest, StartPlaysTheFirstVoiceSilentlyThenFadesIn) {
  auto job = startBed();
  EXPECT_TRUE(job.isOk());
  EXPECT_EQ(player_->state(), State::playing);
  EXPECT_THAT(logOf("v0."), ElementsAre("v0.prepare", "v0.setLooping(false)", "v0.setSource(assets/relax/rain.wav)",
                                        "v0.setVolume(0)", "v0.resume", "v0.getDuration"));
  // The second voice is made ready, silent, for the first crossfade.
  EXPECT_THAT(logOf("v1."), ElementsAre("v1.prepare", "v1.setLooping(false)", "v1.setSource(assets/relax/rain.wav)",
                                        "v1.setVolume(0)"));
  EXPECT_EQ(player_->duration(), std::chrono::microseconds(10s));

  // The fade-in takes 2 s, which is 40 ticks, so the first tick brings the gain to 1/40.
  advance(50ms);
  EXPECT_DOUBLE_EQ(*v(0).volume(), 0.025);
  advance(1950ms);
  EXPECT_EQ(player_->fadeGain(), 1.0);
  EXPECT_EQ(*v(0).volume(), 1.0);
  EXPECT_EQ(*v(1).volume(), 0.0);  // voice gain 0
  // After the 40th tick no ramp is left, and the timer must not go on ticking for a steady bed.
  EXPECT_FALSE(player_->rampTimerRunning());
  EXPECT_EQ(v(1).callCount("setVolume"), 1);  // unchanged volumes are not sent again
  EXPECT_TRUE(logs_.empty());
}

// A crossfade starts from a reported position, not from a timer: 6900 ms is just short of the 7 s
// loop point and must do nothing. When it ends, the two voices change roles and the old one is
// stopped.
TEST_F(AmbientPlayerTest, CrossfadesAtTheLoopPointAndSwapsVoices) {
  startBed();
  advance(2s);
  v(0).reportPosition(6900ms);
  processPostedEvents();
  EXPECT_FALSE(player_->crossfading());

  v(0).reportPosition(7s);
  processPostedEvents();
  EXPECT_TRUE(player_->crossfading());
  EXPECT_EQ(v(1).callCount("resume"), 1);
  v(0).reportPosition(7200ms);  // a second report during the crossfade changes nothing
  processPostedEvents();
  EXPECT_EQ(v(1).callCount("resume"), 1);

  // 30 of the 60 ticks are done, so progress is 0.5 and both voices stand at the equal-power
  // midpoint. The fade-in finished earlier, so the volume sent equals the voice gain.
  advance(1500ms);
  EXPECT_NEAR(player_->voiceGain(1), 0.70710678, 1e-6);
  EXPECT_NEAR(*v(0).volume(), 0.70710678, 1e-6);
  advance(1500ms);  // 60 ticks in all
  EXPECT_EQ(player_->current(), 1);
  EXPECT_FALSE(player_->crossfading());
  EXPECT_EQ(player_->voiceGain(1), 1.0);
  EXPECT_EQ(player_->voiceGain(0), 0.0);
  EXPECT_EQ(*v(1).volume(), 1.0);
  EXPECT_EQ(*v(0).volume(), 0.0);
  EXPECT_EQ(v(0).callCount("stop"), 1);
  EXPECT_FALSE(player_->rampTimerRunning());

  // The next loop point crossfades back onto voice 0, which resumes from its start.
  v(1).reportPosition(7s);
  processPostedEvents();
  // The first resume came from the start of the bed and this is the second. The stop at the end of
  // the previous crossfade is what made the voice ready to begin again.
  EXPECT_EQ(v(0).callCount("resume"), 2);
  advance(3s);
  EXPECT_EQ(player_->current(), 0);
}

// The limit is the crossfade length itself: exactly 3 s still loops natively, while a single
// microsecond more is enough for a crossfade. An unknown length counts as short.
TEST_F(AmbientPlayerTest, ShortOrUnknownLengthsLoopNatively) {
  struct Case {
    std::optional<std::chrono::microseconds> length;
    bool native;
  };
  for (const Case& c : {Case{std::nullopt, true}, Case{3s, true}, Case{std::chrono::microseconds(3000001), false}}) {
    // Calling SetUp again replaces the player and the backend, so the call counts of each case
    // start from zero. It also sets the length back to 10 s, which is why the case's own length is
    // set after it.
    SetUp();
    backend_->voiceDuration = c.length;
    startBed();
    advance(2s);
    EXPECT_EQ(player_->nativeLooping(), c.native);
    EXPECT_EQ(v(0).looping(), c.native);
    // A length that leads to native looping has been asked for a second time by the 2 s mark. A
    // usable one is asked for once.
    EXPECT_EQ(v(0).callCount("getDuration"), c.native ? 2 : 1);
    // This lies past the loop point of the crossfading case, so only native looping can keep a
    // crossfade from starting.
    v(0).reportPosition(9s);
    processPostedEvents();
    EXPECT_EQ(player_->crossfading(), !c.native);
  }
}

TEST_F(AmbientPlayerTest, ABedThatIsNotPlayingAfter2sFailsOnce) {
  backend_->voiceDuration = 10s;
  startBed();
  // The resume itself succeeded, so the start looks fine. Only the check 2 s later can notice that
  // nothing is playing, and the state is still playing 1 ms before it.
  v(0).playingOverride = false;
  advance(1999ms);
  EXPECT_EQ(player_->state(), State::playing);
  advance(1ms);
  EXPECT_EQ(player_->state(), State::idle);
  EXPECT_THAT(logs_, ElementsAre("pelu_pelu ambient: ambient bed failed, staying silent: "
                                 "player did not reach \"playing\" within 2 s"));
  EXPECT_EQ(v(0).callCount("stop"), 1);
  EXPECT_EQ(v(0).callCount("release"), 1);
  EXPECT_EQ(v(1).callCount("release"), 1);

  // A second failure logs nothing more.
  v(0).failures["resume"] = "device gone";
  // The bed now fails in a different way, during the start, and yet the log keeps its single line:
  // the message is given once per player, not once per start or per cause.
  startBed();
  EXPECT_EQ(player_->state(), State::idle);
  EXPECT_EQ(logs_.size(), 1u);
}

TEST_F(AmbientPlayerTest, StopFadesOutFromTheCurrentGainThenReleasesBothVoices) {
  startBed();
  advance(1s);  // half way through the fade-in
  EXPECT_DOUBLE_EQ(player_->fadeGain(), 0.5);
  backend_->clearLog();

  auto stopped = player_->stop();
  EXPECT_EQ(player_->state(), State::stopping);
  advance(50ms);
  // The fade-out runs from the gain reached so far, not from 1: it takes 1500 ms or 30 ticks, so
  // each tick removes 0.5 / 30. Starting from 1 would make the sound jump up first.
  EXPECT_NEAR(player_->fadeGain(), 0.5 - 0.5 / 30, 1e-12);
  // 1450 ms have passed, which is 29 ticks. The job must not end before the voices have been
  // released.
  advance(1400ms);
  EXPECT_FALSE(stopped.isDone());
  advance(50ms);  // the 30th tick
  EXPECT_EQ(player_->fadeGain(), 0.0);
  EXPECT_TRUE(stopped.isOk());
  EXPECT_EQ(player_->state(), State::idle);
  const auto log = backend_->log();
  // Only the last four calls matter, since the volume changes of the fade come before them. Each
  // voice is stopped before it is released, and voice 0 is finished before voice 1.
  const std::vector<std::string> tail(log.end() - 4, log.end());
  EXPECT_THAT(tail, ElementsAre("v0.stop", "v0.release", "v1.stop", "v1.release"));
  EXPECT_EQ(timers_.activeTimers(), 0);  // no ramp timer, no confirm timer
}

TEST_F(AmbientPlayerTest, StopWithoutFadeWhileStoppingHaltsAtOnceAndRepeatedStopsShareTheJob) {
  startBed();
  advance(2s);
  auto first = player_->stop();
  advance(100ms);
  auto again = player_->stop();
  EXPECT_TRUE(again.sameAs(first));
  EXPECT_EQ(player_->state(), State::stopping);

  // A stop without a fade cuts the running fade-out short but joins the same job, so earlier
  // callers are answered too and the voices are released just once.
  auto now = player_->stop(0ms);
  EXPECT_TRUE(now.sameAs(first));
  processPostedEvents();
  EXPECT_EQ(player_->state(), State::idle);
  EXPECT_TRUE(first.isOk());
  EXPECT_EQ(v(0).callCount("release"), 1);
  EXPECT_TRUE(player_->stop().isOk());  // idle: nothing to do
}

TEST_F(AmbientPlayerTest, StopWhileStartingGivesUpTheStart) {
  // A first bed is played and stopped only so that voice 0 exists and its next prepare can be
  // held.
  startBed();
  player_->stop(0ms);
  processPostedEvents();
  v(0).held = {"prepare"};
  auto started = player_->start(kBed);
  processPostedEvents();
  EXPECT_EQ(player_->state(), State::starting);

  // The stop finishes although prepare is still unanswered. Waiting for it would leave the player
  // stuck whenever a voice does not answer.
  auto stopped = player_->stop();
  processPostedEvents();
  EXPECT_EQ(player_->state(), State::idle);
  EXPECT_TRUE(stopped.isOk());

  const int resumes = v(0).callCount("resume");
  v(0).held.clear();
  // The answer to prepare arrives after the start was given up. The start has to notice this
  // before its next step, or the bed would begin to sound after a stop.
  v(0).answerHeld();
  processPostedEvents();
  EXPECT_TRUE(started.isOk());  // given up, not failed
  EXPECT_EQ(player_->state(), State::idle);
  EXPECT_EQ(v(0).callCount("resume"), resumes);
  EXPECT_TRUE(logs_.empty());
}

TEST_F(AmbientPlayerTest, ARestartWaitsForTheReleaseAndLateAnswersChangeNothing) {
  startBed();
  advance(2s);
  // Holding the first stop blocks the release of the running bed, which makes it visible whether
  // the new start waits for it.
  v(0).held = {"stop"};
  backend_->clearLog();

  auto b = player_->start(kOtherBed);
  processPostedEvents();
  EXPECT_THAT(backend_->log(), ElementsAre("v0.stop"));  // b waits for a's release
  EXPECT_EQ(player_->state(), State::starting);

  v(0).held.clear();
  v(0).answerHeld();
  processPostedEvents();
  const auto log = backend_->log();
  ASSERT_GE(log.size(), 5u);
  // Both voices must be released before voice 0 is prepared again. The two beds share the voices,
  // so an early prepare would be undone by the older release.
  EXPECT_THAT(std::vector<std::string>(log.begin(), log.begin() + 5),
              ElementsAre("v0.stop", "v0.release", "v1.stop", "v1.release", "v0.prepare"));
  EXPECT_EQ(v(0).source(), kOtherBed);
  EXPECT_EQ(player_->state(), State::playing);
  EXPECT_TRUE(b.isOk());
}

TEST_F(AmbientPlayerTest, AnAnswerForAnOlderStartIsIgnored) {
  startBed();
  player_->stop(0ms);
  processPostedEvents();
  // Both starts get as far as setSource and wait there, so two answers are outstanding on one
  // voice when the hold ends.
  v(0).held = {"setSource"};
  const int volumes = v(0).callCount("setVolume");

  auto a = player_->start(kBed);
  processPostedEvents();
  auto b = player_->start(kOtherBed);  // a is still waiting for its source
  processPostedEvents();
  EXPECT_EQ(v(0).heldCount(), 2);

  v(0).held.clear();
  v(0).answerHeld();  // a's late answer first, then b's
  processPostedEvents();
  EXPECT_TRUE(a.isOk());
  EXPECT_TRUE(b.isOk());
  EXPECT_EQ(player_->state(), State::playing);
  // The step after setSource is the silent setVolume. One more call than before proves that the
  // older start ended there, while two would mean that both went on.
  EXPECT_EQ(v(0).callCount("setVolume"), volumes + 1);  // only b went on
  EXPECT_EQ(v(0).source(), kOtherBed);
  advance(2s);
  EXPECT_EQ(player_->state(), State::playing);
  EXPECT_EQ(player_->fadeGain(), 1.0);
}

// The ramp has 4 ticks, so from 1 to 0.6 it stands at 0.7 after 150 ms. While idle or stopping the
// request is dropped, and no ramp is left behind.
TEST_F(AmbientPlayerTest, DuckRampsOver200msOnlyWhilePlaying) {
  player_->duck(0.2);  // idle
  EXPECT_EQ(player_->duckGain(), 1.0);

  startBed();
  advance(2s);
  player_->duck(0.6);
  advance(150ms);
  EXPECT_GT(player_->duckGain(), 0.6);
  advance(50ms);
  EXPECT_DOUBLE_EQ(player_->duckGain(), 0.6);
  // The volume sent is the product of fade gain, voice gain and duck gain, here 1 * 1 * 0.6.
  EXPECT_DOUBLE_EQ(*v(0).volume(), 0.6);
  player_->duck(7);  // clamped to 1
  advance(200ms);
  EXPECT_EQ(player_->duckGain(), 1.0);

  player_->stop();
  player_->duck(0.1);  // stopping
  EXPECT_FALSE(player_->hasRamp(MediaAmbientPlayer::RampKind::duck));
}

TEST_F(AmbientPlayerTest, VoiceFailuresEndTheBed) {
  // A failing volume call (not waited for) ends the bed on its own turn.
  startBed();
  // The first tick of the fade-in sends a volume, and the ramp does not wait for its result. The
  // error still has to reach the bed, or it would go on with a broken voice.
  v(0).failures["setVolume"] = "volume refused";
  advance(50ms);
  EXPECT_EQ(player_->state(), State::idle);
  EXPECT_THAT(logs_, ElementsAre("pelu_pelu ambient: ambient bed failed, staying silent: volume refused"));

  // An error event while playing does too (and logs nothing more).
  v(0).failures.clear();
  startBed();
  EXPECT_EQ(player_->state(), State::playing);
  // Voice 1 is the silent one at this point. Its error ends the bed too, because the next
  // crossfade would need it.
  v(1).reportError("decoder crashed");
  processPostedEvents();
  EXPECT_EQ(player_->state(), State::idle);
  EXPECT_EQ(logs_.size(), 1u);

  // An error event while idle is ignored.
  const int generation = player_->generation();
  v(0).reportError("late");
  processPostedEvents();
  EXPECT_EQ(player_->generation(), generation);
}

// Normally the crossfade comes before the end of the file. If no position report triggered it, the
// current voice is resumed again so that the bed does not fall silent, and the end of the other
// voice must not cause a resume.
TEST_F(AmbientPlayerTest, TheEndOfTheFileBeforeACrossfadeReplaysTheSameVoice) {
  startBed();
  v(1).reportCompleted();  // not the current voice
  v(0).reportCompleted();
  processPostedEvents();
  EXPECT_EQ(v(0).callCount("resume"), 2);
  EXPECT_EQ(v(1).callCount("resume"), 0);
}

// The one-shot voice is created on first use, kept, and stopped before each new source because an
// earlier sound may still be playing. A failure is logged, but the job succeeds, so callers need
// not handle a missing sound.
TEST_F(AmbientPlayerTest, OneShotsUseTheirOwnVoiceAndOnlyLogFailures) {
  auto job = player_->playOneShot("assets/sounds/done.wav");
  processPostedEvents();
  EXPECT_TRUE(job.isOk());
  ASSERT_EQ(backend_->voices().size(), 1u);
  EXPECT_THAT(logOf("v0."), ElementsAre("v0.prepare", "v0.stop", "v0.setSource(assets/sounds/done.wav)",
                                        "v0.setVolume(1)", "v0.resume"));
  // A bed leaves the one-shot voice alone.
  startBed();
  player_->stop(0ms);
  processPostedEvents();
  EXPECT_EQ(v(0).callCount("release"), 0);

  v(0).failures["setSource"] = "missing";
  auto failed = player_->playOneShot("assets/sounds/none.wav");
  processPostedEvents();
  EXPECT_TRUE(failed.isOk());
  EXPECT_THAT(logs_, ElementsAre("pelu_pelu ambient: one-shot failed: missing"));
}

// The bed and the one-shot both need the audio context. The second one does not try again after
// the failure, hence one call and one log line.
TEST_F(AmbientPlayerTest, AFailingConfigureIsLoggedOnceAndPlaybackGoesOn) {
  backend_->configureFailure = "no audio context";
  startBed();
  player_->playOneShot("assets/sounds/done.wav");
  processPostedEvents();
  EXPECT_EQ(player_->state(), State::playing);
  EXPECT_EQ(backend_->configureCalls, 1);
  EXPECT_THAT(logs_, ElementsAre("pelu_pelu ambient: audio context not set: no audio context"));
}

}  // namespace
}  // namespace pelu
