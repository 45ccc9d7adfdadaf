#pragma once
// A registry held in memory: keys by path under a root, each with named values. It backs the
// fake and the Linux stand-in. Opening never creates a key; openOrCreate does.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/windows/ffi/win32_api.h"

namespace pelu {

class MemoryRegistry {
 public:
  // Creates a key and its parents (for setting up a test or the stand-in's defaults).
  void createKey(win32::Handle root, const std::u16string& path);
  bool hasKey(win32::Handle root, const std::u16string& path) const;
  std::optional<Win32RegistryValue> value(win32::Handle root, const std::u16string& path,
                                          const std::u16string& name) const;

  Win32RegistryOpen open(win32::Handle root, const std::u16string& path);
  // Opens the key, creating it and its parents first when missing (RegCreateKeyExW). Under an
  // open key as the root the new keys go below that key; an unknown root handle fails.
  Win32RegistryOpen openOrCreate(win32::Handle root, const std::u16string& path);
  std::int32_t close(win32::Handle key);
  std::optional<std::vector<std::u16string>> subKeyNames(win32::Handle key) const;
  std::optional<Win32RegistryValue> query(win32::Handle key, const std::u16string& name) const;
  std::int32_t set(win32::Handle key, const std::u16string& name, const Win32RegistryValue& value);
  std::int32_t remove(win32::Handle key, const std::u16string& name);
  int openKeys() const { return static_cast<int>(open_.size()); }

  // Every key with its values, in creation order:
  // {"keys": [{"root": <handle>, "path": "<path>", "values": [{"name", "type", "data": "<hex>"}]}]}.
  nlohmann::ordered_json toJson() const;
  // Adds the keys and values of toJson()'s form; anything malformed is skipped.
  void loadJson(const nlohmann::json& json);

 private:
  struct Key {
    std::u16string name;  // as created (case kept)
    win32::Handle root = 0;
    std::u16string path;  // as created (case kept)
    std::vector<std::pair<std::u16string, Win32RegistryValue>> values;
  };
  static std::u16string fold(std::u16string s);
  std::u16string keyId(win32::Handle root, const std::u16string& path) const;
  const Key* keyOf(win32::Handle handle) const;

  std::map<std::u16string, Key> keys_;  // by folded "root\path"
  std::vector<std::u16string> order_;   // creation order, folded ids
  std::map<win32::Handle, std::u16string> open_;
  win32::Handle next_ = 0x5000;
};

}  // namespace pelu
