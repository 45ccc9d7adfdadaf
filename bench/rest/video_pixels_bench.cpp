// The rest-scene video's per-frame pixel work: a 960 × 540 4:2:0 frame (the shipped clip's size)
// to RGB32, and the RGB32 frame cover-scaled to full HD (2×) and to a 1600 × 1200 screen (crop).
#include <benchmark/benchmark.h>

#include <vector>

#include "ui/break/rest/video_pixels.h"

using namespace pelu;

namespace {

// The planes hold raw pointers into the three vectors, so they stay valid only while this object
// lives and the vectors keep their size.
struct Frame420 {
  std::vector<std::uint8_t> y, u, v;
  videopixels::Planes420 planes;
  // Each chroma plane has a quarter of the luma samples: 518400 and 129600 for 960 × 540. v takes
  // its size from u, which works because u is declared first.
  Frame420(int w, int h) : y(static_cast<std::size_t>(w * h)), u(static_cast<std::size_t>(w * h / 4)), v(u.size()) {
    // The product is taken before the remainder, so luma runs from 16 to 235 and chroma from 64 to
    // 191, with no overflow of a byte.
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = static_cast<std::uint8_t>(16 + i * 7 % 220);
    for (std::size_t i = 0; i < u.size(); ++i) {
      u[i] = static_cast<std::uint8_t>(64 + i * 3 % 128);
      v[i] = static_cast<std::uint8_t>(64 + i * 5 % 128);
    }
    planes.size = QSize(w, h);
    planes.y = y.data();
    planes.yStride = w;
    planes.u = u.data();
    planes.v = v.data();
    planes.chromaStride = w / 2;
  }
};

void BM_RgbFrom420(benchmark::State& state) {
  Frame420 f(960, 540);
  for (auto _ : state) benchmark::DoNotOptimize(videopixels::rgbFrom420(f.planes, videopixels::Matrix::bt601, false));
}
BENCHMARK(BM_RgbFrom420)->Unit(benchmark::kMillisecond);

void BM_CoverScaled(benchmark::State& state) {
  Frame420 f(960, 540);
  // Converted once, outside the timed loop, so only the scaling is measured.
  const QImage rgb = videopixels::rgbFrom420(f.planes, videopixels::Matrix::bt601, false);
  const QSize target(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  QImage out;
  for (auto _ : state) {
    videopixels::coverScaleInto(rgb, target, out);
    benchmark::DoNotOptimize(out.constBits());
  }
}
// Covering takes the larger ratio: 1600 × 1200 needs max(1.67, 2.22), about 2133 × 1200 before the
// crop. The last two sizes both scale by 2 and lose half the height or half the width.
BENCHMARK(BM_CoverScaled)
    ->Args({1920, 1080})
    ->Args({1600, 1200})
    ->Args({1920, 540})
    ->Args({960, 1080})
    ->Unit(benchmark::kMillisecond);

}  // namespace
