/*
 * Checks the decision whether the rest scene may play as video or has to use a still. At start-up
 * the decision is drawn from platform support, stored keys and a decoder check; after that
 * canPlay() also asks about a remote session. An attempt mark found in the store at start-up
 * counts as a trip, and repeated trips or failures turn video off for good. Fixture supplies a
 * store and a probe, and LogCapture collects the messages that explain each refusal.
 */
#include "app/video_capability.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/memory_key_value_store.h"
#include "testing/fakes/fake_video_probe.h"

namespace pelu {
namespace {

// Debug lines written while it lives.
class LogCapture {
 public:
  // Clears the shared list first, since lines from an earlier test would otherwise still be in it.
  LogCapture() {
    lines().clear();
    // The handler is a plain function pointer, so the lambda can capture nothing. This is why the
    // lines live in a static list and not in a member.
    previous_ = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& msg) { lines().push_back(msg.toStdString()); });
  }
  // Puts the earlier handler back, so messages after the test go where they went before.
  ~LogCapture() { qInstallMessageHandler(previous_); }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }

 private:
  QtMessageHandler previous_;
};

using Values = std::map<std::string, std::string>;

// Holds the store and probe for one start-up. Values given to the constructor stand for what an
// earlier run left behind.
struct Fixture {
  std::shared_ptr<MemoryKeyValueStore> store;
  std::shared_ptr<FakeVideoProbe> probe = std::make_shared<FakeVideoProbe>();

  explicit Fixture(std::map<std::string, std::string> values = {})
      : store(std::make_shared<MemoryKeyValueStore>(std::move(values))) {}

  std::shared_ptr<VideoCapability> init() {
    auto job = VideoCapability::init(store, probe);
    EXPECT_TRUE(job.isOk());
    return job.value();
  }
  // Lists the writes in order as key=value with the "set " prefix cut off. An entry ending in "="
  // is a key set to empty text, which is how a value is cleared.
  std::vector<std::string> writes() const {
    std::vector<std::string> out;
    for (const auto& c : store->calls())
      if (c.rfind("set ", 0) == 0) out.push_back(c.substr(4));
    return out;
  }
};

class VideoCapabilityTest : public ::testing::Test {
 protected:
  // init() installs its result as the shared instance, so it is reset here to keep one test's
  // state out of the next.
  void TearDown() override { VideoCapability::setInstance(nullptr); }
};

TEST_F(VideoCapabilityTest, DefaultInstanceIsOffAndWritesNothing) {
  auto cap = VideoCapability::instance();
  EXPECT_FALSE(cap->canPlay());
  // Before any init() the shared instance already answers, and it answers no. Code that asks too
  // early gets the still, and its recording calls complete without a store.
  EXPECT_TRUE(cap->disabled());
  EXPECT_TRUE(cap->beginAttempt().isOk());
  EXPECT_TRUE(cap->recordFailure().isOk());
  EXPECT_TRUE(cap->recordFailure().isOk());
}

// Start-up over the stored keys: what it writes and what it allows.
TEST_F(VideoCapabilityTest, StartUpStates) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> stored;
    std::vector<std::string> writes;
    bool canPlay, tripped, disabled;
    long long trips;
  };
  // A mark of "1" raises the trip count by one and is cleared first. From 0 to 1 trips, video is
  // off for this run only; from 1 to 2 it is disabled permanently, and tripped is then false. A
  // negative count is treated as 0, so -3 becomes 1. An emptied mark adds nothing and leaves the
  // stored trip count alone.
  const Case cases[] = {
      {"nothing stored", {}, {}, true, false, false, 0},
      {"latch left once",
       {{kVideoAttemptKey, "1"}},
       {"pp.relax.videoAttempt=", "pp.relax.videoTrips=1"},
       false,
       true,
       false,
       1},
      {"latch left twice",
       {{kVideoAttemptKey, "1"}, {kVideoTripsKey, "1"}},
       {"pp.relax.videoAttempt=", "pp.relax.videoTrips=2", "pp.relax.videoDisabled=1"},
       false,
       false,
       true,
       2},
      {"disabled", {{kVideoDisabledKey, "1"}}, {}, false, false, true, 0},
      {"disabled other text", {{kVideoDisabledKey, "yes"}}, {}, true, false, false, 0},
      {"trips negative",
       {{kVideoTripsKey, "-3"}, {kVideoAttemptKey, "1"}},
       {"pp.relax.videoAttempt=", "pp.relax.videoTrips=1"},
       false,
       true,
       false,
       1},
      {"trips not a number", {{kVideoTripsKey, "x"}}, {}, true, false, false, 0},
      {"latch cleared", {{kVideoAttemptKey, ""}, {kVideoTripsKey, "1"}}, {}, true, false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.stored);
    auto cap = f.init();
    EXPECT_EQ(f.writes(), c.writes);
    EXPECT_EQ(cap->canPlay(), c.canPlay);
    EXPECT_EQ(cap->trippedThisRun(), c.tripped);
    EXPECT_EQ(cap->disabled(), c.disabled);
    EXPECT_EQ(cap->trips(), c.trips);
    EXPECT_EQ(VideoCapability::instance(), cap);
  }
}

TEST_F(VideoCapabilityTest, TripLogLines) {
  LogCapture log;
  Fixture once(Values{{kVideoAttemptKey, "1"}});
  once.init();
  // One trip is stored already, so the mark makes it two, and the message changes from this run to
  // from now on.
  Fixture twice(Values{{kVideoAttemptKey, "1"}, {kVideoTripsKey, "1"}});
  twice.init();
  EXPECT_EQ(
      LogCapture::lines(),
      (std::vector<std::string>{"Rest scene video: latch tripped once; using the still for this run.",
                                "Rest scene video: latch tripped 2 times in a row; using the still from now on."}));
}

TEST_F(VideoCapabilityTest, UnsupportedPlatformAndMissingDecoder) {
  // The mark would count as a trip on a supported platform. Here the platform question is settled
  // first, so the stored state stays untouched.
  Fixture unsupported(Values{{kVideoAttemptKey, "1"}});
  unsupported.probe->isSupported = false;
  auto off = unsupported.init();
  EXPECT_FALSE(off->canPlay());
  EXPECT_TRUE(unsupported.store->calls().empty());  // not even read

  LogCapture log;
  Fixture missing;
  missing.probe->decoder = false;
  missing.probe->decoderLocation = "C:\\Windows\\System32\\msmpeg2vdec.dll";
  EXPECT_FALSE(missing.init()->canPlay());
  Fixture broken;
  // A probe that throws is treated like a missing decoder: init() still succeeds, video is off and
  // the reason is logged.
  broken.probe->decoderThrows = true;
  EXPECT_FALSE(broken.init()->canPlay());
  EXPECT_EQ(
      LogCapture::lines(),
      (std::vector<std::string>{"Rest scene video: C:\\Windows\\System32\\msmpeg2vdec.dll missing; using the still.",
                                "Rest scene video: decoder check failed: decoder probe broke"}));
}

TEST_F(VideoCapabilityTest, RemoteSessionAskedOnEveryCall) {
  Fixture f;
  auto cap = f.init();
  EXPECT_TRUE(cap->canPlay());
  f.probe->remote = true;
  EXPECT_FALSE(cap->canPlay());
  f.probe->remote = false;
  // An error while asking counts as a remote session, so doubt leads to the still.
  f.probe->remoteThrows = true;
  EXPECT_FALSE(cap->canPlay());
  // One question for each of the three canPlay() calls, so the answer is neither cached nor asked
  // during init(). A session can turn remote while the program runs.
  EXPECT_EQ(f.probe->remoteQuestions, 3);
}

TEST_F(VideoCapabilityTest, FailuresAndSuccess) {
  LogCapture log;
  // One trip but no mark, as after a run that tripped and then a start-up without a new attempt.
  // Video is allowed, and the count waits for a success to reset it.
  Fixture f(Values{{kVideoTripsKey, "1"}});
  auto cap = f.init();
  cap->recordFailure();
  EXPECT_TRUE(cap->canPlay());
  // Without this reset the next failure would be the second and would already disable video. After
  // it, two further failures are needed.
  cap->recordSuccess();  // resets the failures and the trips
  EXPECT_EQ(cap->trips(), 0);
  cap->recordFailure();
  EXPECT_TRUE(cap->canPlay());
  cap->recordFailure();
  EXPECT_FALSE(cap->canPlay());
  cap->recordFailure();  // writes nothing more
  // The empty trips value comes from the success, the disabled mark from the second failure in a
  // row. The first failure and the third leave no write.
  EXPECT_EQ(f.writes(), (std::vector<std::string>{"pp.relax.videoTrips=", "pp.relax.videoDisabled=1"}));
  EXPECT_EQ(LogCapture::lines(),
            (std::vector<std::string>{"Rest scene video failed 2 times; using the still from now on."}));
  // A later success writes no trips (already 0).
  cap->recordSuccess();
  EXPECT_EQ(f.writes().size(), 2u);
}

TEST_F(VideoCapabilityTest, StoreFailuresAreLoggedAndIgnored) {
  LogCapture log;
  Fixture f;
  // The failed read is treated as if nothing were stored, so video stays allowed.
  f.store->failNext("disk gone");  // the read of videoDisabled
  auto cap = f.init();
  EXPECT_TRUE(cap->canPlay());
  f.store->failNext("disk full");
  // The job succeeds although the mark was not written: a full disk must not stop playback, and
  // the log line is the only trace.
  EXPECT_TRUE(cap->beginAttempt().isOk());
  EXPECT_EQ(LogCapture::lines(),
            (std::vector<std::string>{"Rest scene video: reading pp.relax.videoDisabled failed: disk gone",
                                      "Rest scene video: writing pp.relax.videoAttempt failed: disk full"}));
}

}  // namespace
}  // namespace pelu
