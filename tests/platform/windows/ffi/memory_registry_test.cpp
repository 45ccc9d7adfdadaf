/*
 * Exercises the in-memory registry through key handles, direct path queries and its JSON form. A
 * handle comes from open() or openOrCreate(), serves for values and subkeys, and must be closed,
 * which the tests confirm by expecting openKeys() to return to 0. Paths and value names match
 * without regard to case, while listed names keep the case they were created with.
 */
#include "platform/windows/ffi/memory_registry.h"

#include <gtest/gtest.h>

namespace pelu {
namespace {

using win32::kHkeyCurrentUser;

TEST(MemoryRegistry, KeysAreOpenedNeverCreatedAndNamesKeepTheirCase) {
  MemoryRegistry reg;
  EXPECT_EQ(reg.open(kHkeyCurrentUser, u"Software\\Store").status, win32::kErrorFileNotFound);
  reg.createKey(kHkeyCurrentUser, u"Software\\Store\\NonPackaged\\C:#app.exe");
  reg.createKey(kHkeyCurrentUser, u"Software\\Store\\Pkg_1");
  // Only deeper keys were created, so this also shows that createKey() makes the parents. A
  // trailing backslash is accepted.
  const auto key = reg.open(kHkeyCurrentUser, u"software\\STORE\\");
  ASSERT_EQ(key.status, win32::kErrorSuccess);
  // Direct children only: "C:#app.exe" lies one level further down and is not listed.
  EXPECT_EQ(reg.subKeyNames(key.key), (std::vector<std::u16string>{u"NonPackaged", u"Pkg_1"}));
  EXPECT_EQ(reg.set(key.key, u"Value", {win32::kRegDword, {1, 0, 0, 0}}), win32::kErrorSuccess);
  EXPECT_EQ(reg.query(key.key, u"VALUE")->data.size(), 4u);
  EXPECT_EQ(reg.remove(key.key, u"value"), win32::kErrorSuccess);
  EXPECT_EQ(reg.remove(key.key, u"value"), win32::kErrorFileNotFound);
  EXPECT_EQ(reg.close(key.key), win32::kErrorSuccess);
  EXPECT_FALSE(reg.subKeyNames(key.key).has_value());  // closed
  EXPECT_EQ(reg.openKeys(), 0);
}

TEST(MemoryRegistry, OpenOrCreateMakesTheKeyAndItsParents) {
  MemoryRegistry reg;
  // This handle and the one opened below it refer to the same key but count separately, so each
  // needs its own close.
  const auto created = reg.openOrCreate(kHkeyCurrentUser, u"Software\\A\\B\\");
  ASSERT_EQ(created.status, win32::kErrorSuccess);
  EXPECT_TRUE(reg.hasKey(kHkeyCurrentUser, u"Software\\A"));
  EXPECT_EQ(reg.set(created.key, u"V", {win32::kRegSz, {0, 0}}), win32::kErrorSuccess);
  // An existing key is opened as it is, values kept; below an open key, paths are relative.
  const auto again = reg.openOrCreate(kHkeyCurrentUser, u"software\\a\\b");
  ASSERT_EQ(again.status, win32::kErrorSuccess);
  EXPECT_TRUE(reg.query(again.key, u"V").has_value());
  const auto child = reg.openOrCreate(again.key, u"C");
  ASSERT_EQ(child.status, win32::kErrorSuccess);
  EXPECT_TRUE(reg.hasKey(kHkeyCurrentUser, u"Software\\A\\B\\C"));
  // Unknown roots and malformed paths fail without creating anything.
  EXPECT_EQ(reg.openOrCreate(0x1234, u"X").status, 6);
  // The empty segment is rejected, not collapsed, which is why Software\X must not exist
  // afterwards.
  EXPECT_EQ(reg.openOrCreate(kHkeyCurrentUser, u"Software\\\\X").status, 87);
  EXPECT_EQ(reg.openOrCreate(kHkeyCurrentUser, u"").status, 87);
  EXPECT_FALSE(reg.hasKey(kHkeyCurrentUser, u"Software\\X"));
  for (auto h : {created.key, again.key, child.key}) reg.close(h);
  EXPECT_EQ(reg.openKeys(), 0);
  // The created keys survive a JSON round trip under their real root and path.
  MemoryRegistry back;
  back.loadJson(nlohmann::json::parse(reg.toJson().dump()));
  EXPECT_TRUE(back.hasKey(kHkeyCurrentUser, u"Software\\A\\B\\C"));
}

TEST(MemoryRegistry, JsonRoundTripSkipsMalformedEntries) {
  MemoryRegistry reg;
  reg.createKey(kHkeyCurrentUser, u"Software\\Run");
  auto key = reg.open(kHkeyCurrentUser, u"Software\\Run");
  reg.set(key.key, u"Pelu Pelu", {win32::kRegBinary, {2, 0, 0xFF}});
  const auto json = reg.toJson();

  MemoryRegistry back;
  auto raw = nlohmann::json::parse(json.dump());
  // Neither this key with an unknown root nor the odd value added next may stop the valid entries
  // from loading.
  raw["keys"].push_back({{"root", "x"}, {"path", "Bad"}});
  raw["keys"][0]["values"].push_back({{"name", "Odd"}, {"type", 3}, {"data", "abc"}});
  back.loadJson(raw);
  back.loadJson(raw);  // loading again replaces, never duplicates
  // A document that is not an object is ignored and leaves the loaded content in place, as the
  // checks below still find it.
  back.loadJson(nlohmann::json::parse("[1, 2]"));
  EXPECT_EQ(back.value(kHkeyCurrentUser, u"Software\\Run", u"Pelu Pelu"),
            (Win32RegistryValue{win32::kRegBinary, {2, 0, 0xFF}}));
  EXPECT_FALSE(back.value(kHkeyCurrentUser, u"Software\\Run", u"Odd").has_value());
  EXPECT_FALSE(back.hasKey(kHkeyCurrentUser, u"Bad"));
  // Equality with the first export shows that nothing was lost, added or doubled by the three
  // loads.
  EXPECT_EQ(back.toJson(), json);
}

}  // namespace
}  // namespace pelu
