/*
 * Keeps a registry as a flat map from a folded text id to a key, with a second list that remembers
 * creation order. Calls first turn a root and path into an id through keyId, and opening a key
 * stores that id under a fresh handle, so later reads and writes go from handle to id to key. The
 * shown code never erases a key from the map, so an id held by an open handle stays valid.
 * createKey keeps map and list in step, and toJson and loadJson carry the content out and back in,
 * without the open handles.
 */
#include "platform/windows/ffi/memory_registry.h"
#include "platform/windows/ffi/utf16_text.h"

#include <algorithm>

namespace pelu {

// Lowers the letters A to Z only; other characters, accented ones included, stay as they are and
// so still compare by case.
std::u16string MemoryRegistry::fold(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return s;
}

// Builds the map key: the root in decimal, then a backslash and the folded path. Root -2147483647
// with "Software\Pelu\" gives "-2147483647\software\pelu".
std::u16string MemoryRegistry::keyId(win32::Handle root, const std::u16string& path) const {
  std::u16string id;
  if (auto it = open_.find(root); it != open_.end()) {
    // An open handle stands for the id it was opened with, so a relative path simply continues
    // that id.
    id = it->second;
  } else {
    for (char c : std::to_string(root)) id += static_cast<char16_t>(c);
  }
  std::u16string p = path;
  while (!p.empty() && p.back() == u'\\') p.pop_back();
  // An empty path adds nothing, so it names the root or the open key itself.
  if (!p.empty()) id += u"\\" + fold(p);
  return id;
}

// Walks the path one backslash at a time: "A\B\C" makes "A", "A\B", then "A\B\C". Parents
// therefore come before children in order_. A key that exists keeps its values and its first
// spelling.
void MemoryRegistry::createKey(win32::Handle root, const std::u16string& path) {
  std::size_t pos = 0;
  while (true) {
    const std::size_t next = path.find(u'\\', pos);
    const std::u16string prefix = path.substr(0, next);
    const std::u16string id = keyId(root, prefix);
    if (!keys_.contains(id)) {
      const std::size_t slash = prefix.rfind(u'\\');
      // The last part of the prefix becomes the name, and the whole prefix stays as the path; both
      // keep their case, while the id is folded.
      keys_[id] = Key{slash == std::u16string::npos ? prefix : prefix.substr(slash + 1), root, prefix, {}};
      order_.push_back(id);
    }
    if (next == std::u16string::npos) break;
    pos = next + 1;
  }
}

bool MemoryRegistry::hasKey(win32::Handle root, const std::u16string& path) const {
  return keys_.contains(keyId(root, path));
}

std::optional<Win32RegistryValue> MemoryRegistry::value(win32::Handle root, const std::u16string& path,
                                                        const std::u16string& name) const {
  const auto it = keys_.find(keyId(root, path));
  if (it == keys_.end()) return std::nullopt;
  for (const auto& [n, v] : it->second.values)
    if (fold(n) == fold(name)) return v;
  return std::nullopt;
}

// Each successful open takes a new number, even for a key already open, so each handle needs its
// own close. Numbers count up from 0x5000, apart from the negative predefined roots.
Win32RegistryOpen MemoryRegistry::open(win32::Handle root, const std::u16string& path) {
  const std::u16string id = keyId(root, path);
  if (!keys_.contains(id)) return Win32RegistryOpen{win32::kErrorFileNotFound, 0};
  const win32::Handle h = next_++;
  open_[h] = id;
  return Win32RegistryOpen{win32::kErrorSuccess, h};
}

Win32RegistryOpen MemoryRegistry::openOrCreate(win32::Handle root, const std::u16string& path) {
  constexpr std::int32_t kInvalidHandle = 6;
  constexpr std::int32_t kInvalidParameter = 87;
  win32::Handle base = root;
  std::u16string full = path;
  while (!full.empty() && full.back() == u'\\') full.pop_back();
  if (const auto it = open_.find(root); it != open_.end()) {
    // Below an open key: the new keys hang under that key's own root and path.
    const auto k = keys_.find(it->second);
    if (k == keys_.end()) return Win32RegistryOpen{kInvalidHandle, 0};
    // The stored root must be a predefined one, not a handle that may soon be closed, because
    // toJson writes it out.
    base = k->second.root;
    full = full.empty() ? k->second.path : k->second.path + u"\\" + full;
  } else {
    // Only the predefined roots (HKEY_CLASSES_ROOT ... HKEY_CURRENT_CONFIG, sign-extended).
    const auto word = static_cast<std::uint32_t>(root);
    // Sign extension makes a predefined root negative: HKEY_CURRENT_USER is -2147483647, with the
    // low word 0x80000001.
    if (root >= 0 || word < 0x80000000u || word > 0x80000006u) return Win32RegistryOpen{kInvalidHandle, 0};
  }
  // A doubled backslash would give an id that subKeyNames does not list under its parent.
  if (full.empty() || full.front() == u'\\' || full.find(u"\\\\") != std::u16string::npos)
    return Win32RegistryOpen{kInvalidParameter, 0};
  createKey(base, full);
  return open(base, full);
}

std::int32_t MemoryRegistry::close(win32::Handle key) {
  return open_.erase(key) > 0 ? win32::kErrorSuccess : 6 /* ERROR_INVALID_HANDLE */;
}

// Null when the handle is not open.
const MemoryRegistry::Key* MemoryRegistry::keyOf(win32::Handle handle) const {
  const auto it = open_.find(handle);
  if (it == open_.end()) return nullptr;
  const auto k = keys_.find(it->second);
  return k == keys_.end() ? nullptr : &k->second;
}

// Lists direct children only: under "...\a", the id "...\a\b" counts but "...\a\b\c" does not. The
// closing backslash of the prefix keeps "...\ab" out. An open key without children gives an empty
// list, an unknown handle none.
std::optional<std::vector<std::u16string>> MemoryRegistry::subKeyNames(win32::Handle key) const {
  const auto it = open_.find(key);
  if (it == open_.end()) return std::nullopt;
  const std::u16string prefix = it->second + u"\\";
  std::vector<std::u16string> names;
  for (const auto& id : order_) {
    if (id.size() > prefix.size() && id.compare(0, prefix.size(), prefix) == 0 &&
        id.find(u'\\', prefix.size()) == std::u16string::npos)
      names.push_back(keys_.at(id).name);
  }
  return names;
}

std::optional<Win32RegistryValue> MemoryRegistry::query(win32::Handle key, const std::u16string& name) const {
  const Key* k = keyOf(key);
  if (k == nullptr) return std::nullopt;
  for (const auto& [n, v] : k->values)
    if (fold(n) == fold(name)) return v;
  return std::nullopt;
}

// Replacing a value keeps its place and the spelling of its name; only type and data change.
std::int32_t MemoryRegistry::set(win32::Handle key, const std::u16string& name, const Win32RegistryValue& value) {
  const auto it = open_.find(key);
  if (it == open_.end()) return 6;
  Key& k = keys_.at(it->second);
  for (auto& [n, v] : k.values)
    if (fold(n) == fold(name)) {
      v = value;
      return win32::kErrorSuccess;
    }
  k.values.emplace_back(name, value);
  return win32::kErrorSuccess;
}

std::int32_t MemoryRegistry::remove(win32::Handle key, const std::u16string& name) {
  const auto it = open_.find(key);
  if (it == open_.end()) return 6;
  auto& values = keys_.at(it->second).values;
  const auto found =
      std::find_if(values.begin(), values.end(), [&](const auto& e) { return fold(e.first) == fold(name); });
  if (found == values.end()) return win32::kErrorFileNotFound;
  values.erase(found);
  return win32::kErrorSuccess;
}

namespace {

std::string hexOf(const std::vector<std::uint8_t>& data) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : data) {
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

// The reverse of hexOf, taking either case: "5a" gives 5, then 5 * 16 + 10 = 90. An odd length or
// another character gives none, while an empty text gives an empty list, so values without data
// survive.
std::optional<std::vector<std::uint8_t>> bytesOf(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int v = 0;
    for (char c : {hex[i], hex[i + 1]}) {
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= c - '0';
      } else if (c >= 'a' && c <= 'f') {
        v |= c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        v |= c - 'A' + 10;
      } else {
        return std::nullopt;
      }
    }
    out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

}  // namespace

nlohmann::ordered_json MemoryRegistry::toJson() const {
  nlohmann::ordered_json keys = nlohmann::ordered_json::array();
  for (const auto& id : order_) {
    const Key& k = keys_.at(id);
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (const auto& [name, value] : k.values) {
      nlohmann::ordered_json v;
      v["name"] = utf8Of(name);
      v["type"] = value.type;
      v["data"] = hexOf(value.data);
      values.push_back(std::move(v));
    }
    nlohmann::ordered_json key;
    key["root"] = k.root;
    key["path"] = utf8Of(k.path);
    key["values"] = std::move(values);
    keys.push_back(std::move(key));
  }
  nlohmann::ordered_json out;
  out["keys"] = std::move(keys);
  return out;
}

// Merges into what is already held. A key is created even when its values are absent or malformed,
// and a bad value does not stop the ones after it.
void MemoryRegistry::loadJson(const nlohmann::json& json) {
  if (!json.is_object() || !json.contains("keys") || !json["keys"].is_array()) return;
  for (const auto& key : json["keys"]) {
    // Presence is tested before each access because operator[] on a const JSON object must not be
    // given a missing name.
    if (!key.is_object() || !key.contains("root") || !key["root"].is_number_integer() || !key.contains("path") ||
        !key["path"].is_string())
      continue;
    const auto root = static_cast<win32::Handle>(key["root"].get<std::int64_t>());
    const std::u16string path = utf16Of(key["path"].get<std::string>());
    if (path.empty()) continue;
    createKey(root, path);
    Key& k = keys_.at(keyId(root, path));
    if (!key.contains("values") || !key["values"].is_array()) continue;
    for (const auto& v : key["values"]) {
      if (!v.is_object() || !v.contains("name") || !v["name"].is_string() || !v.contains("type") ||
          !v["type"].is_number_unsigned() || !v.contains("data") || !v["data"].is_string())
        continue;
      const auto data = bytesOf(v["data"].get<std::string>());
      if (!data) continue;
      const std::u16string name = utf16Of(v["name"].get<std::string>());
      const Win32RegistryValue value{v["type"].get<std::uint32_t>(), *data};
      // Names are matched folded, as in set, so a repeated name overwrites the earlier value
      // instead of adding a second.
      auto same =
          std::find_if(k.values.begin(), k.values.end(), [&](const auto& e) { return fold(e.first) == fold(name); });
      if (same != k.values.end()) {
        same->second = value;
      } else {
        k.values.emplace_back(name, value);
      }
    }
  }
}

}  // namespace pelu
