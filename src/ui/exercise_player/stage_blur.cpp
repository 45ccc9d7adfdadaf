/*
 * Blurs an image by shrinking it, running a one-dimensional Gaussian along the rows and then the
 * columns, and returning the small result. The same pass routine serves both directions, with the
 * step between pixels and the step between lines swapped. Pixels stay premultiplied throughout, so
 * transparent areas add no colour of their own to their neighbours.
 */
#include "ui/exercise_player/stage_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pelu {

namespace StageBlur {

namespace {

std::vector<float> kernelFor(double sigma) {
  // Three sigmas each side hold nearly all of the curve's weight: sigma 2.25 gives radius 7 and 15
  // weights.
  const int radius = std::max(1, static_cast<int>(std::ceil(sigma * 3)));
  std::vector<float> k(static_cast<std::size_t>(2 * radius + 1));
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) {
    const double v = std::exp(-(i * i) / (2 * sigma * sigma));
    k[static_cast<std::size_t>(i + radius)] = static_cast<float>(v);
    sum += v;
  }
  // Weights that sum to 1 keep a flat area at its original brightness.
  for (float& v : k) v = static_cast<float>(v / sum);
  return k;
}

// Blurs `count` lines of `length` pixels; pixel (line, i) is at base + line * lineStep + i * step.
void pass(QRgb* base, int count, int length, int lineStep, int step, const std::vector<float>& k, Edges edges) {
  const int radius = static_cast<int>(k.size() / 2);
  std::vector<QRgb> line(static_cast<std::size_t>(length));
  for (int l = 0; l < count; ++l) {
    QRgb* px = base + static_cast<std::ptrdiff_t>(l) * lineStep;
    // The results overwrite the line, so the sums read from a copy; otherwise pixels already
    // blurred would feed into the next ones.
    for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = px[static_cast<std::ptrdiff_t>(i) * step];
    for (int i = 0; i < length; ++i) {
      float a = 0, r = 0, g = 0, b = 0;
      for (int j = -radius; j <= radius; ++j) {
        int x = i + j;
        QRgb c;
        if (x < 0 || x >= length) {
          // The skipped weight is not made up for, so alpha falls off towards the border; clamping
          // instead repeats the edge pixel.
          if (edges == Edges::transparent) continue;
          x = std::clamp(x, 0, length - 1);
        }
        c = line[static_cast<std::size_t>(x)];
        const float w = k[static_cast<std::size_t>(j + radius)];
        a += w * static_cast<float>(qAlpha(c));
        r += w * static_cast<float>(qRed(c));
        g += w * static_cast<float>(qGreen(c));
        b += w * static_cast<float>(qBlue(c));
      }
      auto q = [](float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
      const int qa = q(a);
      // No colour may exceed alpha in a premultiplied pixel, so each channel is capped after
      // rounding.
      px[static_cast<std::ptrdiff_t>(i) * step] = qRgba(std::min(q(r), qa), std::min(q(g), qa), std::min(q(b), qa), qa);
    }
  }
}

}  // namespace

// Sigma below 4 keeps full size, 9 gives 4, and 16 or more gives 8.
int downscaleFor(double sigma) { return std::clamp(static_cast<int>(std::floor(sigma / 2)), 1, 8); }

void blurInPlace(QImage& image, double sigma, Edges edges) {
  if (sigma < 0.05 || image.isNull()) return;
  if (image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const std::vector<float> k = kernelFor(sigma);
  // Must follow the conversion, which replaces the buffer. The non-const bits() also detaches
  // shared pixels, so an image that shares them, such as the source in blurred(), stays unchanged.
  auto* bits = reinterpret_cast<QRgb*>(image.bits());
  // Row distance in pixels rather than bytes; it comes from the image because rows may be padded
  // beyond the width.
  const int stride = static_cast<int>(image.bytesPerLine() / 4);
  pass(bits, image.height(), image.width(), stride, 1, k, edges);
  pass(bits, image.width(), image.height(), 1, stride, k, edges);
}

QImage blurred(const QImage& source, double sigma, Edges edges) {
  if (sigma < 0.05 || source.isNull()) return source;
  const int d = downscaleFor(sigma);
  QImage small = d == 1 ? source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        : source
                              .scaled(std::max(1, source.width() / d), std::max(1, source.height() / d),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Sigma shrinks with the image: 9 at a quarter of the size becomes 2.25.
  blurInPlace(small, sigma / d, edges);
  return small;
}

}  // namespace StageBlur

}  // namespace pelu
