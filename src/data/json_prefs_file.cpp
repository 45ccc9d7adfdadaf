#include "data/json_prefs_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace pelu {

JsonPrefsFile::JsonPrefsFile(QString path) : path_(std::move(path)) {}

nlohmann::ordered_json JsonPrefsFile::parse(std::string_view text) {
  nlohmann::ordered_json decoded;
  try {
    decoded = nlohmann::ordered_json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    throw PrefsFormatError(std::string("malformed preference file: ") + e.what());
  } catch (const std::exception& e) {
    // The parser only ever throws its own errors; anything else counts as malformed text too.
    throw PrefsFormatError(std::string("malformed preference file: ") + e.what());
  }
  if (!decoded.is_object()) throw PrefsFormatError("malformed preference file: not a JSON object");
  return decoded;
}

const nlohmann::ordered_json& JsonPrefsFile::values() {
  if (cache_) return *cache_;
  QFile file(path_);
  if (!file.exists()) {
    cache_ = nlohmann::ordered_json::object();
    return *cache_;
  }
  if (!file.open(QIODevice::ReadOnly))
    throw PrefsIoError("cannot read preference file " + path_.toStdString() + ": " + file.errorString().toStdString());
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw PrefsIoError("cannot read preference file " + path_.toStdString() + ": " + file.errorString().toStdString());
  cache_ = parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return *cache_;
}

std::optional<std::string> JsonPrefsFile::getString(const std::string& key) {
  const auto& all = values();
  auto it = all.find(key);
  if (it == all.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw PrefsTypeError("preference " + key + " is not a string");
  return it->get<std::string>();
}

std::optional<bool> JsonPrefsFile::getBool(const std::string& key) {
  const auto& all = values();
  auto it = all.find(key);
  if (it == all.end() || it->is_null()) return std::nullopt;
  if (!it->is_boolean()) throw PrefsTypeError("preference " + key + " is not a boolean");
  return it->get<bool>();
}

std::optional<std::int64_t> JsonPrefsFile::getInt(const std::string& key) {
  const auto& all = values();
  auto it = all.find(key);
  if (it == all.end() || it->is_null()) return std::nullopt;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_number_unsigned() && it->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX))
    return static_cast<std::int64_t>(it->get<std::uint64_t>());
  throw PrefsTypeError("preference " + key + " is not an integer");
}

void JsonPrefsFile::setString(const std::string& key, const std::string& value) { store(key, value); }
void JsonPrefsFile::setBool(const std::string& key, bool value) { store(key, value); }
void JsonPrefsFile::setInt(const std::string& key, std::int64_t value) { store(key, value); }

void JsonPrefsFile::remove(const std::string& key) {
  const auto& all = values();
  if (!all.contains(key)) return;
  nlohmann::ordered_json next = all;
  next.erase(key);
  write(next);
  cache_ = std::move(next);
}

void JsonPrefsFile::store(const std::string& key, nlohmann::ordered_json value) {
  nlohmann::ordered_json next = values();
  next[key] = std::move(value);
  write(next);
  // Memory follows the file: a failed write leaves the old values in place.
  cache_ = std::move(next);
}

void JsonPrefsFile::write(const nlohmann::ordered_json& next) {
  const std::string text = next.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const QFileInfo info(path_);
  if (!QDir().mkpath(info.absolutePath()))
    throw PrefsIoError("cannot create folder " + info.absolutePath().toStdString());
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly))
    throw PrefsIoError("cannot write preference file " + path_.toStdString() + ": " + file.errorString().toStdString());
  if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
      !file.commit())
    throw PrefsIoError("cannot write preference file " + path_.toStdString() + ": " + file.errorString().toStdString());
}

}  // namespace pelu
