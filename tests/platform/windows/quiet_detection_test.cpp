/*
 * Checks how reasons to keep quiet are drawn from the foreground window, a numeric system state
 * and the records of microphone and camera use. Plain functions turn given data into an answer;
 * detectors wrap them behind poll(), and UnionQuietDetector joins the sets of several detectors.
 * Sources and the clock are passed in as callables, so the tests decide what is read, when time
 * passes and what throws. The last tests write a consent store into the fake registry, read it
 * back as entries and, in one case, pass these on to anyCaptureInUse.
 */
#include "platform/windows/quiet_detectors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/windows/consent_store.h"
#include "testing/fakes/fake_win32_api.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using Q = QuietReason;

// Counts as fullscreen because both rectangles are equal; tests shrink windowRect to get an
// ordinary window.
ForegroundInfo fullscreenWindow() {
  ForegroundInfo f;
  f.windowRect = {0, 0, 1920, 1080};
  f.monitorRect = {0, 0, 1920, 1080};
  f.className = u"GameWindow";
  f.visible = true;
  return f;
}

// Turns a missing set into an empty one, so a comparison with an empty set can't tell the two
// apart. The job must be finished when poll returns, as its value is read at once.
QuietSet polled(QuietDetector& d) {
  auto job = d.poll();
  EXPECT_TRUE(job.isOk());
  return job.value().value_or(QuietSet{});
}

TEST(WindowsQuietReasonsTest, Table) {
  ForegroundInfo windowed = fullscreenWindow();
  windowed.windowRect = {100, 100, 900, 700};
  struct Row {
    std::optional<ForegroundInfo> foreground;
    std::optional<std::int32_t> state;
    QuietSet expected;
  };
  // State and window count separately: 4 over a covering window gives presentation and fullscreen,
  // while 3 gives d3dExclusive even for a small window. A missing state leaves the window to
  // decide alone.
  const std::vector<Row> rows = {
      {fullscreenWindow(), 2, {Q::fullscreen}},
      {fullscreenWindow(), 4, {Q::presentation, Q::fullscreen}},
      {windowed, 3, {Q::d3dExclusive}},
      {windowed, 5, {}},
      {windowed, 6, {}},
      {windowed, 7, {}},
      {windowed, 1, {}},
      {windowed, std::nullopt, {}},
      {std::nullopt, std::nullopt, {}},
      {fullscreenWindow(), std::nullopt, {Q::fullscreen}},
  };
  for (const Row& r : rows) {
    const QuietSet got = windowsQuietReasons(r.foreground, r.state);
    // In the failure text -1 stands for a missing state.
    EXPECT_EQ(got, r.expected) << r.state.value_or(-1);
  }
  // State 2 together with a covering window must not add a second reason.
  EXPECT_EQ(windowsQuietReasons(fullscreenWindow(), 2).size(), 1);
}

TEST(WindowsQuietDetectorTest, AskesTheStateFirstAndAnswersEmptyOnFailure) {
  std::vector<std::string> calls;
  WindowsQuietDetector ok(
      [&] {
        calls.push_back("state");
        return std::optional<std::int32_t>(4);
      },
      [&] {
        calls.push_back("foreground");
        return std::optional<ForegroundInfo>();
      });
  // State 4 is enough by itself, as the foreground source answers nothing here.
  EXPECT_EQ(polled(ok), (QuietSet{Q::presentation}));
  EXPECT_THAT(calls, ::testing::ElementsAre("state", "foreground"));
  WindowsQuietDetector failing([] { return std::optional<std::int32_t>(2); },
                               []() -> std::optional<ForegroundInfo> { throw std::runtime_error("gone"); });
  // The state was already read when the second source throws. The answer is still a plain empty
  // set, and the exception doesn't leave poll().
  EXPECT_EQ(polled(failing), QuietSet{});
}

class FixedDetector : public QuietDetector {
 public:
  explicit FixedDetector(std::optional<QuietSet> s, bool fail = false) : s_(s), fail_(fail) {}
  Job<std::optional<QuietSet>> poll() override {
    // Thrown straight from poll() instead of coming back as a failed job, so the union has to
    // guard the call itself.
    if (fail_) throw std::runtime_error("detector broke");
    return Job<std::optional<QuietSet>>::fromValue(s_);
  }

 private:
  std::optional<QuietSet> s_;
  bool fail_;
};

TEST(UnionQuietDetectorTest, JoinsAndSkipsFailures) {
  UnionQuietDetector both({std::make_shared<FixedDetector>(QuietSet{Q::presentation}),
                           std::make_shared<FixedDetector>(QuietSet{Q::micCam})});
  EXPECT_EQ(polled(both), (QuietSet{Q::presentation, Q::micCam}));
  // The failing detector stands first to show that the later ones are still asked. Its own
  // presentation reason must not appear, and the detector without an answer adds nothing.
  UnionQuietDetector firstThrows({std::make_shared<FixedDetector>(QuietSet{Q::presentation}, true),
                                  std::make_shared<FixedDetector>(std::nullopt),
                                  std::make_shared<FixedDetector>(QuietSet{Q::micCam})});
  EXPECT_EQ(polled(firstThrows), (QuietSet{Q::micCam}));
}

// The default key names a different program from the one under test, so an entry isn't left out as
// our own unless a row says so.
ConsentEntry entry(bool packaged, std::optional<std::int64_t> start, std::optional<std::int64_t> stop,
                   std::u16string key = u"C:#Tools#Other.exe") {
  return ConsentEntry{"microphone", std::move(key), packaged, start, stop};
}

TEST(AnyCaptureInUseTest, Table) {
  const std::u16string exe = u"C:\\Tools\\App.exe";
  struct Row {
    ConsentEntry e;
    bool inUse;
  };
  // In use means a start above 0 with a stop of exactly 0: 5 and 0 count, 5 and 7 have ended. A
  // missing start or stop is not read as 0, so such an entry doesn't count.
  const std::vector<Row> rows = {
      {entry(false, 5, 0), true},
      {entry(false, 5, std::nullopt), false},
      {entry(false, 0, 0), false},
      {entry(false, std::nullopt, 0), false},
      {entry(false, 5, 7), false},
      {entry(false, 5, 0, u"c:#tools#app.exe"), false},  // our own executable, another letter case
      {entry(true, 5, 0, u"c:#tools#app.exe"), true},    // a packaged app always counts
  };
  for (const Row& r : rows) EXPECT_EQ(anyCaptureInUse({r.e}, exe), r.inUse) << r.e.toString();
  // Backslashes become # and the letter case stays, so comparing with a stored key has to ignore
  // case itself.
  EXPECT_EQ(consentKeyForExe(u"C:\\Tools\\App.exe"), u"C:#Tools#App.exe");
  EXPECT_EQ(entry(false, 5, 0).toString(),
            "ConsentEntry(microphone, C:#Tools#Other.exe, packaged: false, start: 5, stop: 0)");
  EXPECT_EQ(entry(true, std::nullopt, 0).toString(),
            "ConsentEntry(microphone, C:#Tools#Other.exe, packaged: true, start: null, stop: 0)");
}

TEST(MeetingDetectorTest, ReadsTheStoreAtMostEveryFiveSeconds) {
  std::chrono::microseconds now{0};
  int reads = 0;
  bool throwNext = false;
  // The clock is a variable of the test, so five seconds pass without waiting.
  MeetingDetector detector(
      [&] {
        ++reads;
        if (throwNext) throw std::runtime_error("registry gone");
        return std::vector<ConsentEntry>{entry(true, 5, 0, u"Some.App_123")};
      },
      u"C:\\Tools\\App.exe", MeetingDetector::kMinRefresh, [&] { return now; });
  EXPECT_EQ(polled(detector), (QuietSet{Q::micCam}));
  // 4.9 s after the first read the kept answer is used, and the count stays at 1.
  now = 4900ms;
  EXPECT_EQ(polled(detector), (QuietSet{Q::micCam}));
  EXPECT_EQ(reads, 1);
  // Exactly five seconds is enough for a new read; the limit itself is no longer covered by the
  // kept answer.
  now = 5000ms;
  throwNext = true;
  EXPECT_EQ(polled(detector), QuietSet{});  // a throwing read answers false...
  EXPECT_EQ(reads, 2);
  throwNext = false;
  // The failed read at 5000 ms started a new period, so at 9900 ms, 4900 ms later, the store isn't
  // asked although it would answer again.
  now = 9900ms;
  EXPECT_EQ(polled(detector), QuietSet{});  // ...for the next five seconds
  EXPECT_EQ(reads, 2);
  now = 10000ms;
  EXPECT_EQ(polled(detector), (QuietSet{Q::micCam}));
  EXPECT_EQ(reads, 3);
}

// A consent store in the fake registry: little-endian QWORD and DWORD values.
class ConsentStoreTest : public ::testing::Test {
 protected:
  static Win32RegistryValue qword(std::int64_t v) {
    Win32RegistryValue out{win32::kRegQword, {}};
    // Lowest byte first: 5 becomes 05 followed by seven zero bytes. The cast to unsigned comes
    // before the shift, so a negative number gives its plain bit pattern.
    for (int i = 0; i < 8; ++i) out.data.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
    return out;
  }
  static Win32RegistryValue dword(std::uint32_t v) {
    Win32RegistryValue out{win32::kRegDword, {}};
    for (int i = 0; i < 4; ++i) out.data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return out;
  }
  // Writes one app's key below the store path. An empty start or stop leaves that value out of the
  // key, which is not the same as storing 0.
  void app(const std::u16string& path, std::optional<Win32RegistryValue> start,
           std::optional<Win32RegistryValue> stop) {
    const std::u16string full = std::u16string(consent::kStorePath) + u"\\" + path;
    api.registry.createKey(win32::kHkeyCurrentUser, full);
    auto open = api.registry.open(win32::kHkeyCurrentUser, full);
    if (start) api.registry.set(open.key, consent::kLastUsedTimeStart, *start);
    if (stop) api.registry.set(open.key, consent::kLastUsedTimeStop, *stop);
    // Closed here so that openKeys() later counts nothing but keys the reader left open.
    api.registry.close(open.key);
  }
  FakeWin32Api api;
};

TEST_F(ConsentStoreTest, ReadsBothCapabilitiesInOrderAndClosesEveryKey) {
  // The webcam key is made first but expected last, so the order follows the reader's list of
  // capabilities and not the order of creation.
  app(u"webcam\\Cam.App_1", qword(7), qword(0));
  app(u"microphone\\Mic.App_1", qword(5), qword(6));
  // The stop value is a DWORD here and still has to read as 0, or this entry would lose its stop
  // time.
  app(u"microphone\\NonPackaged\\C:#Tools#App.exe", qword(9), dword(0));
  // A start value of string type reads as null, and the entry itself is kept.
  app(u"microphone\\Odd.App", Win32RegistryValue{win32::kRegSz, {'x', 0}}, qword(0));
  const auto entries = RegistryConsentStoreReader(api).read();
  std::vector<std::string> texts;
  for (const auto& e : entries) texts.push_back(e.toString());
  EXPECT_THAT(texts,
              ::testing::ElementsAre("ConsentEntry(microphone, Mic.App_1, packaged: true, start: 5, stop: 6)",
                                     "ConsentEntry(microphone, C:#Tools#App.exe, packaged: false, start: 9, stop: 0)",
                                     "ConsentEntry(microphone, Odd.App, packaged: true, start: null, stop: 0)",
                                     "ConsentEntry(webcam, Cam.App_1, packaged: true, start: 7, stop: 0)"));
  EXPECT_EQ(api.registry.openKeys(), 0);
  // The camera app counts; our own microphone use does not.
  EXPECT_TRUE(anyCaptureInUse(entries, u"C:\\Tools\\App.exe"));
}

TEST_F(ConsentStoreTest, NonPackagedInAnotherLetterCaseIsAPackagedAppsKey) {
  app(u"webcam\\nonpackaged", qword(1), std::nullopt);
  const auto entries = RegistryConsentStoreReader(api).read();
  ASSERT_EQ(entries.size(), 1u);
  // The exact spelling NonPackaged marks the container of desktop programs. Any other spelling is
  // taken for an app, so this key becomes an entry itself, with null for the stop it lacks.
  EXPECT_EQ(entries[0].toString(), "ConsentEntry(webcam, nonpackaged, packaged: true, start: 1, stop: null)");
}

TEST_F(ConsentStoreTest, AMissingStoreOrFailingCallsLeaveEntriesOut) {
  EXPECT_TRUE(RegistryConsentStoreReader(api).read().empty());
  app(u"microphone\\A", qword(5), qword(0));
  app(u"microphone\\B", qword(5), qword(0));
  // The open that is let through is that of the microphone key; the next one, for A, fails. B must
  // still be read, so one bad key doesn't end the loop.
  api.fail("RegOpenKeyExW", 1, 1);  // the first app's key cannot be opened
  const auto entries = RegistryConsentStoreReader(api).read();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].key, u"B");
  // The failed open must not keep the reader from closing the keys it did open.
  EXPECT_EQ(api.registry.openKeys(), 0);
}

}  // namespace
}  // namespace pelu
