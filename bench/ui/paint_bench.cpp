// Paint costs of the cat and the far-look landscape, with the generated assets next to the
// program (run from the build folder).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "testing/job_wait.h"
#include "ui/cat/cat_atlas.h"
#include "ui/cat/cat_painter.h"
#include "ui/painters/far_scene_painter.h"
#include "ui/scene/landscape_atlas.h"

using namespace pelu;
using namespace std::chrono_literals;

namespace {

QApplication& app() {
  static int argc = 1;
  static char name[] = "pelu-bench-ui";
  static char* argv[] = {name, nullptr};
  static QApplication instance(argc, argv);
  return instance;
}

CatSheets sheetsAt(CatTier tier) {
  app();
  static std::map<CatTier, CatSheets> cache;
  if (auto it = cache.find(tier); it != cache.end()) return it->second;
  auto lease = CatAtlas::instance().acquire(tier, CatVariant::full);
  auto ready = lease->ready();
  waitForJob(ready, 60000);
  if (!ready.isOk() || !ready.value()) throw std::runtime_error("no cat sheets: run from the build folder");
  cache[tier] = *ready.value();
  return *ready.value();
}

// One frame of a 180 px full cat, the body loop stepping every paint (dark: with the rim).
void BM_CatFrame180(benchmark::State& state) {
  const bool dark = state.range(0) != 0;
  const CatTier tier = state.range(1) != 0 ? CatTier::one : CatTier::half;
  const CatSheets sheets = sheetsAt(tier);
  const QSizeF box = CatFrames::boxSize(CatVariant::full, 180);
  QImage target(box.toSize(), QImage::Format_ARGB32_Premultiplied);
  CatPaintCache cache;
  int i = 0;
  for (auto _ : state) {
    target.fill(Qt::transparent);
    QPainter p(&target);
    const CatFrame frame{i % 24, CatFrames::headIndex(0, 0, (i / 24) % 2 * 1.0)};
    CatPainter(CatVariant::full, {{frame, 1.0}}, sheets,
               dark ? std::optional<QColor>(QColor(20, 20, 20)) : std::nullopt, QColor(0, 0, 0, 40))
        .paint(p, box, &cache);
    ++i;
  }
  state.SetLabel(std::string(dark ? "dark" : "light") + (tier == CatTier::one ? " one" : " half"));
}
BENCHMARK(BM_CatFrame180)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

SceneImages sceneSet(SceneTheme theme, SceneTier tier) {
  app();
  auto lease = LandscapeAtlas::instance().acquire(theme, tier);
  auto ready = lease->ready();
  waitForJob(ready, 60000);
  if (!ready.isOk() || !ready.value()) throw std::runtime_error("no landscape: run from the build folder");
  return *ready.value();  // the lease stays: the set lives for the run
}

// One full-screen landscape frame while the scene approaches (every frame moves every layer).
void BM_LandscapeApproach1080(benchmark::State& state) {
  const SceneImages set = sceneSet(state.range(0) != 0 ? SceneTheme::night : SceneTheme::sunny, SceneTier::one);
  QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  FarSceneCache cache;
  // The settled compositions (made ahead in the first frames of an approach) made before the run:
  // the frames timed are those of the approach itself.
  for (int phase = 0; phase < 3; ++phase) {
    QPainter p(&target);
    FarScenePainter(std::chrono::milliseconds(250 * phase), set, false, 1.0).paint(p, QSizeF(1920, 1080), &cache);
  }
  int i = 0;
  for (auto _ : state) {
    QPainter p(&target);
    const auto elapsed = std::chrono::microseconds(i * 16'667);
    FarScenePainter(elapsed, set, false, (i % 180) / 180.0).paint(p, QSizeF(1920, 1080), &cache);
    ++i;
  }
  state.SetLabel(state.range(0) != 0 ? "night" : "sunny");
}
BENCHMARK(BM_LandscapeApproach1080)
    ->Arg(0)
    ->Arg(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One settled landscape frame of the break screen's stage (1880 x 731), the scene moving on by
// a quarter second each frame (every frame changes the clouds, the sails and the layer frames),
// into a reused picture as the stage renders it.
void BM_LandscapeSettledStage(benchmark::State& state) {
  const SceneImages set = sceneSet(state.range(0) != 0 ? SceneTheme::night : SceneTheme::sunny, SceneTier::one);
  QImage target(1880, 731, QImage::Format_ARGB32_Premultiplied);
  FarSceneCache cache;
  int i = 0;
  for (auto _ : state) {
    target.fill(Qt::transparent);
    QPainter p(&target);
    if (state.range(1) != 0) {
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    FarScenePainter(std::chrono::microseconds(i * 250'000), set, false, 1.0).paint(p, QSizeF(1880, 731), &cache);
    ++i;
  }
  state.SetLabel(std::string(state.range(0) != 0 ? "night" : "sunny") + (state.range(1) != 0 ? " smooth hint" : ""));
}
BENCHMARK(BM_LandscapeSettledStage)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
