/*
 * Tests starting the app at sign-in, which rests on two registry values: the command line under
 * the Run key and an approval value beside it. The service passes its calls to a registration
 * object that works on an in-memory registry, so the tests can look at the stored bytes directly.
 * Being enabled takes both an exact match of the command line and an approval that does not say
 * off. Enabling writes the Run value first and the approval second, and a failure at any step has
 * to leave the registry as it was.
 */
#include "platform/windows/windows_autostart.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/windows/consent_store.h"
#include "testing/fakes/fake_win32_api.h"

namespace pelu {
namespace {

TEST(AutostartExePathTest, QuotesEveryPathSoItStaysOneToken) {
  struct Row {
    std::u16string path;
    std::u16string expected;
  };
  const std::vector<Row> rows = {
      {u"C:\\Program Files\\Pelu Pelu\\pelu_pelu.exe", u"\"C:\\Program Files\\Pelu Pelu\\pelu_pelu.exe\""},
      {u"C:\\Apps\\pelu.exe", u"\"C:\\Apps\\pelu.exe\""},
      {u"\"C:\\Apps\\pelu.exe\"", u"\"C:\\Apps\\pelu.exe\""},  // already quoted: kept
      // A quote inside a path (possible on Linux) is escaped and cannot end the token early.
      {u"/tmp/a\" --evil \"b/pelu", u"\"/tmp/a\\\" --evil \\\"b/pelu\""},
      {u"\"/tmp/x\" --evil", u"\"\\\"/tmp/x\\\" --evil\""},  // begins with a quote but is not one token
      {u"C:\\dir\\", u"\"C:\\dir\\\\\""},                    // a trailing backslash cannot eat the quote
  };
  for (const Row& r : rows) {
    EXPECT_EQ(autostartExePath(r.path), r.expected) << utf8Of(r.path);
    // Whatever the path, the command line's first token is exactly the path.
    const auto parts = splitCommandLine(autostartExePath(r.path) + u" --hidden");
    ASSERT_EQ(parts.size(), 2u) << utf8Of(r.path);
    // A path that was already one quoted token comes back from the split without its quotes, so it
    // cannot equal the input and is left out. The row that merely begins with a quote is compared,
    // since there the quote belongs to the path.
    if (r.path.front() != u'"' || r.path == u"\"/tmp/x\" --evil") {
      EXPECT_EQ(parts[0], r.path);
    }
    EXPECT_EQ(parts[1], u"--hidden");
  }
}

class AutostartTest : public ::testing::Test {
 protected:
  AutostartTest() {
    // Enabling opens the Run key but does not create it, so it must exist beforehand. The approval
    // key is different: it is created when missing.
    api.registry.createKey(win32::kHkeyCurrentUser, autostart::kRunKey);
    api.registry.createKey(win32::kHkeyCurrentUser, autostart::kApprovedKey);
  }
  std::optional<Win32RegistryValue> value(const std::u16string& key) const {
    return api.registry.value(win32::kHkeyCurrentUser, key, autostart::kAppName);
  }
  // Writes behind the service's back, as another program or the user would. The key is closed
  // again so that the open-key counts in the tests stay meaningful.
  void setValue(const std::u16string& key, const Win32RegistryValue& v) {
    auto k = api.registry.open(win32::kHkeyCurrentUser, key);
    api.registry.set(k.key, autostart::kAppName, v);
    api.registry.close(k.key);
  }
  // Registry strings are stored as UTF-16 with the low byte first and a two-byte zero at the end.
  // The terminator is part of the compared data, so leaving it out would make equal strings
  // differ.
  static Win32RegistryValue sz(const std::u16string& s) {
    Win32RegistryValue v{win32::kRegSz, {}};
    for (char16_t c : s) {
      v.data.push_back(static_cast<std::uint8_t>(c & 0xFF));
      v.data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    v.data.insert(v.data.end(), {0, 0});
    return v;
  }
  // The job must succeed even where the answer is no: being unable to read the setting counts as
  // off, not as an error.
  bool enabled() {
    auto j = service.isEnabled();
    EXPECT_TRUE(j.isOk());
    return j.value();
  }

  FakeWin32Api api;
  std::shared_ptr<LaunchAtSignIn> registration =
      std::make_shared<LaunchAtSignIn>(api, autostart::kAppName, autostartExePath(u"C:\\Program Files\\Pelu\\pelu.exe"),
                                       std::vector<std::u16string>{autostart::kHiddenArg});
  WindowsAutostart service{registration};
};

TEST_F(AutostartTest, EnableWritesBothValuesAndDisableRemovesThem) {
  EXPECT_FALSE(enabled());
  ASSERT_TRUE(service.setEnabled(true).isOk());
  EXPECT_EQ(value(autostart::kRunKey), sz(u"\"C:\\Program Files\\Pelu\\pelu.exe\" --hidden"));
  EXPECT_EQ(value(autostart::kApprovedKey),
            (Win32RegistryValue{win32::kRegBinary, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
  EXPECT_TRUE(enabled());
  ASSERT_TRUE(service.setEnabled(false).isOk());
  EXPECT_FALSE(value(autostart::kRunKey).has_value());
  EXPECT_FALSE(value(autostart::kApprovedKey).has_value());
  EXPECT_FALSE(enabled());
  EXPECT_TRUE(service.setEnabled(false).isOk());  // nothing left to delete
  // Each key opened along the way has to be closed again, on the paths that fail as well as on
  // those that succeed.
  EXPECT_EQ(api.registry.openKeys(), 0);
}

// The stored line must match character for character, so another install folder or one trailing
// space reads as off. For the approval only the lowest bit of the first byte counts: 2 is on and 3
// is off, and a missing or empty value does not object.
TEST_F(AutostartTest, IsEnabledRules) {
  struct Row {
    const char* name;
    std::optional<std::u16string> run;
    std::optional<std::vector<std::uint8_t>> approval;
    bool expected;
  };
  const std::u16string line = u"\"C:\\Program Files\\Pelu\\pelu.exe\" --hidden";
  const std::vector<Row> rows = {
      {"right value, no approval", line, std::nullopt, true},
      {"empty approval", line, std::vector<std::uint8_t>{}, true},
      {"approved", line, std::vector<std::uint8_t>{2, 0, 0}, true},
      {"switched off by the user (odd first byte)", line, std::vector<std::uint8_t>{3, 0, 0}, false},
      {"another install location", u"\"D:\\Pelu\\pelu.exe\" --hidden", std::nullopt, false},
      {"one character differs", line + u" ", std::nullopt, false},
      {"no Run value", std::nullopt, std::vector<std::uint8_t>{2}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new fake is assigned into the same object, so the registration built on it keeps working
    // and sees an empty registry for each row.
    api = FakeWin32Api();
    api.registry.createKey(win32::kHkeyCurrentUser, autostart::kRunKey);
    api.registry.createKey(win32::kHkeyCurrentUser, autostart::kApprovedKey);
    if (r.run) setValue(autostart::kRunKey, sz(*r.run));
    if (r.approval) setValue(autostart::kApprovedKey, Win32RegistryValue{win32::kRegBinary, *r.approval});
    EXPECT_EQ(enabled(), r.expected);
  }
  // A Run key that cannot be opened reads as off.
  api.fail("RegOpenKeyExW");
  EXPECT_FALSE(enabled());
}

TEST_F(AutostartTest, EnableOnAFreshProfileCreatesTheApprovalKey) {
  api.registry = MemoryRegistry();
  api.registry.createKey(win32::kHkeyCurrentUser, autostart::kRunKey);  // no approval key yet
  ASSERT_TRUE(service.setEnabled(true).isOk());
  EXPECT_TRUE(api.registry.hasKey(win32::kHkeyCurrentUser, autostart::kApprovedKey));
  EXPECT_EQ(value(autostart::kApprovedKey),
            (Win32RegistryValue{win32::kRegBinary, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
  EXPECT_TRUE(enabled());
  EXPECT_EQ(api.registry.openKeys(), 0);
}

// Each row breaks one step of enabling on a profile without an approval key. The third row is the
// one that needs undoing: the Run value is already written when the approval fails, and has to be
// removed again.
TEST_F(AutostartTest, AFailedEnableChangesNothing) {
  struct Row {
    const char* name;
    const char* function;  // the call that fails
    int skip;              // calls of it that succeed first
  };
  const std::vector<Row> rows = {
      {"the approval key cannot be created", "RegCreateKeyExW", 0},
      {"the Run value cannot be written", "RegSetValueExW", 0},
      {"the approval value cannot be written", "RegSetValueExW", 1},
      {"the Run key cannot be opened", "RegOpenKeyExW", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    api.registry = MemoryRegistry();
    api.registry.createKey(win32::kHkeyCurrentUser, autostart::kRunKey);  // a fresh profile
    api.clearFailures();
    // One call fails after the given number have passed. With a skip of 1 for RegSetValueExW the
    // Run value is written and the approval value is refused.
    api.fail(r.function, 1, r.skip);
    EXPECT_TRUE(service.setEnabled(true).isFailed());
    EXPECT_FALSE(value(autostart::kRunKey).has_value());
    EXPECT_FALSE(value(autostart::kApprovedKey).has_value());
    EXPECT_FALSE(enabled());
    EXPECT_EQ(api.registry.openKeys(), 0);
  }
}

// Undoing means putting the earlier command line back, not just deleting the value. Otherwise a
// failed attempt would destroy an entry that was there before. It still reads as off, because it
// names a different path.
TEST_F(AutostartTest, AFailedApprovalWriteTakesTheRunValueBack) {
  const Win32RegistryValue older = sz(u"\"C:\\Old\\pelu.exe\" --hidden");
  setValue(autostart::kRunKey, older);
  api.fail("RegSetValueExW", 1, 1);  // the Run value is written, the approval value fails
  EXPECT_TRUE(service.setEnabled(true).isFailed());
  EXPECT_EQ(value(autostart::kRunKey), older);
  EXPECT_FALSE(enabled());
  EXPECT_EQ(api.registry.openKeys(), 0);
}

TEST(WindowsAutostartTest, WithoutARegistrationIsOffAndCannotBeSwitched) {
  // The default constructor takes the registration shared by the whole process, so it is set to
  // null first rather than relying on what ran before.
  setUpLaunchAtSignIn(nullptr);
  WindowsAutostart service;
  EXPECT_FALSE(service.isEnabled().value());
  EXPECT_TRUE(service.setEnabled(true).isFailed());
}

}  // namespace
}  // namespace pelu
