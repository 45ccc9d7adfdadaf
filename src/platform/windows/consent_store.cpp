/*
 * Collects the per-app capture records from the registry into a flat list, and decides from such a
 * list whether another program is capturing. read() walks each capability: a direct subkey is a
 * packaged app, while the NonPackaged subkey holds one child per executable, which readChildren
 * lists. Both routes end in readEntry, which adds at most one entry. anyCaptureInUse works on the
 * list alone and does not touch the registry.
 */
#include "platform/windows/consent_store.h"

#include <cstring>

namespace pelu {

std::string ConsentEntry::toString() const {
  auto num = [](const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : std::string("null"); };
  return "ConsentEntry(" + capability + ", " + utf8Of(key) + ", packaged: " + (packaged ? "true" : "false") +
         ", start: " + num(start) + ", stop: " + num(stop) + ")";
}

std::u16string consentKeyForExe(const std::u16string& exePath) {
  std::u16string out = exePath;
  for (auto& c : out)
    if (c == u'\\') c = u'#';
  return out;
}

std::u16string consentLower(std::u16string s) {
  for (auto& c : s) {
    // Adding 0x20 turns 0x41 (A) into 0x61 (a) and 0xC0 into 0xE0. 0xD7 is the multiplication
    // sign, which would become the division sign 0xF7.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = static_cast<char16_t>(c + 0x20);
  }
  return s;
}

bool anyCaptureInUse(const std::vector<ConsentEntry>& entries, const std::u16string& exePath) {
  // Both sides are compared in lower case: C:\App.exe becomes c:#app.exe here.
  const std::u16string own = consentLower(consentKeyForExe(exePath));
  for (const ConsentEntry& e : entries) {
    // A missing time counts as not capturing, so a value that could not be read does not report
    // use.
    if (!e.stop || *e.stop != 0) continue;
    if (!e.start || *e.start <= 0) continue;
    if (e.packaged) return true;
    // This program's own entry is passed over without ending the search, as a later entry may
    // still be another program.
    if (consentLower(e.key) != own) return true;
  }
  return false;
}

namespace {

// A registry key open for reading; closed on every path.
class OpenKey {
 public:
  OpenKey(Win32Api& api, const std::u16string& path) : api_(api) {
    const Win32RegistryOpen r = api.regOpenKey(win32::kHkeyCurrentUser, path, win32::kKeyRead);
    // A failed open leaves key_ at 0, which ok() reports and the destructor does not close.
    if (r.status == win32::kErrorSuccess) key_ = r.key;
  }
  ~OpenKey() {
    if (key_ != 0) api_.regCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  bool ok() const { return key_ != 0; }
  win32::Handle key() const { return key_; }

 private:
  Win32Api& api_;
  win32::Handle key_ = 0;
};

// A REG_DWORD or REG_QWORD value's number (little-endian); none for another type or size.
std::optional<std::int64_t> integerValue(const std::optional<Win32RegistryValue>& v) {
  if (!v) return std::nullopt;
  if (v->type == win32::kRegDword && v->data.size() == 4) {
    std::uint32_t x = 0;
    // Goes from the highest byte down: 05 01 00 00 gives 0x105, which is 261.
    for (int i = 3; i >= 0; --i) x = (x << 8) | v->data[static_cast<std::size_t>(i)];
    return static_cast<std::int64_t>(x);
  }
  if (v->type == win32::kRegQword && v->data.size() == 8) {
    std::uint64_t x = 0;
    for (int i = 7; i >= 0; --i) x = (x << 8) | v->data[static_cast<std::size_t>(i)];
    // A number above the signed 64-bit range turns negative, and anyCaptureInUse then treats such
    // a start as not started.
    return static_cast<std::int64_t>(x);
  }
  return std::nullopt;
}

}  // namespace

std::vector<ConsentEntry> RegistryConsentStoreReader::read() const {
  std::vector<ConsentEntry> out;
  for (const char* capability : {"microphone", "webcam"}) {
    const std::u16string path = std::u16string(consent::kStorePath) + u"\\" + utf16Of(capability);
    std::vector<std::u16string> names;
    {
      // The names are copied out and the key is closed before any subkey is opened; the subkeys
      // are reached by their full path.
      OpenKey key(api_, path);
      if (!key.ok()) continue;
      try {
        names = api_.regEnumKeyNames(key.key()).value_or(std::vector<std::u16string>{});
      } catch (...) {
        // A failed listing leaves this capability without entries, and the loop goes on to the
        // next one.
        names.clear();
      }
    }
    for (const auto& name : names) {
      if (name == consent::kNonPackaged) {
        readChildren(path + u"\\" + name, capability, out);
      } else {
        readEntry(path + u"\\" + name, name, capability, out, true);
      }
    }
  }
  return out;
}

void RegistryConsentStoreReader::readChildren(const std::u16string& path, const std::string& capability,
                                              std::vector<ConsentEntry>& out) const {
  std::vector<std::u16string> names;
  {
    OpenKey key(api_, path);
    if (!key.ok()) return;
    auto listed = api_.regEnumKeyNames(key.key());
    if (!listed) return;
    names = std::move(*listed);
  }
  for (const auto& child : names) readEntry(path + u"\\" + child, child, capability, out, false);
}

void RegistryConsentStoreReader::readEntry(const std::u16string& path, const std::u16string& key,
                                           const std::string& capability, std::vector<ConsentEntry>& out,
                                           bool packaged) const {
  try {
    OpenKey open(api_, path);
    if (!open.ok()) return;
    // A value of another type or size gives none, but the entry is still added.
    const auto start = integerValue(api_.regQueryValue(open.key(), consent::kLastUsedTimeStart));
    const auto stop = integerValue(api_.regQueryValue(open.key(), consent::kLastUsedTimeStop));
    out.push_back(ConsentEntry{capability, key, packaged, start, stop});
  } catch (...) {
    // This entry is left out; the others are read.
  }
}

}  // namespace pelu
