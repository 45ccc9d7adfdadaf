/*
 * Loads sets of landscape images, counts who uses them and frees them after a delay. acquire()
 * counts a reference on the entry for a look and tier and starts load() if needed; decodeSet()
 * gathers the single decodes into one result, which load() stores in the entry. A lease reads that
 * entry through images() or ready(), and its release() gives the reference back through drop().
 * Atlas and leases share one State, so a lease can outlive the atlas.
 */
#include "ui/scene/landscape_atlas.h"

#include <QCoreApplication>
#include <cmath>

#include "ui/scene/landscape_assets.h"

namespace pelu {

double sceneTierFactor(SceneTier tier) { return tier == SceneTier::one ? 1.0 : 0.5; }

struct LandscapeAtlas::State : std::enable_shared_from_this<LandscapeAtlas::State> {
  struct Entry {
    SceneTheme theme;
    SceneTier tier;
    std::optional<SceneImages> set;
    std::optional<Job<void>> loading;
    std::exception_ptr error;
    int references = 0;
    std::unique_ptr<WakeTimer> release;
  };

  Decoder decoder;
  WakeTimers* timers;
  std::map<std::pair<SceneTheme, SceneTier>, std::unique_ptr<Entry>> entries;
  int loads = 0;

  Entry& entry(SceneTheme theme, SceneTier tier) {
    // Entries are held by pointer and are not erased while the State lives, so the raw Entry
    // pointers kept by the load and timer callbacks stay valid as long as the State does.
    auto& slot = entries[{theme, tier}];
    if (!slot) slot = std::make_unique<Entry>(Entry{theme, tier, {}, {}, {}, 0, {}});
    return *slot;
  }
  const Entry* find(SceneTheme theme, SceneTier tier) const {
    const auto it = entries.find({theme, tier});
    return it == entries.end() ? nullptr : it->second.get();
  }

  // Every file of the set starts at once; the answer fails with the first error in layer order.
  // The gather holds only finished decodes, never a pending one whose listeners hold the
  // gather: a decode that never answers (the program ends first) leaves no cycle behind.
  Job<SceneImages> decodeSet(SceneTheme theme, SceneTier tier) {
    const auto assets = landscapeAssets(theme);
    struct Gather {
      std::vector<Job<SharedImage>> outcomes;  // a finished copy of each decode
      int remaining = 0;
    };
    auto gather = std::make_shared<Gather>();
    std::vector<Job<SharedImage>> jobs;
    for (const LandscapeAsset& asset : assets) {
      Job<SharedImage> job;
      try {
        job = decoder(asset.path, tier);
      } catch (...) {
        // A decoder that throws is treated like one whose job fails, so the other decodes still
        // run and the count still reaches zero.
        job = Job<SharedImage>::fromError(std::current_exception());
      }
      jobs.push_back(job);
    }
    gather->outcomes.resize(jobs.size());
    // The slots and the count must be set before any listener is attached, since a job may already
    // be finished by then. For the sunny look the count starts at 13.
    gather->remaining = static_cast<int>(jobs.size());
    Job<SceneImages> result;
    const auto finish = [gather, assets, theme, tier, result] {
      auto frames = std::make_shared<SceneLayerFrames>();
      for (std::size_t i = 0; i < assets.size(); ++i) {
        const Job<SharedImage>& job = gather->outcomes[i];
        if (job.isFailed()) {
          result.fail(job.error());  // the images of this attempt go with `frames`
          return;
        }
        if (!job.value() || job.value()->isNull()) {
          result.fail(std::make_exception_ptr(JobError("Cannot decode " + assets[i].path + ": empty image")));
          return;
        }
        (*frames)[assets[i].layer].push_back(job.value());
      }
      result.complete(SceneImages{theme, tier, std::shared_ptr<const SceneLayerFrames>(std::move(frames))});
    };
    if (gather->remaining == 0) finish();
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      jobs[i].onDone([gather, finish, i](const Job<SharedImage>& done) {
        gather->outcomes[i] = done;  // finished: it holds no listener any more
        if (--gather->remaining == 0) finish();
      });
    }
    return result;
  }

  // Callers that arrive during a decode share its job, so a set is not decoded twice at once. The
  // returned job completes even when decoding failed; the outcome has to be read from the entry's
  // set and error, as ready() does.
  Job<void> load(Entry& e) {
    if (e.set) return Job<void>::fromValue();
    if (e.loading) return *e.loading;
    Job<void> done;
    e.loading = done;
    ++loads;
    std::weak_ptr<State> weak = weak_from_this();
    Entry* target = &e;
    decodeSet(e.theme, e.tier).onDone([weak, target, done](const Job<SceneImages>& result) {
      if (auto self = weak.lock()) {
        // Cleared before done completes, so that a listener that calls load() again starts a new
        // attempt instead of getting this finished job.
        target->loading.reset();
        if (result.isOk()) {
          target->error = nullptr;
          // If the last reference went away during the decode, the images are dropped here at
          // once; drop() armed no timer for them because there was no set yet.
          if (target->references > 0) target->set = result.value();
        } else {
          target->error = result.error();
        }
      }
      done.complete();
    });
    return done;
  }

  void drop(Entry& e) {
    e.references = std::max(0, e.references - 1);
    if (e.references > 0 || !e.set) return;
    e.release.reset();
    std::weak_ptr<State> weak = weak_from_this();
    Entry* target = &e;
    e.release = timers->arm(kLinger, [weak, target] {
      auto self = weak.lock();
      if (!self) return;
      // The entry owns the timer whose callback is running. Moving it into a local empties the
      // entry's slot and keeps the timer object alive until the callback ends.
      auto timer = std::move(target->release);
      if (target->references == 0) target->set.reset();
      (void)timer;
    });
  }
};

namespace {

Job<SharedImage> decodeLandscapeAsset(const std::string& asset, SceneTier tier) {
  return decodeImageAsync(assetFile(asset), sceneTierFactor(tier), QCoreApplication::instance());
}

}  // namespace

LandscapeAtlas::LandscapeAtlas(Decoder decoder, WakeTimers* timers) : state_(std::make_shared<State>()) {
  state_->decoder = decoder ? std::move(decoder) : Decoder(decodeLandscapeAsset);
  state_->timers = timers != nullptr ? timers : &WakeTimers::system();
}

LandscapeAtlas::~LandscapeAtlas() {
  // Leases may keep the State alive after the atlas is gone, so its timers are dropped here rather
  // than left to the State's own end.
  for (auto& [key, e] : state_->entries) e->release.reset();
}

LandscapeAtlas& LandscapeAtlas::instance() {
  static LandscapeAtlas* atlas = new LandscapeAtlas();  // never destroyed
  return *atlas;
}

SceneTier LandscapeAtlas::tierFor(QSizeF box, double devicePixelRatio) {
  // 1.12 equals the largest layer zoom, the meadow's at approach 0. A 600 x 300 box fits at scale
  // 0.375, which gives 0.42 and the half tier at a pixel ratio of 1, but 0.84 and the full tier at
  // 2.
  const double x = LandscapeLayout::fit(box).scale * devicePixelRatio * 1.12;
  if (std::isnan(x) || x > 0.500000001) return SceneTier::one;
  return SceneTier::half;
}

std::shared_ptr<LandscapeLease> LandscapeAtlas::acquire(SceneTheme theme, SceneTier tier) {
  State::Entry& e = state_->entry(theme, tier);
  ++e.references;
  // Stops a pending drop, so a set whose last lease went less than kLinger ago is used again
  // without decoding.
  e.release.reset();
  if (!e.set && !e.loading) state_->load(e);
  return std::make_shared<LandscapeLease>(state_, theme, tier);
}

bool LandscapeAtlas::hasSet(SceneTheme theme, SceneTier tier) const {
  const auto* e = state_->find(theme, tier);
  return e != nullptr && e->set.has_value();
}

int LandscapeAtlas::references(SceneTheme theme, SceneTier tier) const {
  const auto* e = state_->find(theme, tier);
  return e == nullptr ? 0 : e->references;
}

int LandscapeAtlas::loadsStarted() const { return state_->loads; }

LandscapeLease::LandscapeLease(std::shared_ptr<LandscapeAtlas::State> state, SceneTheme theme, SceneTier tier)
    : state_(std::move(state)), theme_(theme), tier_(tier) {}

std::optional<SceneImages> LandscapeLease::images() const {
  if (released_) return std::nullopt;
  const auto* e = state_->find(theme_, tier_);
  return e == nullptr ? std::nullopt : e->set;
}

Job<std::optional<SceneImages>> LandscapeLease::ready() {
  Job<std::optional<SceneImages>> result;
  std::weak_ptr<LandscapeLease> weak = weak_from_this();
  // Only a weak reference is captured: waiting does not keep the lease alive, and a lease that is
  // gone by then gets the same empty answer as a released one.
  state_->load(state_->entry(theme_, tier_)).onDone([weak, result](const Job<void>&) {
    auto self = weak.lock();
    if (!self || self->released_) {
      result.complete(std::optional<SceneImages>());
      return;
    }
    const auto* e = self->state_->find(self->theme_, self->tier_);
    if (e != nullptr && e->set) {
      result.complete(e->set);
      return;
    }
    if (e != nullptr && e->error) {
      result.fail(e->error);
      return;
    }
    result.complete(std::optional<SceneImages>());
  });
  return result;
}

void LandscapeLease::release() {
  if (released_) return;
  released_ = true;
  state_->drop(state_->entry(theme_, tier_));
}

}  // namespace pelu
