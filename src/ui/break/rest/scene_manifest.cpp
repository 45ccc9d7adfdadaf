/*
 * Turns the manifest's JSON text into SceneAssets records and hands out one shared, immutable
 * SceneManifest per asset root. readManifest fetches the bytes, SceneManifest::parse builds the
 * JSON tree and SceneAssets::fromJson converts the array elements, with small field readers that
 * drop a bad value without losing its scene. load and loadAsync meet in the cache behind loads(),
 * where an entry is a Job that may still be pending. That map has no lock, so both belong on the
 * UI thread; the pool thread only reads the file and posts its result back.
 */
#include "ui/break/rest/scene_manifest.h"

#include <algorithm>
#include <map>
#include <set>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThreadPool>

#include "core/util/json_fields.h"

namespace pelu {

namespace {

using Json = nlohmann::ordered_json;

// A type of its own lets parse tell a nesting refusal from the JSON library's parse_error and log
// the right reason.
struct TooDeep {};

bool isLowerId(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Non-empty text, else none.
std::optional<std::string> optionalText(const Json& obj, const char* key) {
  auto text = readStringField(obj, key);
  if (text && text->empty()) return std::nullopt;
  return text;
}

std::optional<std::string> optionalPath(const Json& obj, const char* key) {
  auto path = optionalText(obj, key);
  if (path && !isSafeAssetPath(*path)) return std::nullopt;
  return path;
}

SceneAssetMap pathMap(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end() || !it->is_object()) return {};
  std::vector<std::pair<std::string, std::string>> entries;
  // Entries are judged singly, so one bad value costs only its own key: {"windows": "a.mp4",
  // "other": "../b.mp4"} keeps "windows" alone.
  for (const auto& [k, value] : it->items()) {
    if (!value.is_string()) continue;
    const auto& s = value.get_ref<const std::string&>();
    if (s.empty() || !isSafeAssetPath(s)) continue;
    entries.emplace_back(k, s);
  }
  return SceneAssetMap(std::move(entries));
}

std::optional<std::int64_t> positiveInteger(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end()) return std::nullopt;
  // The library stores 5000 as unsigned and -5 as signed, and is_number_integer is true for both.
  // Testing unsigned first keeps a value above INT64_MAX from wrapping to a negative one. A number
  // written 5000.0 is a float and gives none.
  if (it->is_number_unsigned()) {
    const auto u = it->get<std::uint64_t>();
    if (u < 1 || u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (it->is_number_integer()) {
    const auto i = it->get<std::int64_t>();
    return i >= 1 ? std::optional<std::int64_t>(i) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::int64_t> anyInteger(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end()) return std::nullopt;
  if (it->is_number_unsigned()) {
    const auto u = it->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (it->is_number_integer()) return it->get<std::int64_t>();
  return std::nullopt;
}

}  // namespace

std::optional<std::string> SceneAssetMap::find(std::string_view key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return v;
  return std::nullopt;
}

bool SceneAssetMap::operator==(const SceneAssetMap& other) const {
  if (entries_.size() != other.entries_.size()) return false;
  // With unique keys, equal sizes and a match for every entry on this side leave nothing unmatched
  // on the other. A missing key gives an empty optional, which differs from any string, even an
  // empty one.
  for (const auto& [k, v] : entries_)
    if (other.find(k) != v) return false;
  return true;
}

std::optional<QColor> parseHexColor(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text.substr(1)) {
    // This check has to come first: after it, a character up to '9' is a digit and the rest are
    // letters, which | 0x20 makes lower-case, so 'C' gives 'c' - 'a' + 10 = 12.
    if (!isHexDigit(c)) return std::nullopt;
    const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  // Six digits leave the top byte zero, which would be fully transparent: "#93CB5C" gives
  // 0x0093CB5C and becomes 0xFF93CB5C here. Eight digits fill the 32 bits and keep their own
  // alpha.
  if (text.size() == 7) value |= 0xFF000000u;
  return QColor::fromRgba(value);
}

bool isSafeAssetPath(std::string_view path) {
  if (path.empty()) return false;
  if (path.front() == '/' || path.front() == '\\') return false;
  // A drive ("C:") or a scheme ("file:") makes the path absolute on some platform.
  if (path.find(':') != std::string_view::npos) return false;
  std::size_t start = 0;
  // Whole segments are compared, with both slashes as separators on every platform: "a/../b" is
  // refused, "a..b/c" passes. The <= admits a last empty segment, as in "a/", and the loop still
  // ends because start then moves to size + 1.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool SceneAssets::operator==(const SceneAssets& o) const {
  return id == o.id && title == o.title && subtitle == o.subtitle && gallerySubtitle == o.gallerySubtitle &&
         available == o.available && fallbackColor.rgba() == o.fallbackColor.rgba() && still == o.still &&
         poster == o.poster && video == o.video && ambient == o.ambient && loopMs == o.loopMs &&
         semanticsVideo == o.semanticsVideo && semanticsStill == o.semanticsStill;
}

std::string SceneAssets::toString() const {
  return "SceneAssets(" + id + ", \"" + title + "\", available: " + (available ? "true" : "false") + ")";
}

std::optional<SceneAssets> SceneAssets::fromJson(const nlohmann::ordered_json& raw) {
  if (!raw.is_object()) return std::nullopt;
  const auto idIt = raw.find("id");
  if (idIt == raw.end() || !idIt->is_string()) return std::nullopt;
  const auto& id = idIt->get_ref<const std::string&>();
  // The id is the only field that can cost the whole scene; after this line a bad value just
  // leaves its member at the default.
  if (!isLowerId(id)) return std::nullopt;

  SceneAssets s;
  s.id = id;
  s.title = optionalText(raw, "title").value_or("");
  s.subtitle = optionalText(raw, "subtitle");
  s.gallerySubtitle = optionalText(raw, "gallerySubtitle");
  s.available = readTrueField(raw, "available");
  if (const auto colour = optionalText(raw, "fallbackColor")) {
    if (auto parsed = parseHexColor(*colour)) s.fallbackColor = *parsed;
  }
  s.still = optionalPath(raw, "still");
  s.poster = pathMap(raw, "poster");
  s.video = pathMap(raw, "video");
  s.ambient = pathMap(raw, "ambient");
  s.loopMs = positiveInteger(raw, "loopMs");
  s.semanticsVideo = optionalText(raw, "semanticsVideo");
  s.semanticsStill = optionalText(raw, "semanticsStill");
  return s;
}

std::optional<std::string> SceneAssets::stillFor(std::string_view platformKey) const {
  if (auto p = poster.find(platformKey)) return p;
  return still;
}

std::optional<std::string> SceneAssets::videoFor(std::string_view platformKey) const { return video.find(platformKey); }

std::optional<std::string> SceneAssets::ambientFor(RestSound sound) const {
  if (sound == RestSound::off) return std::nullopt;
  return ambient.find(enumName(sound));
}

// The pointer leads into scenes_, so it is usable only while this manifest lives; hold the
// shared_ptr alongside it.
const SceneAssets* SceneManifest::operator[](std::string_view id) const {
  for (const auto& s : scenes_)
    if (s.id == id) return &s;
  return nullptr;
}

const std::shared_ptr<const SceneManifest>& SceneManifest::empty() {
  static const std::shared_ptr<const SceneManifest> kEmpty = std::make_shared<const SceneManifest>();
  return kEmpty;
}

SceneManifest SceneManifest::parse(std::string_view text) {
  Json root;
  try {
    // Nesting deeper than any manifest needs is refused like malformed text.
    const Json::parser_callback_t depthGuard = [](int depth, Json::parse_event_t, Json&) {
      // Throwing stops the parse at once; returning false would merely discard this value and read
      // on. Depth 17 is the first refused.
      if (depth > kSceneManifestMaxDepth) throw TooDeep();
      return true;
    };
    root = Json::parse(text.begin(), text.end(), depthGuard);
  } catch (const TooDeep&) {
    qDebug().noquote() << "Rest scene manifest is not JSON: nesting deeper than " +
                              QString::number(kSceneManifestMaxDepth) + " levels";
    return {};
  } catch (const nlohmann::json::parse_error& e) {
    qDebug().noquote() << "Rest scene manifest is not JSON: " + QString::fromUtf8(e.what());
    return {};
  }
  if (!root.is_object()) return {};
  std::vector<SceneAssets> scenes;
  std::set<std::string> seen;
  const auto scenesIt = root.find("scenes");
  if (scenesIt != root.end() && scenesIt->is_array()) {
    for (const auto& element : *scenesIt) {
      auto scene = SceneAssets::fromJson(element);
      // The first scene with an id wins and a later one with the same id is dropped, so operator[]
      // has a single match.
      if (!scene || !seen.insert(scene->id).second) continue;
      scenes.push_back(std::move(*scene));
    }
  }
  return SceneManifest(anyInteger(root, "v"), std::move(scenes));
}

namespace {

// Reads and parses the manifest under a root; any failure gives the empty manifest and a line.
std::shared_ptr<const SceneManifest> readManifest(const QString& assetRoot) {
  QFile file(QDir(assetRoot).filePath(
      QString::fromUtf8(kSceneManifestAsset.data(), static_cast<int>(kSceneManifestAsset.size()))));
  if (!file.open(QIODevice::ReadOnly)) {
    qDebug().noquote() << "Rest scene manifest failed to load: " + file.errorString();
    return SceneManifest::empty();
  }
  if (file.size() > kSceneManifestMaxBytes) {
    qDebug().noquote() << "Rest scene manifest failed to load: " + file.fileName() + " is larger than " +
                              QString::number(kSceneManifestMaxBytes) + " bytes";
    return SceneManifest::empty();
  }
  // The read has its own bound, so a file that grows after the size check still brings in at most
  // 1 048 577 bytes.
  const QByteArray bytes = file.read(kSceneManifestMaxBytes + 1);
  try {
    return std::make_shared<const SceneManifest>(
        SceneManifest::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
  } catch (const std::exception& e) {
    qDebug().noquote() << "Rest scene manifest failed to load: " + QString::fromUtf8(e.what());
    return SceneManifest::empty();
  }
}

// Keyed by the root's text as given, so two spellings of one folder are read separately.
std::map<QString, Job<std::shared_ptr<const SceneManifest>>>& loads() {
  static std::map<QString, Job<std::shared_ptr<const SceneManifest>>> cache;
  return cache;
}

}  // namespace

std::shared_ptr<const SceneManifest> SceneManifest::load(const QString& assetRoot) {
  // Read at most once per root; a failed read stays cached too.
  auto& cache = loads();
  const auto it = cache.find(assetRoot);
  if (it != cache.end() && it->second.isDone()) return it->second.value();
  // This blocks the caller on file access, even when an asynchronous read of the same root is
  // pending.
  auto result = readManifest(assetRoot);
  if (it == cache.end())
    cache.emplace(assetRoot, Job<std::shared_ptr<const SceneManifest>>::fromValue(result));
  else
    it->second.complete(result);  // a pending read answers with this one; its own result is dropped
  return result;
}

Job<std::shared_ptr<const SceneManifest>> SceneManifest::loadAsync(const QString& assetRoot) {
  auto& cache = loads();
  if (const auto it = cache.find(assetRoot); it != cache.end()) return it->second;
  Job<std::shared_ptr<const SceneManifest>> job;
  // The pending job enters the cache before the read starts, so a second call in the meantime gets
  // this job instead of a second read.
  cache.emplace(assetRoot, job);
  QPointer<QCoreApplication> app(QCoreApplication::instance());
  QThreadPool::globalInstance()->start([assetRoot, job, app] {
    auto result = readManifest(assetRoot);
    // With the application gone there is no event loop to answer on, and the job stays pending.
    // Otherwise the queued call completes it on the application's thread, so its callbacks do not
    // run on the pool thread.
    if (!app) return;
    QMetaObject::invokeMethod(
        app, [job, result] { job.complete(result); }, Qt::QueuedConnection);
  });
  return job;
}

QString SceneManifest::defaultAssetRoot() {
  const QString beside = QCoreApplication::applicationDirPath();
  if (QFile::exists(QDir(beside).filePath(
          QString::fromUtf8(kSceneManifestAsset.data(), static_cast<int>(kSceneManifestAsset.size())))))
    return beside;
  return QDir::currentPath();
}

}  // namespace pelu
