#pragma once
// The shared store of decoded far-look landscape sets.
//
// A set (SceneImages) is every layer frame of one look (sunny, night) decoded at one tier (one:
// natural size, half: half size). One process-wide LandscapeAtlas decodes each (look, tier) once,
// shares it among every view through LandscapeLeases, and drops it 10 s after the last lease is
// released. A set decodes all or nothing: when any frame fails, every image of that attempt is
// dropped and the entry remembers the first error (in layer, then frame order) until a later
// load succeeds; the next acquire or ready() retries. No partial set is ever handed out.
//
// Files decode on the thread pool at the tier's size (image_decode.h); completions arrive on
// the UI thread, where the atlas is used. Leases keep the atlas's state alive.

#include <QSizeF>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/job.h"
#include "ui/kernel/image_decode.h"
#include "ui/kernel/wake_timer.h"
#include "ui/scene/landscape_layout.h"

namespace pelu {

enum class SceneTier { one, half };
PELU_ENUM_INFO(SceneTier, {SceneTier::one, "one"}, {SceneTier::half, "half"})
inline std::string toString(SceneTier v) { return enumText(v); }
double sceneTierFactor(SceneTier tier);

using SceneLayerFrames = std::map<SceneLayer, std::vector<SharedImage>>;

// One decoded set. Equal only when look and tier are equal and the very same map is held.
struct SceneImages {
  SceneTheme theme = SceneTheme::sunny;
  SceneTier tier = SceneTier::one;
  std::shared_ptr<const SceneLayerFrames> layers;

  friend bool operator==(const SceneImages& a, const SceneImages& b) {
    return a.theme == b.theme && a.tier == b.tier && a.layers == b.layers;
  }
};

class LandscapeLease;

class LandscapeAtlas {
 public:
  // Decodes one asset file at a tier; completes on the UI thread.
  using Decoder = std::function<Job<SharedImage>(const std::string& asset, SceneTier tier)>;
  static constexpr std::chrono::seconds kLinger{10};

  explicit LandscapeAtlas(Decoder decoder = {}, WakeTimers* timers = nullptr);
  ~LandscapeAtlas();
  LandscapeAtlas(const LandscapeAtlas&) = delete;
  LandscapeAtlas& operator=(const LandscapeAtlas&) = delete;

  static LandscapeAtlas& instance();

  // `one` when fit scale x dpr x 1.12 exceeds 0.500000001 (or is NaN), else `half`.
  static SceneTier tierFor(QSizeF box, double devicePixelRatio);

  std::shared_ptr<LandscapeLease> acquire(SceneTheme theme, SceneTier tier);

  bool hasSet(SceneTheme theme, SceneTier tier) const;
  int references(SceneTheme theme, SceneTier tier) const;
  int loadsStarted() const;

  struct State;

 private:
  friend class LandscapeLease;
  std::shared_ptr<State> state_;
};

class LandscapeLease : public std::enable_shared_from_this<LandscapeLease> {
 public:
  LandscapeLease(std::shared_ptr<LandscapeAtlas::State> state, SceneTheme theme, SceneTier tier);

  SceneTheme theme() const { return theme_; }
  SceneTier tier() const { return tier_; }
  bool isReleased() const { return released_; }
  bool isFrom(const LandscapeAtlas& atlas) const { return atlas.state_ == state_; }

  // The entry's set now (none after release or while it is not decoded).
  std::optional<SceneImages> images() const;
  // Waits for the entry's load (starting one when needed), then: none when released meanwhile,
  // else the set, else fails with the entry's stored error, else none.
  Job<std::optional<SceneImages>> ready();
  void release();

 private:
  std::shared_ptr<LandscapeAtlas::State> state_;
  SceneTheme theme_;
  SceneTier tier_;
  bool released_ = false;
};

}  // namespace pelu
