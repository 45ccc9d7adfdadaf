#pragma once
// The rest scenes and their media, read from "assets/relax/scenes.json".
//
// Reading never fails for the caller: a missing, malformed or partly invalid file gives fewer
// scenes or none, with one debug log line beginning "Rest scene manifest". Media paths must
// stay inside the asset folder: an absolute path or one that steps up with ".." is dropped
// like a missing entry.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QColor>
#include <QString>

#include <nlohmann/json.hpp>

#include "base/job.h"
#include "core/scheduler/enums.h"

namespace pelu {

// The manifest's own file, relative to the asset root.
inline constexpr std::string_view kSceneManifestAsset = "assets/relax/scenes.json";
// What the reader accepts: the file's size and the JSON nesting.
inline constexpr qint64 kSceneManifestMaxBytes = 1 << 20;
inline constexpr int kSceneManifestMaxDepth = 16;
// The key under which the desktop program looks up its poster and video.
inline constexpr std::string_view kScenePlatformKey = "windows";
// The colour shown before and behind the pictures when the manifest gives none.
inline constexpr QRgb kSceneFallbackColor = 0xFF93CB5C;

// Entries of an asset-path object, in file order.
class SceneAssetMap {
 public:
  SceneAssetMap() = default;
  explicit SceneAssetMap(std::vector<std::pair<std::string, std::string>> entries) : entries_(std::move(entries)) {}

  std::optional<std::string> find(std::string_view key) const;
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Equal when both hold the same keys with the same values, in any order.
  bool operator==(const SceneAssetMap& other) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

// "#RRGGBB" or "#AARRGGBB", either case; anything else gives none.
std::optional<QColor> parseHexColor(std::string_view text);

// Whether an asset path stays inside the asset folder (relative, never stepping up).
bool isSafeAssetPath(std::string_view path);

struct SceneAssets {
  std::string id;
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<std::string> gallerySubtitle;
  bool available = false;
  QColor fallbackColor = QColor::fromRgba(kSceneFallbackColor);
  std::optional<std::string> still;
  SceneAssetMap poster;
  SceneAssetMap video;
  SceneAssetMap ambient;
  std::optional<std::int64_t> loopMs;
  std::optional<std::string> semanticsVideo;
  std::optional<std::string> semanticsStill;

  bool operator==(const SceneAssets& other) const;
  // SceneAssets(lawn, "Lawn nap", available: true)
  std::string toString() const;

  // One scene element; none when it is not an object or its id is not lower-case letters.
  static std::optional<SceneAssets> fromJson(const nlohmann::ordered_json& raw);

  // The platform's poster if it has one, else the still.
  std::optional<std::string> stillFor(std::string_view platformKey = kScenePlatformKey) const;
  std::optional<std::string> videoFor(std::string_view platformKey = kScenePlatformKey) const;
  // None for RestSound::off; otherwise the ambient loop named after the sound.
  std::optional<std::string> ambientFor(RestSound sound) const;
};

class SceneManifest {
 public:
  SceneManifest() = default;
  SceneManifest(std::optional<std::int64_t> v, std::vector<SceneAssets> scenes) : v_(v), scenes_(std::move(scenes)) {}

  const std::optional<std::int64_t>& v() const { return v_; }
  const std::vector<SceneAssets>& scenes() const { return scenes_; }
  // The scene with that id, or none.
  const SceneAssets* operator[](std::string_view id) const;
  bool operator==(const SceneManifest&) const = default;

  // The shared empty manifest.
  static const std::shared_ptr<const SceneManifest>& empty();
  // Parses the file's text; malformed text gives the empty manifest and a log line.
  static SceneManifest parse(std::string_view text);
  // The manifest under an asset root (the folder that holds "assets/"), read once per root
  // for the life of the process; a root whose file cannot be read keeps the empty manifest.
  static std::shared_ptr<const SceneManifest> load(const QString& assetRoot);
  // The same, read off the UI thread and answered on it; concurrent callers share one read, and
  // the answer stays cached for the root (a failed read too). Never fails.
  static Job<std::shared_ptr<const SceneManifest>> loadAsync(const QString& assetRoot);
  // The folder holding "assets/": beside the program when the manifest is there, else the
  // working directory.
  static QString defaultAssetRoot();

 private:
  std::optional<std::int64_t> v_;
  std::vector<SceneAssets> scenes_;
};

}  // namespace pelu

template <>
struct std::hash<pelu::SceneAssets> {
  std::size_t operator()(const pelu::SceneAssets& s) const noexcept {
    std::size_t h = std::hash<std::string>()(s.id);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>()(s.title));
    mix(std::hash<bool>()(s.available));
    mix(s.still ? std::hash<std::string>()(*s.still) : 0x51);
    mix(s.loopMs ? std::hash<std::int64_t>()(*s.loopMs) : 0x52);
    return h;
  }
};
