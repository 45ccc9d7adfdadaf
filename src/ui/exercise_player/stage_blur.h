#pragma once
// The exercise stage's own Gaussian blur: a separable (horizontal, then vertical) kernel run on
// a copy scaled down by about sigma / 2, so the cost stays small for any sigma; the caller draws
// the result scaled back up with smooth sampling. Edges either clamp (the landscape) or fade to
// transparent (the thumb).

#include <QImage>

namespace pelu {

namespace StageBlur {

enum class Edges { clamp, transparent };

// How much the image is scaled down before blurring at `sigma` (pixels of the full image).
int downscaleFor(double sigma);
// The blurred image of `source` at `sigma` (pixels of `source`), at 1 / downscaleFor(sigma) of
// its size, premultiplied ARGB. A sigma below 0.05 answers `source` unchanged.
QImage blurred(const QImage& source, double sigma, Edges edges);
// One separable pass pair on `image` in place (premultiplied ARGB32) at `sigma` pixels.
void blurInPlace(QImage& image, double sigma, Edges edges);

}  // namespace StageBlur

}  // namespace pelu
