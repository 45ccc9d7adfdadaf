// The reply reader and the host API calls over the fake host transport.
#include "platform/android/host_channels.h"

#include <gtest/gtest.h>

#include "testing/fakes/fake_host_transport.h"
#include "testing/job_wait.h"

namespace pelu {
namespace {

// One row of the reply table. A row with a code expects a HostCallError, a row with decodeError
// expects a HostDecodeError, and a row with neither expects a normal return that is compared with
// result.
struct ReplyCase {
  const char* name;
  // Empty means that no reply came at all, which is a different case from a reply whose bytes
  // cannot be decoded.
  std::optional<HostBytes> reply;
  // Decides how a reply of one null item is read: as no value when true, as a null-error failure
  // when false.
  bool acceptsNone;
  std::optional<std::string> code;     // expected HostCallError code
  std::optional<std::string> message;  // and message
  bool decodeError = false;
  std::optional<HostValue> result;
};

// The number of items in the reply list decides its meaning: two or more are an error made of
// code, message and details, one is the value, and none is a reply without a value. A reply that
// is not a list, or an error whose code is not a text, is a decoding error.
TEST(HostReplyReaderTest, ReadsEachKindOfReply) {
  const std::string channel = hostChannelName("MonitorHostApi.getSnapshot");
  const auto encode = [](const HostValue& v) { return std::optional<HostBytes>(HostMessageCodec::encode(v)); };
  const std::vector<ReplyCase> cases = {
      {"no reply", std::nullopt, true, "channel-error",
       "Unable to establish connection on channel: \"app.pelupelu.host.pelu_pelu.MonitorHostApi.getSnapshot\".", false,
       std::nullopt},
      {"error triple with two nulls", encode(HostList{HostValue("denied"), HostValue(), HostValue()}), false, "denied",
       std::nullopt, false, std::nullopt},
      {"error triple with message", encode(HostList{HostValue("busy"), HostValue("later"), HostValue(3)}), true, "busy",
       "later", false, std::nullopt},
      {"two items are an error too", encode(HostList{HostValue("x"), HostValue("y")}), true, "x", "y", false,
       std::nullopt},
      {"one null item, none not accepted", encode(HostList{HostValue()}), false, "null-error",
       "Host platform returned null value for non-null return value.", false, std::nullopt},
      {"one null item, none accepted", encode(HostList{HostValue()}), true, std::nullopt, std::nullopt, false,
       std::nullopt},
      {"empty list", encode(HostList{}), true, std::nullopt, std::nullopt, false, std::nullopt},
      {"one value", encode(HostList{HostValue(7)}), false, std::nullopt, std::nullopt, false, HostValue(7)},
      {"not a list", encode(HostValue(7)), true, std::nullopt, std::nullopt, true, std::nullopt},
      {"error code not a text", encode(HostList{HostValue(1), HostValue()}), true, std::nullopt, std::nullopt, true,
       std::nullopt},
      {"undecodable bytes", HostBytes{0xFF}, true, std::nullopt, std::nullopt, true, std::nullopt},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // The checks after this call run only when it returns, so a row that expected an exception
      // fails here instead of passing unnoticed.
      std::optional<HostValue> result = readHostReply(channel, c.reply, c.acceptsNone);
      EXPECT_FALSE(c.code.has_value());
      EXPECT_FALSE(c.decodeError);
      EXPECT_EQ(result.has_value(), c.result.has_value());
      if (result && c.result) {
        EXPECT_EQ(*result, *c.result);
      }
    } catch (const HostCallError& e) {
      // An assertion and not an expectation, because the next line dereferences code. It ends the
      // whole test, so later rows do not run after such a failure.
      ASSERT_TRUE(c.code.has_value()) << e.what();
      EXPECT_EQ(e.code(), *c.code);
      // Both sides are optional, so a null message in the reply has to arrive as absent and not as
      // an empty text.
      EXPECT_EQ(e.message(), c.message);
    } catch (const HostDecodeError& e) {
      EXPECT_TRUE(c.decodeError) << e.what();
    }
  }
}

TEST(HostReplyReaderTest, ErrorDetailsAreKept) {
  try {
    // The third item of an error reply is free-form: a nested list comes back unchanged through
    // details().
    readHostReply("c", HostMessageCodec::encode(HostList{HostValue("e"), HostValue("m"), HostValue(HostList{1})}),
                  true);
    FAIL();
  } catch (const HostCallError& e) {
    ASSERT_TRUE(e.details().has_value());
    EXPECT_EQ(*e.details(), HostValue(HostList{1}));
  }
}

// Hands the fake to each API object directly, so these tests leave the default transport alone.
class HostApiTest : public ::testing::Test {
 protected:
  template <typename T>
  Job<T> settle(Job<T> job) {
    EXPECT_TRUE(waitForJob(job, 3000));
    return job;
  }
  // Reduces a finished job to one word, so that a test can compare failures in a line: the host's
  // own code for a HostCallError, decode for a HostDecodeError, other for the rest and ok when
  // value() returns.
  template <typename T>
  static std::string failureCode(const Job<T>& job) {
    try {
      job.value();
    } catch (const HostCallError& e) {
      return e.code();
    } catch (const HostDecodeError&) {
      return "decode";
    } catch (...) {
      return "other";
    }
    return "ok";
  }
  std::shared_ptr<FakeHostTransport> host = std::make_shared<FakeHostTransport>();
};

TEST_F(HostApiTest, CallsAnswerOnTheSameTurnOrTheNext) {
  BreakHostApi api(host);
  BreakRequestMsg msg{BreakKindMsg::long_, 600, FrictionMsg::strict, "scheduler"};
  host->handle("BreakHostApi.getBreakRequest", [&](const HostValue&) { return HostAnswer::of(msg); });
  Job<BreakRequestMsg> now = api.getBreakRequest();
  // With the fake's initial delivery the job is already done when the call returns, so no event
  // loop has to run in between.
  EXPECT_TRUE(now.isOk());
  EXPECT_EQ(now.value(), msg);
  host->setDelivery(FakeHostTransport::Delivery::nextTurn);
  Job<BreakRequestMsg> later = api.getBreakRequest();
  EXPECT_FALSE(later.isDone());
  // The settled copy is dropped and later itself is read next: waiting on a copy also completes
  // the original job.
  settle(later);
  EXPECT_EQ(later.value(), msg);
  // The request of getBreakRequest is null.
  EXPECT_EQ(host->requestsTo("BreakHostApi.getBreakRequest").at(0), HostValue());
}

TEST_F(HostApiTest, EachAnswerKindReachesTheCaller) {
  MonitorHostApi monitor(host);
  BreakHostApi breaks(host);
  MonitorSnapshotMsg snap;
  snap.quiet = {"call"};
  // Answers are used up in the order they were queued, so the seven lines here pair with the first
  // seven calls below; moving one shifts the expected codes after it.
  host->answerNext("MonitorHostApi.getSnapshot", HostAnswer::of(snap));
  host->answerNext("MonitorHostApi.getSnapshot", HostAnswer::error("down", std::nullopt));
  host->answerNext("MonitorHostApi.getSnapshot", HostAnswer::null());
  host->answerNext("MonitorHostApi.getSnapshot", HostAnswer::empty());
  host->answerNext("MonitorHostApi.getSnapshot", HostAnswer::raw({0x86, 0x00}));
  // A well-formed record of the wrong type: the bytes decode, but a break request is not a
  // snapshot, so the caller sees a decoding error.
  host->answerNext("MonitorHostApi.getSnapshot", HostAnswer::of(BreakRequestMsg{}));
  host->answerNext("MonitorHostApi.getSnapshot", HostAnswer::noHandler());
  EXPECT_EQ(settle(monitor.getSnapshot()).value(), snap);
  EXPECT_EQ(failureCode(settle(monitor.getSnapshot())), "down");
  EXPECT_EQ(failureCode(settle(monitor.getSnapshot())), "null-error");
  EXPECT_EQ(failureCode(settle(monitor.getSnapshot())), "decode");
  EXPECT_EQ(failureCode(settle(monitor.getSnapshot())), "decode");
  EXPECT_EQ(failureCode(settle(monitor.getSnapshot())), "decode");
  EXPECT_EQ(failureCode(settle(monitor.getSnapshot())), "channel-error");
  EXPECT_EQ(failureCode(settle(monitor.getSnapshot())), "channel-error");  // no standing handler

  // reportOutcome accepts [null], [] and an ignored item.
  BreakOutcomeMsg outcome;
  host->answerNext("BreakHostApi.reportOutcome", HostAnswer::null());
  host->answerNext("BreakHostApi.reportOutcome", HostAnswer::empty());
  host->answerNext("BreakHostApi.reportOutcome", HostAnswer::of(5));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(settle(breaks.reportOutcome(outcome)).isOk());
  // The arguments travel as a list even when there is one, whereas getBreakRequest, which has
  // none, sends null.
  EXPECT_EQ(host->requestsTo("BreakHostApi.reportOutcome").at(0), HostValue(HostList{outcome}));
}

TEST_F(HostApiTest, FurtherCallsUseTheSameNamingAndCodec) {
  MonitorHostApi monitor(host);
  PermissionHostApi permissions(host);
  AppsHostApi apps(host);
  for (const char* call : {"MonitorHostApi.configure", "MonitorHostApi.resync", "PermissionHostApi.openSettings"})
    host->handle(call, [](const HostValue&) { return HostAnswer::empty(); });
  host->handle("PermissionHostApi.getStatus", [](const HostValue&) {
    return HostAnswer::of(PermissionStatusMsg{true, false, true, false});
  });
  host->handle("AppsHostApi.getInstalledApps", [](const HostValue&) {
    // The list of apps is itself the single value of the reply. Without that extra level, two apps
    // would look like an error's code and message.
    return HostAnswer::of(HostList{AppInfoMsg{"com.example.a", "A", std::nullopt}});
  });
  EXPECT_TRUE(settle(monitor.configure("{\"v\":1}")).isOk());
  EXPECT_TRUE(settle(monitor.resync()).isOk());
  EXPECT_TRUE(settle(permissions.openSettings(PermissionKindMsg::overlay)).isOk());
  EXPECT_EQ(settle(permissions.getStatus()).value(), (PermissionStatusMsg{true, false, true, false}));
  EXPECT_EQ(settle(apps.getInstalledApps()).value().at(0).packageName, "com.example.a");
  EXPECT_EQ(host->requestsTo("MonitorHostApi.configure").at(0), HostValue(HostList{HostValue("{\"v\":1}")}));
  EXPECT_EQ(host->requestsTo("PermissionHostApi.openSettings").at(0), HostValue(HostList{PermissionKindMsg::overlay}));
  // sent() covers all APIs on this transport in call order: configure was sent first, so index 1
  // is resync. The full channel name is a fixed prefix followed by the API and call name.
  EXPECT_EQ(host->sent().at(1).channel, "app.pelupelu.host.pelu_pelu.MonitorHostApi.resync");
}

}  // namespace
}  // namespace pelu
