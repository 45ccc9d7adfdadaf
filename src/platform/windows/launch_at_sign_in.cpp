/*
 * Turns starting at sign-in on and off for the current user through two registry values of the
 * same name: the command line under the Run key and a binary switch under the approval key.
 * Enabling writes both, disabling deletes both, and the state counts as on only when the stored
 * command line matches this object's own and the switch does not say off. Registry failures are
 * thrown as RegistryError, apart from a value or approval key that is already gone when disabling.
 */
#include "platform/windows/launch_at_sign_in.h"

#include <optional>

#include "platform/windows/consent_store.h"

namespace pelu {

namespace {

std::u16string quoted(const std::u16string& s) {
  std::u16string out = u"\"";
  std::size_t backslashes = 0;
  for (char16_t c : s) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote (and before the closing quote) are doubled; others stay.
    out.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, u'\\');
  out += u'"';
  return out;
}

// Owns one open key under the current user and closes it on scope exit, also when check throws. A
// failed open leaves the handle at 0 and keeps the status for the caller to test.
class Key {
 public:
  enum class Mode { open, openOrCreate };
  Key(Win32Api& api, const std::u16string& path, std::uint32_t access, Mode mode = Mode::open) : api_(api) {
    const Win32RegistryOpen r = mode == Mode::open ? api.regOpenKey(win32::kHkeyCurrentUser, path, access)
                                                   : api.regCreateKey(win32::kHkeyCurrentUser, path, access);
    status_ = r.status;
    if (r.status == win32::kErrorSuccess) key_ = r.key;
  }
  ~Key() {
    if (key_ != 0) api_.regCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  bool ok() const { return key_ != 0; }
  std::int32_t status() const { return status_; }
  win32::Handle handle() const { return key_; }

 private:
  Win32Api& api_;
  win32::Handle key_ = 0;
  std::int32_t status_ = 0;
};

void check(std::int32_t status, const std::string& what) {
  if (status != win32::kErrorSuccess) throw RegistryError(what + " failed (" + std::to_string(status) + ")", status);
}

// The registry takes raw bytes, so each unit goes in low byte first, followed by a two-byte
// terminator.
Win32RegistryValue stringValue(const std::u16string& text) {
  Win32RegistryValue v;
  v.type = win32::kRegSz;
  for (char16_t c : text) {
    v.data.push_back(static_cast<std::uint8_t>(c & 0xFF));
    v.data.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  v.data.push_back(0);
  v.data.push_back(0);
  return v;
}

// Reads the bytes back in the same order. An odd last byte is ignored and trailing terminators are
// dropped, so the result compares equal to the text that was written.
std::optional<std::u16string> textOf(const std::optional<Win32RegistryValue>& v) {
  if (!v || (v->type != win32::kRegSz && v->type != 2 /* REG_EXPAND_SZ */)) return std::nullopt;
  std::u16string s;
  for (std::size_t i = 0; i + 1 < v->data.size(); i += 2)
    s += static_cast<char16_t>(v->data[i] | (v->data[i + 1] << 8));
  while (!s.empty() && s.back() == 0) s.pop_back();
  return s;
}

}  // namespace

std::u16string autostartExePath(const std::u16string& exePath) {
  if (!exePath.empty() && exePath.front() == u'"') {
    const auto parts = splitCommandLine(exePath);
    // Left alone only if quoting its single token gives the same text again, so quoting twice does
    // no harm.
    if (parts.size() == 1 && exePath.back() == u'"' && quoted(parts[0]) == exePath) return exePath;
  }
  return quoted(exePath);
}

LaunchAtSignIn::LaunchAtSignIn(Win32Api& api, std::u16string appName, std::u16string exePath,
                               std::vector<std::u16string> args)
    : api_(api), appName_(std::move(appName)), exePath_(std::move(exePath)), args_(std::move(args)) {}

// The path and arguments are joined as they stand, so any quoting must already be in them.
std::u16string LaunchAtSignIn::commandLine() const {
  std::u16string line = exePath_;
  for (const auto& a : args_) line += u" " + a;
  return line;
}

std::vector<std::uint8_t> LaunchAtSignIn::approvedBytes() { return win32::approvedOnValue(); }

void LaunchAtSignIn::enable() {
  // Both keys are opened before the first write, so failing to open either leaves the values
  // untouched.
  Key run(api_, autostart::kRunKey, win32::kKeyRead | win32::kKeyWrite);
  check(run.status(), "Open Run key");
  // A fresh profile has no approval key until the user first opens the system's list of
  // start-up programs: create it, so the entry can be marked approved.
  Key approved(api_, autostart::kApprovedKey, win32::kKeyRead | win32::kKeyWrite, Key::Mode::openOrCreate);
  check(approved.status(), "Create StartupApproved key");
  // Read before the overwrite, because the roll-back below needs the old value.
  const auto previous = api_.regQueryValue(run.handle(), appName_);
  check(api_.regSetValue(run.handle(), appName_, stringValue(commandLine())), "Write Run value");
  const std::int32_t status =
      api_.regSetValue(approved.handle(), appName_, Win32RegistryValue{win32::kRegBinary, approvedBytes()});
  if (status != win32::kErrorSuccess) {
    // Take the Run value back, so a failed enable leaves things as they were.
    if (previous) {
      api_.regSetValue(run.handle(), appName_, *previous);
    } else {
      api_.regDeleteValue(run.handle(), appName_);
    }
    // Throws with the code of the failed switch write, not that of the roll-back.
    check(status, "Write StartupApproved value");
  }
}

void LaunchAtSignIn::disable() {
  {
    Key run(api_, autostart::kRunKey, win32::kKeyRead | win32::kKeyWrite);
    check(run.status(), "Open Run key");
    const std::int32_t s = api_.regDeleteValue(run.handle(), appName_);
    // A value that is already missing counts as deleted, so disabling twice succeeds.
    if (s != win32::kErrorSuccess && s != win32::kErrorFileNotFound) check(s, "Delete Run value");
  }
  Key approved(api_, autostart::kApprovedKey, win32::kKeyRead | win32::kKeyWrite);
  if (approved.status() == win32::kErrorFileNotFound) return;  // nothing to delete
  check(approved.status(), "Open StartupApproved key");
  const std::int32_t s = api_.regDeleteValue(approved.handle(), appName_);
  if (s != win32::kErrorSuccess && s != win32::kErrorFileNotFound) check(s, "Delete StartupApproved value");
}

bool LaunchAtSignIn::isEnabled() {
  Key run(api_, autostart::kRunKey, win32::kKeyRead);
  check(run.status(), "Open Run key");
  const auto text = textOf(api_.regQueryValue(run.handle(), appName_));
  // The whole text must match: an entry left by another path or other arguments reads as off.
  if (!text || *text != commandLine()) return false;
  Key approved(api_, autostart::kApprovedKey, win32::kKeyRead);
  check(approved.status(), "Open StartupApproved key");
  const auto value = api_.regQueryValue(approved.handle(), appName_);
  // Only bit 0 of the first byte decides: 2 is on, 3 is off, and a missing or empty switch counts
  // as on.
  return !value || value->data.empty() || (value->data[0] & 1) == 0;
}

}  // namespace pelu
