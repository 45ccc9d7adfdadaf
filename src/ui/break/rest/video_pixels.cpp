#include "ui/break/rest/video_pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pelu::videopixels {

namespace {

// Coefficients in 1/256ths: luma gain and offset, then the chroma terms of R, G and B.
struct Coefficients {
  int yGain, yOffset, rv, gu, gv, bu;
};

Coefficients coefficientsOf(Matrix matrix, bool fullRange) {
  if (fullRange) {
    return matrix == Matrix::bt709 ? Coefficients{256, 0, 403, 48, 120, 475} : Coefficients{256, 0, 359, 88, 183, 454};
  }
  return matrix == Matrix::bt709 ? Coefficients{298, 16, 459, 55, 136, 541} : Coefficients{298, 16, 409, 100, 208, 516};
}

// A value in 1/256ths (its rounding half already added) as a byte.
inline std::uint32_t toByte(int scaled) {
  const int v = scaled >> 8;
  return static_cast<std::uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Where each target pixel samples the source along one axis: the left (top) index and the
// weight of the next one, in 1/256ths.
struct Taps {
  std::vector<int> index;
  std::vector<int> weight;
};

Taps tapsFor(int targetLength, double sourceStart, double sourceLength, int sourceSize) {
  Taps t;
  t.index.resize(static_cast<std::size_t>(targetLength));
  t.weight.resize(static_cast<std::size_t>(targetLength));
  const double step = sourceLength / targetLength;
  for (int i = 0; i < targetLength; ++i) {
    double s = sourceStart + (i + 0.5) * step - 0.5;
    s = std::clamp(s, 0.0, static_cast<double>(sourceSize - 1));
    int at = static_cast<int>(std::floor(s));
    int w = static_cast<int>(std::lround((s - at) * 256));
    if (w >= 256) {
      ++at;
      w = 0;
    }
    if (at >= sourceSize - 1) {
      at = sourceSize - 1;
      w = 0;
    }
    t.index[static_cast<std::size_t>(i)] = at;
    t.weight[static_cast<std::size_t>(i)] = w;
  }
  return t;
}

// a × (256 − w) + b × w, per byte of two 32-bit pixels.
[[maybe_unused]] inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t iw = 256 - w;
  const std::uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
  return rb | ag;
}

// One row scaled to twice its width with the taps of tapsFor (weights 1/4 and 3/4; the end
// pixels repeat): the same bytes as the general loop.
void doubleAcross(const std::uint8_t* in, int width, std::uint8_t* out) {
  for (int c = 0; c < 4; ++c) {
    out[c] = in[c];
    out[8 * (width - 1) + 4 + c] = in[4 * (width - 1) + c];
  }
  // out[2i] mixes pixels i − 1 and i, out[2i + 1] pixels i and i + 1.
  for (int i = 1; i < width; ++i) {
    const std::uint8_t* left = in + 4 * (i - 1);
    std::uint8_t* o = out + 8 * i - 4;
    for (int c = 0; c < 4; ++c) {
      const auto a = static_cast<std::uint16_t>(left[c]);
      const auto b = static_cast<std::uint16_t>(left[4 + c]);
      o[c] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(3 * a + b) >> 2);
      o[4 + c] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a + 3 * b) >> 2);
    }
  }
}

}  // namespace

QImage rgbFrom420(const Planes420& planes, Matrix matrix, bool fullRange) {
  const int w = planes.size.width();
  const int h = planes.size.height();
  if (w <= 0 || h <= 0 || planes.y == nullptr || planes.u == nullptr || planes.v == nullptr) return {};
  QImage out(planes.size, QImage::Format_RGB32);
  if (out.isNull()) return {};
  const Coefficients k = coefficientsOf(matrix, fullRange);
  const int step = planes.chromaStep;
  // The chroma terms of one chroma row, spread to every pixel of the two luma rows it serves, so
  // the per-pixel loop is plain arithmetic the compiler can vectorise.
  std::vector<int> rTerm(static_cast<std::size_t>(w));
  std::vector<int> gTerm(static_cast<std::size_t>(w));
  std::vector<int> bTerm(static_cast<std::size_t>(w));
  auto* const outBits = out.bits();
  const qsizetype outStride = out.bytesPerLine();
  for (int y = 0; y < h; ++y) {
    if (y % 2 == 0) {
      const std::ptrdiff_t chromaRow = static_cast<std::ptrdiff_t>(y / 2) * planes.chromaStride;
      const std::uint8_t* u = planes.u + chromaRow;
      const std::uint8_t* v = planes.v + chromaRow;
      int* rt = rTerm.data();
      int* gt = gTerm.data();
      int* bt = bTerm.data();
      for (int x = 0; x < w; x += 2) {
        const int d = u[(x >> 1) * step] - 128;
        const int e = v[(x >> 1) * step] - 128;
        const int r = k.rv * e + 128;
        const int g = -k.gu * d - k.gv * e + 128;
        const int b = k.bu * d + 128;
        rt[x] = r;
        gt[x] = g;
        bt[x] = b;
        if (x + 1 < w) {
          rt[x + 1] = r;
          gt[x + 1] = g;
          bt[x + 1] = b;
        }
      }
    }
    const std::uint8_t* luma = planes.y + static_cast<std::ptrdiff_t>(y) * planes.yStride;
    auto* line = reinterpret_cast<std::uint32_t*>(outBits + static_cast<std::ptrdiff_t>(y) * outStride);
    const int* rt = rTerm.data();
    const int* gt = gTerm.data();
    const int* bt = bTerm.data();
    for (int x = 0; x < w; ++x) {
      const int c = k.yGain * (luma[x] - k.yOffset);
      line[x] = 0xFF000000u | (toByte(c + rt[x]) << 16) | (toByte(c + gt[x]) << 8) | toByte(c + bt[x]);
    }
  }
  return out;
}

QImage coverScaled(const QImage& source, QSize target) {
  QImage out;
  coverScaleInto(source, target, out);
  return out;
}

void coverScaleInto(const QImage& source, QSize target, QImage& out) {
  if (source.isNull() || target.isEmpty()) {
    out = QImage();
    return;
  }
  if (source.size() == target) {
    out = source;
    return;
  }
  QImage src = source;
  if (src.format() != QImage::Format_RGB32 && src.format() != QImage::Format_ARGB32_Premultiplied)
    src = src.convertToFormat(src.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  const int sw = src.width();
  const int sh = src.height();
  const double scale = std::max(static_cast<double>(target.width()) / sw, static_cast<double>(target.height()) / sh);
  const double cropW = target.width() / scale;
  const double cropH = target.height() / scale;
  const Taps xs = tapsFor(target.width(), (sw - cropW) / 2, cropW, sw);
  const Taps ys = tapsFor(target.height(), (sh - cropH) / 2, cropH, sh);

  if (out.size() != target || out.format() != src.format() || !out.isDetached()) out = QImage(target, src.format());
  if (out.isNull()) return;
  const int tw = target.width();
  // Each source row is scaled across once (into one of two rows kept for the pair in use); each
  // target row is then the blend of the pair's two scaled rows.
  std::vector<std::uint32_t> across[2] = {std::vector<std::uint32_t>(static_cast<std::size_t>(tw)),
                                          std::vector<std::uint32_t>(static_cast<std::size_t>(tw))};
  int acrossRow[2] = {-1, -1};
  // Exactly twice as wide (a 960-pixel clip on a 1920-pixel screen): the taps fall a quarter
  // pixel either side of each source pixel, which a fixed-weight loop does faster.
  const bool doubled = tw == 2 * sw;
  // Per byte of a target row: the weights of the left and the right tap, and the two taps
  // gathered from the source row; the blend is then a plain loop the compiler vectorises.
  const auto bytesPerRow = static_cast<std::size_t>(tw) * 4;
  std::vector<std::uint16_t> rightWeight(bytesPerRow);
  std::vector<std::uint16_t> leftWeight(bytesPerRow);
  for (std::size_t i = 0; i < bytesPerRow; ++i) {
    rightWeight[i] = static_cast<std::uint16_t>(xs.weight[i / 4]);
    leftWeight[i] = static_cast<std::uint16_t>(256 - xs.weight[i / 4]);
  }
  std::vector<std::uint32_t> lefts(static_cast<std::size_t>(tw));
  std::vector<std::uint32_t> rights(static_cast<std::size_t>(tw));
  auto scaledRow = [&](int sourceRow) -> const std::uint32_t* {
    for (int i = 0; i < 2; ++i)
      if (acrossRow[i] == sourceRow) return across[i].data();
    // Replace the row the pair no longer needs (the one above the new row).
    const int slot = acrossRow[0] == sourceRow - 1 ? 1 : 0;
    acrossRow[slot] = sourceRow;
    std::uint32_t* dst = across[slot].data();
    const auto* row = reinterpret_cast<const std::uint32_t*>(src.constScanLine(sourceRow));
    if (doubled) {
      doubleAcross(reinterpret_cast<const std::uint8_t*>(row), sw, reinterpret_cast<std::uint8_t*>(dst));
      return dst;
    }
    const int* index = xs.index.data();
    const int last = sw - 1;
    std::uint32_t* l = lefts.data();
    std::uint32_t* r = rights.data();
    for (int x = 0; x < tw; ++x) {
      const int i = index[x];
      l[x] = row[i];
      r[x] = row[std::min(i + 1, last)];
    }
    const auto* lb = reinterpret_cast<const std::uint8_t*>(l);
    const auto* rb = reinterpret_cast<const std::uint8_t*>(r);
    const std::uint16_t* lw = leftWeight.data();
    const std::uint16_t* rw = rightWeight.data();
    auto* o = reinterpret_cast<std::uint8_t*>(dst);
    for (std::size_t i = 0; i < bytesPerRow; ++i)
      o[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(lb[i] * lw[i] + rb[i] * rw[i]) >> 8);
    return dst;
  };
  auto* const outBits = out.bits();
  const qsizetype outStride = out.bytesPerLine();
  for (int y = 0; y < target.height(); ++y) {
    const int at = ys.index[static_cast<std::size_t>(y)];
    const auto wy = static_cast<std::uint32_t>(ys.weight[static_cast<std::size_t>(y)]);
    auto* line = reinterpret_cast<std::uint32_t*>(outBits + static_cast<std::ptrdiff_t>(y) * outStride);
    const std::uint32_t* upper = scaledRow(at);
    if (wy == 0) {
      std::copy(upper, upper + tw, line);
      continue;
    }
    const std::uint32_t* lower = scaledRow(at + 1);
    // Byte by byte in 16-bit arithmetic (a × (256 − w) + b × w never exceeds 0xFF00).
    const auto* a = reinterpret_cast<const std::uint8_t*>(upper);
    const auto* b = reinterpret_cast<const std::uint8_t*>(lower);
    auto* o = reinterpret_cast<std::uint8_t*>(line);
    const auto w16 = static_cast<std::uint16_t>(wy);
    const auto iw16 = static_cast<std::uint16_t>(256 - wy);
    for (int i = 0; i < tw * 4; ++i)
      o[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[i] * iw16 + b[i] * w16) >> 8);
  }
}

}  // namespace pelu::videopixels
