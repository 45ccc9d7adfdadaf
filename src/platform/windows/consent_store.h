#pragma once
// The operating system's record of which apps use the microphone or the camera, as kept in
// the current user's registry ("consent store"), and the rule that tells whether another
// program is capturing right now. No Qt here: it is built for the native tests as well.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/ffi/win32_api.h"
#include "platform/windows/ffi/utf16_text.h"

namespace pelu {

// One app's record under a capability.
struct ConsentEntry {
  std::string capability;  // "microphone" or "webcam"
  std::u16string key;      // package family name, or the executable path with "\" written as "#"
  bool packaged = false;
  std::optional<std::int64_t> start;  // LastUsedTimeStart
  std::optional<std::int64_t> stop;   // LastUsedTimeStop

  // "ConsentEntry(microphone, C:#app.exe, packaged: false, start: 5, stop: 0)"
  std::string toString() const;
  friend bool operator==(const ConsentEntry&, const ConsentEntry&) = default;
};

namespace consent {
inline constexpr char16_t kStorePath[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\CapabilityAccessManager\\ConsentStore";
inline constexpr char16_t kNonPackaged[] = u"NonPackaged";
inline constexpr char16_t kLastUsedTimeStart[] = u"LastUsedTimeStart";
inline constexpr char16_t kLastUsedTimeStop[] = u"LastUsedTimeStop";
}  // namespace consent

// The consent-store key of an executable path: every "\" replaced by "#" (case kept).
std::u16string consentKeyForExe(const std::u16string& exePath);
// Lower case as the registry compares names (ASCII and Latin-1 letters).
std::u16string consentLower(std::u16string s);

// Whether some entry shows a capture started and not stopped (start > 0, stop == 0) that is
// not this program's own executable. Packaged apps always count.
bool anyCaptureInUse(const std::vector<ConsentEntry>& entries, const std::u16string& exePath);

// Reads the consent store of both capabilities, microphone first, through the native layer.
// Keys or values that cannot be opened or read are left out; every key opened is closed.
class RegistryConsentStoreReader {
 public:
  explicit RegistryConsentStoreReader(Win32Api& api) : api_(api) {}
  std::vector<ConsentEntry> read() const;

 private:
  void readChildren(const std::u16string& path, const std::string& capability, std::vector<ConsentEntry>& out) const;
  void readEntry(const std::u16string& path, const std::u16string& key, const std::string& capability,
                 std::vector<ConsentEntry>& out, bool packaged) const;
  Win32Api& api_;
};

}  // namespace pelu
