#include "data/json_prefs_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error_reporter.h"
#include "core/util/json_text.h"

namespace pelu {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Builds the decoded value while the parser reads, keeping every object's keys in file order.
// Members are appended as they come and repeated keys are looked for once, when the object is
// complete (the object's own insertion searches its keys one by one, which makes a large file
// quadratic).
class OrderedBuilder final : public nlohmann::json_sax<OrderedJson> {
 public:
  // Room made at once for the outermost object's members: growing the list of a large object
  // step by step would copy every member (with its value) at each step.
  explicit OrderedBuilder(std::size_t rootMembers) : rootMembers_(rootMembers) {}

  OrderedJson root;
  std::string error;

  bool null() override { return put(OrderedJson(nullptr)) != nullptr; }
  bool boolean(bool v) override { return put(OrderedJson(v)) != nullptr; }
  bool number_integer(number_integer_t v) override { return put(OrderedJson(v)) != nullptr; }
  bool number_unsigned(number_unsigned_t v) override { return put(OrderedJson(v)) != nullptr; }
  bool number_float(number_float_t v, const string_t&) override { return put(OrderedJson(v)) != nullptr; }
  bool string(string_t& v) override { return put(OrderedJson(std::move(v))) != nullptr; }
  bool binary(binary_t&) override { return false; }  // JSON text holds none

  bool start_object(std::size_t) override { return open(OrderedJson::object()); }
  bool start_array(std::size_t) override { return open(OrderedJson::array()); }
  bool end_object() override {
    mergeRepeatedKeys(members(*open_.back()));
    open_.pop_back();
    return true;
  }
  bool end_array() override {
    open_.pop_back();
    return true;
  }

  bool key(string_t& k) override {
    Members& items = members(*open_.back());
    items.emplace_back(std::move(k), nullptr);
    target_ = &items.back().second;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error = e.what();
    return false;
  }

 private:
  using Members = OrderedJson::object_t::Container;
  static Members& members(OrderedJson& object) { return *object.get_ptr<OrderedJson::object_t*>(); }

  // Places a finished or just-opened value into its parent; answers where it now lives.
  OrderedJson* put(OrderedJson&& v) {
    if (open_.empty()) {
      root = std::move(v);
      return &root;
    }
    OrderedJson& parent = *open_.back();
    if (parent.is_array()) {
      parent.get_ptr<OrderedJson::array_t*>()->push_back(std::move(v));
      return &parent.get_ptr<OrderedJson::array_t*>()->back();
    }
    *target_ = std::move(v);
    return target_;
  }
  bool open(OrderedJson&& empty) {
    const bool outermost = open_.empty();
    OrderedJson* placed = put(std::move(empty));
    open_.push_back(placed);
    if (outermost && placed->is_object()) members(*placed).reserve(rootMembers_);
    return true;
  }
  // A key given twice keeps its first place and its last value, as the plain decoder does.
  static void mergeRepeatedKeys(Members& items) {
    if (items.size() < 2) return;
    // Keys are compared only where their hashes meet.
    std::vector<std::pair<std::size_t, std::size_t>> hashes;  // (hash, member)
    hashes.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
      hashes.emplace_back(std::hash<std::string_view>{}(items[i].first), i);
    std::sort(hashes.begin(), hashes.end());
    bool repeated = false;
    for (std::size_t run = 0; run < hashes.size() && !repeated;) {
      std::size_t end = run + 1;
      while (end < hashes.size() && hashes[end].first == hashes[run].first) ++end;
      for (std::size_t a = run; a < end && !repeated; ++a)
        for (std::size_t b = a + 1; b < end && !repeated; ++b)
          repeated = items[hashes[a].second].first == items[hashes[b].second].first;
      run = end;
    }
    if (!repeated) return;
    Members merged;
    std::unordered_map<std::string, std::size_t> at;
    for (auto& item : items) {
      auto [it, fresh] = at.try_emplace(item.first, merged.size());
      if (fresh) {
        merged.emplace_back(item.first, std::move(item.second));
      } else {
        merged[it->second].second = std::move(item.second);
      }
    }
    items.swap(merged);
  }

  // Values still open (pointers stay valid: a parent gains no new element while a child is open).
  std::vector<OrderedJson*> open_;
  OrderedJson* target_ = nullptr;
  std::size_t rootMembers_ = 0;
};

std::string describeSize(qint64 bytes) { return std::to_string(bytes) + " bytes"; }

}  // namespace

JsonPrefsFile::JsonPrefsFile(QString path) : path_(std::move(path)) {}

nlohmann::ordered_json JsonPrefsFile::parse(std::string_view text) {
  try {
    // One pass first: nesting past the limit is refused before anything is built, and a number
    // beyond the double range reads as null instead of failing the whole file.
    const JsonTextScan scan = scanJsonText(text, kMaxDepth);
    if (scan.tooDeep)
      throw PrefsFormatError("malformed preference file: nested deeper than " + std::to_string(kMaxDepth) + " levels");
    const std::string_view source = scan.rewritten ? std::string_view(*scan.rewritten) : text;
    OrderedBuilder builder(scan.topLevelMembers);
    if (!OrderedJson::sax_parse(source.begin(), source.end(), &builder))
      throw PrefsFormatError("malformed preference file: " + builder.error);
    if (!builder.root.is_object()) throw PrefsFormatError("malformed preference file: not a JSON object");
    return std::move(builder.root);
  } catch (const PrefsFormatError&) {
    throw;
  } catch (const std::exception& e) {
    // The parser only ever throws its own errors; anything else counts as malformed text too.
    throw PrefsFormatError(std::string("malformed preference file: ") + e.what());
  }
}

int JsonPrefsFile::removeStaleTemporaries(const QString& path) {
  const QFileInfo target(path);
  const QDir dir = target.absoluteDir();
  if (!dir.exists()) return 0;
  const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(target.fileName()) +
                                   QStringLiteral("\\.[A-Za-z0-9]{6}$"));
  const QDateTime now = QDateTime::currentDateTimeUtc();
  int removed = 0;
  for (const QFileInfo& entry :
       dir.entryInfoList({target.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
    if (!pattern.match(entry.fileName()).hasMatch()) continue;
    if (entry.lastModified().toUTC().msecsTo(now) < kStaleTemporaryAgeMs) continue;  // a save may be under way
    if (QFile::remove(entry.absoluteFilePath())) {
      ++removed;
      ErrorReporter::logLine("Preferences: removed the temporary of an unfinished save " +
                             entry.absoluteFilePath().toStdString());
    }
  }
  return removed;
}

const nlohmann::ordered_json& JsonPrefsFile::values() {
  if (cache_) return *cache_;
  if (!swept_) {
    swept_ = true;
    removeStaleTemporaries(path_);
  }
  QFile file(path_);
  if (!file.exists()) {
    cache_ = nlohmann::ordered_json::object();
    return *cache_;
  }
  if (!file.open(QIODevice::ReadOnly))
    throw PrefsIoError("cannot read preference file " + path_.toStdString() + ": " + file.errorString().toStdString());
  // A file this large is damaged; it is not read into memory at all.
  if (file.size() > kMaxFileBytes)
    throw PrefsFormatError("malformed preference file: " + describeSize(file.size()) + ", more than the " +
                           describeSize(kMaxFileBytes) + " a preference file may hold");
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  if (file.error() != QFileDevice::NoError)
    throw PrefsIoError("cannot read preference file " + path_.toStdString() + ": " + file.errorString().toStdString());
  if (bytes.size() > kMaxFileBytes)
    throw PrefsFormatError("malformed preference file: more than the " + describeSize(kMaxFileBytes) +
                           " a preference file may hold");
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
  if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) || !file.commit())
    throw PrefsIoError("cannot write preference file " + path_.toStdString() + ": " + file.errorString().toStdString());
}

}  // namespace pelu
