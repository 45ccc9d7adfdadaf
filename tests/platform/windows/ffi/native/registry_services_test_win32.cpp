// The consent-store reader and the launch-at-sign-in registration against the real registry
// (run under wine in CI, in a fresh prefix).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/windows/consent_store.h"
#include "platform/windows/ffi/native/native_win32_api.h"
#include "platform/windows/launch_at_sign_in.h"

namespace pelu {
namespace {

// Prepares registry values with raw calls and checks what the consent-store reader and the
// launch-at-sign-in registration make of them, then reads back raw what the registration wrote.
// Both tests use the real key paths under HKEY_CURRENT_USER, so they need a profile without
// entries of its own there: the first expects exactly three consent entries, and the second
// deletes the approval key before it starts.
const wchar_t* wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// Creates missing parent keys and opens an existing key, so two calls with one path fill the same
// entry. A failed ASSERT leaves only this helper; the calling test goes on.
void setQword(const std::u16string& path, const wchar_t* name, std::uint64_t value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, wide(path), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, name, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST(NativeRegistryServices, ReadsTheConsentStore) {
  const std::u16string store = consent::kStorePath;
  setQword(store + u"\\microphone\\Some.App_abc", L"LastUsedTimeStart", 5);
  setQword(store + u"\\microphone\\Some.App_abc", L"LastUsedTimeStop", 6);
  // A backslash would separate key levels, so the program's path is stored with # in its place. A
  // stop time of 0 marks a capture still running.
  setQword(store + u"\\microphone\\NonPackaged\\C:#Tools#App.exe", L"LastUsedTimeStart", 9);
  setQword(store + u"\\microphone\\NonPackaged\\C:#Tools#App.exe", L"LastUsedTimeStop", 0);
  setQword(store + u"\\webcam\\Cam.App_1", L"LastUsedTimeStart", 7);
  setQword(store + u"\\webcam\\Cam.App_1", L"LastUsedTimeStop", 0);
  NativeWin32Api api;
  const auto entries = RegistryConsentStoreReader(api).read();
  ASSERT_EQ(entries.size(), 3u);
  // Subkeys come in the registry's own (sorted) order.
  EXPECT_EQ(entries[0].toString(), "ConsentEntry(microphone, C:#Tools#App.exe, packaged: false, start: 9, stop: 0)");
  EXPECT_EQ(entries[1].toString(), "ConsentEntry(microphone, Some.App_abc, packaged: true, start: 5, stop: 6)");
  EXPECT_EQ(entries[2].toString(), "ConsentEntry(webcam, Cam.App_1, packaged: true, start: 7, stop: 0)");
  // The path passed in is the program to leave out. Entry 0 is skipped as its own, but the webcam
  // entry still runs. The next two checks use entry 0 alone: it counts for another path and is
  // ignored for its own, whatever the letter case.
  EXPECT_TRUE(anyCaptureInUse(entries, u"c:\\tools\\app.exe"));  // the camera app
  EXPECT_TRUE(anyCaptureInUse({entries[0]}, u"C:\\Other\\x.exe"));
  EXPECT_FALSE(anyCaptureInUse({entries[0]}, u"c:\\TOOLS\\app.EXE"));
  RegDeleteTreeW(HKEY_CURRENT_USER, wide(store));
}

TEST(NativeRegistryServices, LaunchAtSignInOnAFreshProfileCreatesTheApprovalKey) {
  NativeWin32Api api;
  // Brings about the first-run state: no approval key, and a Run key without the program's value.
  RegDeleteTreeW(HKEY_CURRENT_USER, wide(autostart::kApprovedKey));
  HKEY run = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, wide(autostart::kRunKey), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &run,
                            nullptr),
            ERROR_SUCCESS);
  RegDeleteValueW(run, L"Pelu Pelu");
  LaunchAtSignIn registration(api, autostart::kAppName, autostartExePath(u"C:\\Program Files\\Pelu\\pelu.exe"),
                              {autostart::kHiddenArg});
  EXPECT_FALSE(registration.isEnabled());  // no approval key: off

  // Without the approval key: enabling creates it and writes both values.
  registration.enable();
  HKEY approved = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, wide(autostart::kApprovedKey), 0, KEY_ALL_ACCESS, &approved),
            ERROR_SUCCESS);
  BYTE bytes[16] = {};
  DWORD type = 0;
  DWORD length = sizeof(bytes);
  ASSERT_EQ(RegQueryValueExW(approved, L"Pelu Pelu", nullptr, &type, bytes, &length), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  ASSERT_EQ(length, 12u);
  EXPECT_EQ(bytes[0], 2);
  // The native create also opens an existing key: enabling again succeeds.
  registration.enable();
  EXPECT_TRUE(registration.isEnabled());
  wchar_t text[256] = {};
  DWORD size = sizeof(text);
  ASSERT_EQ(RegQueryValueExW(run, L"Pelu Pelu", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  // The path contains a space, so it must be quoted, with the argument outside the quotes.
  EXPECT_EQ(std::wstring(text), L"\"C:\\Program Files\\Pelu\\pelu.exe\" --hidden");
  // The user switches it off in the list of start-up programs.
  BYTE off[12] = {3};
  // Only the approval value changes, from a first byte of 2 to 3. The Run value stays, so
  // isEnabled() has to look at both.
  ASSERT_EQ(RegSetValueExW(approved, L"Pelu Pelu", 0, REG_BINARY, off, sizeof(off)), ERROR_SUCCESS);
  EXPECT_FALSE(registration.isEnabled());
  registration.disable();
  EXPECT_FALSE(registration.isEnabled());
  // Disabling removes the approval value altogether and does not leave the 3 behind.
  EXPECT_EQ(RegQueryValueExW(approved, L"Pelu Pelu", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  RegCloseKey(approved);
  RegCloseKey(run);
}

}  // namespace
}  // namespace pelu
