#pragma once
// The desktop's preference store: one JSON object in a file, mapping keys to strings,
// booleans or integers.
//
// The file is read on first use and kept in memory; each change writes the whole object
// through QSaveFile (a temporary file renamed over the old one), so the file on disk is
// always either the old or the new content. A file that is not valid JSON, or valid JSON
// that is not an object, is a PrefsFormatError on every operation until it is moved aside
// (RecoveringKeyValueStore); a missing file is an empty store.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include <QString>
#include <nlohmann/json.hpp>

namespace pelu {

// The preference file is not a JSON object (malformed text).
class PrefsFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stored value has another type than the one asked for.
class PrefsTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The preference file could not be read or written.
class PrefsIoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonPrefsFile {
 public:
  explicit JsonPrefsFile(QString path);

  const QString& path() const { return path_; }

  // Reads answer none for a missing key and throw PrefsTypeError for a value of another type.
  std::optional<std::string> getString(const std::string& key);
  std::optional<bool> getBool(const std::string& key);
  std::optional<std::int64_t> getInt(const std::string& key);

  void setString(const std::string& key, const std::string& value);
  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, std::int64_t value);
  void remove(const std::string& key);

  // Forgets the copy in memory; the next operation reads the file again.
  void reload() { cache_.reset(); }

  // Decodes the text of a preference file. Throws PrefsFormatError for anything but a JSON
  // object. Never throws anything else.
  static nlohmann::ordered_json parse(std::string_view text);

 private:
  const nlohmann::ordered_json& values();
  void store(const std::string& key, nlohmann::ordered_json value);
  void write(const nlohmann::ordered_json& next);

  QString path_;
  std::optional<nlohmann::ordered_json> cache_;
};

}  // namespace pelu
