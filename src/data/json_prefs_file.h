#pragma once
// The desktop's preference store: one JSON object in a file, mapping keys to strings,
// booleans or integers.
//
// The file is read on first use and kept in memory; each change writes the whole object
// through QSaveFile (a temporary file renamed over the old one), so the file on disk is
// always either the old or the new content. A file that is not valid JSON, valid JSON that is
// not an object, a file nested deeper than kMaxDepth or one larger than kMaxFileBytes is a
// PrefsFormatError on every operation until it is moved aside (RecoveringKeyValueStore); a
// missing file is an empty store. Decoding takes time linear in the size of the file.
//
// The first read also removes the temporaries of saves that never finished (a process killed
// while saving): files named like the preference file plus "." and six letters or digits,
// last written more than kStaleTemporaryAge ago.

#include <cstddef>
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
  // Larger files are damaged: the program never writes one anywhere near this size.
  static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
  // Arrays and objects nested deeper than this are refused (the program writes depth 1).
  static constexpr std::size_t kMaxDepth = 32;
  // A temporary older than this belongs to no save still under way.
  static constexpr qint64 kStaleTemporaryAgeMs = 60 * 1000;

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

  // Decodes the text of a preference file, keeping the keys in file order (a repeated key
  // keeps its first place and its last value). Throws PrefsFormatError for anything but a
  // JSON object and for nesting deeper than kMaxDepth. Never throws anything else.
  static nlohmann::ordered_json parse(std::string_view text);

  // Removes the stale temporaries of unfinished saves of the file at `path` (see above);
  // answers how many were removed.
  static int removeStaleTemporaries(const QString& path);

 private:
  const nlohmann::ordered_json& values();
  void store(const std::string& key, nlohmann::ordered_json value);
  void write(const nlohmann::ordered_json& next);

  QString path_;
  std::optional<nlohmann::ordered_json> cache_;
  bool swept_ = false;
};

}  // namespace pelu
