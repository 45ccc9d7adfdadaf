#pragma once
// The pixel work of a rest-scene video, done once per shown frame on the CPU:
// - rgbFrom420: a decoded 4:2:0 frame (three planes, or luma plus interleaved chroma) to RGB32,
//   in the frame's own matrix (BT.601 or BT.709) and range (video or full);
// - coverScaled: a picture scaled to cover a box of another size, centred, cropped, bilinear.
// Both are single-threaded integer loops, cheap enough for a 12 fps clip on a full-HD screen.
//
//   const QImage rgb = videopixels::rgbFrom420(planes, videopixels::Matrix::bt601, false);
//   const QImage shown = videopixels::coverScaled(rgb, QSize(1920, 1080));

#include <QImage>
#include <QSize>

#include <cstdint>

namespace pelu::videopixels {

enum class Matrix { bt601, bt709 };

// One 4:2:0 frame in memory. `chromaStep` is 1 for separate U and V planes and 2 for an
// interleaved UV (or VU) plane, where `u` and `v` point at the first U and the first V byte.
struct Planes420 {
  QSize size;
  const std::uint8_t* y = nullptr;
  int yStride = 0;
  const std::uint8_t* u = nullptr;
  const std::uint8_t* v = nullptr;
  int chromaStride = 0;
  int chromaStep = 1;
};

// RGB32 of `size`; a null image for an empty size or a missing plane.
QImage rgbFrom420(const Planes420& planes, Matrix matrix, bool fullRange);

// `source` scaled (bilinear) to cover `target`, centred and cropped, as RGB32 (an opaque source)
// or premultiplied ARGB32. The source itself when it already has the target's size; a null
// image for an empty source or target.
QImage coverScaled(const QImage& source, QSize target);

// The same into `out`, whose pixels are reused when it already has the size and format and
// holds them alone (a frame on screen is replaced without a fresh allocation each time).
void coverScaleInto(const QImage& source, QSize target, QImage& out);

}  // namespace pelu::videopixels
