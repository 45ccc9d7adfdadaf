#include "ui/painters/nearest_layers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

// The vector paths need GCC or Clang on x86 (function-level target attributes and a run-time CPU
// check). Not on Windows, where GCC does not align the stack for 32-byte spills.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#include <immintrin.h>
#define PELU_NEAREST_AVX2 1
#endif

namespace pelu {

namespace {

// x * a / 255 on each 8-bit channel, rounded as QPainter rounds it.
inline quint32 byteMul(quint32 x, quint32 a) {
  quint32 t = (x & 0xff00ff) * a;
  t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
  t &= 0xff00ff;
  x = ((x >> 8) & 0xff00ff) * a;
  x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
  x &= 0xff00ff00;
  return x | t;
}

// The source pixel a target centre lands on, `at` source pixels into the picture: a centre on
// the boundary of two source pixels takes the first (as QPainter's unfiltered scaling does).
inline int sampleAt(double at) { return static_cast<int>(std::ceil(at)) - 1; }

// Copies the opaque target columns [lo, hi) of a layer from its source row.
void copyColumns(quint32* out, const quint32* source, const int* column, int lo, int hi) {
  for (int i = lo; i < hi; ++i) out[i] = source[column[i]];
}

// Blends the translucent target columns [lo, hi) of a layer over `out` (source over).
void blendColumns(quint32* out, const quint32* source, const int* column, int lo, int hi) {
  for (int i = lo; i < hi; ++i) {
    const quint32 s = source[column[i]];
    out[i] = s + byteMul(out[i], 255 - (s >> 24));
  }
}

#ifdef PELU_NEAREST_AVX2
// Eight target columns from i (a multiple of 8) of a source row: where they come from at most
// eight neighbouring source columns (the picture is not scaled down there) by one load and one
// permute, from at most sixteen by two, else by a gather.
// `offset[i]` is column[i] - column[i rounded down to a multiple of 8].
__attribute__((target("avx2"))) inline __m256i gatherColumns(const quint32* source, const int* column,
                                                             const int* offset, int i, int sourceWidth) {
  const int base = column[i];
  const int span = offset[i + 7];
  if (span < 8 && base + 8 <= sourceWidth) {
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offset + i));
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + base));
    return _mm256_permutevar8x32_epi32(pixels, at);
  }
  if (span < 16 && base + 16 <= sourceWidth) {
    // Scaled down by up to two: from two loads of eight.
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offset + i));
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + base));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + base + 8));
    const __m256i fromHigh = _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7));
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, at), _mm256_permutevar8x32_epi32(high, at), fromHigh);
  }
  const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + i));
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(source), at, 4);
}

// Copies the opaque target columns [lo, hi) of a layer from its source row, eight at a time.
__attribute__((target("avx2"))) void copyColumnsAvx2(quint32* out, const quint32* source, const int* column,
                                                     const int* offset, int lo, int hi, int sourceWidth) {
  int i = lo;
  for (; i < hi && (i & 7) != 0; ++i) out[i] = source[column[i]];
  for (; i + 8 <= hi; i += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), gatherColumns(source, column, offset, i, sourceWidth));
  copyColumns(out, source, column, i, hi);
}

// d * a / 255 on 16-bit channels, rounded as byteMul() rounds it.
__attribute__((target("avx2"))) inline __m256i mulBytes(__m256i d, __m256i a, __m256i round) {
  const __m256i t = _mm256_mullo_epi16(d, a);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), round), 8);
}

// Blends the translucent target columns [lo, hi) of a layer over `out` (source over), eight at a
// time, rounding as byteMul() does.
__attribute__((target("avx2"))) void blendColumnsAvx2(quint32* out, const quint32* source, const int* column,
                                                      const int* offset, int lo, int hi, int sourceWidth) {
  int i = lo;
  for (; i < hi && (i & 7) != 0; ++i) blendColumns(out, source, column, i, i + 1);
  const __m256i round = _mm256_set1_epi16(0x80);
  const __m256i ones = _mm256_set1_epi16(-1);
  // The alpha of each pixel into every 16-bit channel of it.
  const __m256i alphaLow = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3, -1,
                                            3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
  const __m256i alphaHigh = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1, 11,
                                             -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
  const __m256i zero = _mm256_setzero_si256();
  for (; i + 8 <= hi; i += 8) {
    const __m256i s = gatherColumns(source, column, offset, i, sourceWidth);
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
    const __m256i inverse = _mm256_xor_si256(s, ones);  // 255 - alpha in the alpha bytes
    const __m256i low = mulBytes(_mm256_unpacklo_epi8(d, zero), _mm256_shuffle_epi8(inverse, alphaLow), round);
    const __m256i high = mulBytes(_mm256_unpackhi_epi8(d, zero), _mm256_shuffle_epi8(inverse, alphaHigh), round);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_add_epi8(s, _mm256_packus_epi16(low, high)));
  }
  blendColumns(out, source, column, i, hi);
}

// (3a + b) / 4 on each channel, eight pixels at a time.
__attribute__((target("avx2"))) inline __m256i threeToOne(__m256i a, __m256i b) {
  return _mm256_avg_epu8(a, _mm256_avg_epu8(a, b));
}

// One target row of the doubled picture: `v` holds the half-size row (already blended between its
// two rows) with one clamped pixel of padding at each end (v[-1], v[w]); the target columns
// [from, to) of the doubled row (from even) are written to out[from..to).
__attribute__((target("avx2"))) int doubleRowAvx2(quint32* out, const quint32* v, int from, int to) {
  int x = from;
  for (; x + 16 <= to; x += 16) {
    const int i = x / 2;
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i));
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i - 1));
    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i + 1));
    const __m256i even = threeToOne(c, l);
    const __m256i odd = threeToOne(c, r);
    const __m256i lo = _mm256_unpacklo_epi32(even, odd);
    const __m256i hi = _mm256_unpackhi_epi32(even, odd);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  return x;
}

__attribute__((target("avx2"))) void blendRowsAvx2(quint32* v, const quint32* a, const quint32* b, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + i), threeToOne(x, y));
  }
  for (; i < n; ++i) {
    const quint32 x = a[i];
    const quint32 y = b[i];
    v[i] = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const quint32 p = (x >> shift) & 0xff;
      const quint32 q = (y >> shift) & 0xff;
      v[i] |= ((p + ((p + q + 1) >> 1) + 1) >> 1) << shift;
    }
  }
}

bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// The end of the run from `x` of pixels whose alpha is `alpha` (0 or 255).
int sameAlphaUntilScalar(const quint32* line, int x, int w, quint32 alpha) {
  while (x < w && (line[x] >> 24) == alpha) ++x;
  return x;
}

#ifdef PELU_NEAREST_AVX2
__attribute__((target("avx2"))) int sameAlphaUntilAvx2(const quint32* line, int x, int w, quint32 alpha) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  const __m256i want = _mm256_set1_epi32(static_cast<int>(alpha << 24));
  for (; x + 8 <= w; x += 8) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + x));
    const __m256i same = _mm256_cmpeq_epi32(_mm256_and_si256(pixels, mask), want);
    if (_mm256_movemask_epi8(same) != -1) break;
  }
  return sameAlphaUntilScalar(line, x, w, alpha);
}
#endif

int sameAlphaUntil(const quint32* line, int x, int w, quint32 alpha) {
#ifdef PELU_NEAREST_AVX2
  if (hasAvx2()) return sameAlphaUntilAvx2(line, x, w, alpha);
#endif
  return sameAlphaUntilScalar(line, x, w, alpha);
}

// One layer made ready for a call: its target columns and rows and the source column of each
// target column.
struct Placed {
  const LayerRuns* runs = nullptr;
  int x0 = 0, x1 = 0;  // target columns [x0, x1)
  int y0 = 0, y1 = 0;  // target rows [y0, y1)
  double top = 0;
  double rowStep = 0;  // source rows per target row
  int sourceHeight = 0;
  bool unit = false;             // one source column per target column, in step
  std::vector<int> column;       // source column of target column x0 + i
  std::vector<int> firstColumn;  // first target column (from x0) whose source column is >= c, for
                                 // c from column.front() to column.back() + 1
  int firstAt(int c) const {
    const int from = column.front();
    const int at = std::clamp(c, from, column.back() + 1) - from;
    return firstColumn[static_cast<std::size_t>(at)];
  }
  std::vector<int> offset;  // column[i] - column[i rounded down to a multiple of 8]
  int sourceRow(int y) const {
    const int r = sampleAt((y + 0.5 - top) * rowStep);
    return std::clamp(r, 0, sourceHeight - 1);
  }
};

// The target pixels of an edge as QPainter rounds them: the first pixel whose centre lies past it.
int firstCentreFrom(double edge) { return static_cast<int>(std::floor(edge + 0.5)); }

// (3a + b) / 4 on each channel, rounded as two rounded halvings.
inline quint32 threeToOne(quint32 a, quint32 b) {
  quint32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const quint32 p = (a >> shift) & 0xff;
    const quint32 q = (b >> shift) & 0xff;
    out |= ((p + ((p + q + 1) >> 1) + 1) >> 1) << shift;
  }
  return out;
}

}  // namespace

void drawDoubled(QImage& target, const QRect& clip, const QImage& half, QPoint origin) {
  const int w = half.width();
  const int h = half.height();
  const QRect area = clip & target.rect() & QRect(origin, QSize(2 * w, 2 * h));
  if (area.isEmpty()) return;
  // The half-size row blended between its two rows, with a clamped pixel at each end.
  std::vector<quint32> padded(static_cast<std::size_t>(w) + 2 + 16);
  quint32* v = padded.data() + 1;
#ifdef PELU_NEAREST_AVX2
  const bool avx2 = hasAvx2();
#endif
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const int Y = y - origin.y();
    const int j = Y / 2;
    const int other = std::clamp(Y % 2 == 0 ? j - 1 : j + 1, 0, h - 1);
    const auto* a = reinterpret_cast<const quint32*>(half.constScanLine(j));
    const auto* b = reinterpret_cast<const quint32*>(half.constScanLine(other));
    // Only the half-size columns this row needs (one more each side).
    const int i0 = std::max(0, (area.left() - origin.x()) / 2 - 1);
    const int i1 = std::min(w, (area.right() - origin.x()) / 2 + 2);
#ifdef PELU_NEAREST_AVX2
    if (avx2)
      blendRowsAvx2(v + i0, a + i0, b + i0, i1 - i0);
    else
#endif
      for (int i = i0; i < i1; ++i) v[i] = threeToOne(a[i], b[i]);
    v[-1] = v[0];
    v[w] = v[w - 1];
    auto* line = reinterpret_cast<quint32*>(target.scanLine(y)) + origin.x();
    int x = area.left() - origin.x();
    const int end = area.right() + 1 - origin.x();
    const auto one = [&](int X) {
      const int i = X / 2;
      line[X] = threeToOne(v[i], X % 2 == 0 ? v[i - 1] : v[i + 1]);
    };
    if (x % 2 != 0) one(x++);
#ifdef PELU_NEAREST_AVX2
    // The vector loop reads v up to i + 8 < w + 1: keep it off the last pixels.
    if (avx2) x = doubleRowAvx2(line, v, x, std::max(x, std::min(end, 2 * (w - 8))));
#endif
    for (; x < end; ++x) one(x);
  }
}

LayerRuns::LayerRuns(const QImage& image) {
  if (image.isNull()) return;
  image_ = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32
               ? image
               : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = image_.width();
  const int h = image_.height();
  const bool opaqueFormat = image_.format() == QImage::Format_RGB32;
  rowStart_.reserve(static_cast<std::size_t>(h) + 1);
  visibleFrom_ = h;
  opaqueFrom_ = h;
  std::vector<bool> opaqueRow(static_cast<std::size_t>(h), false);
  for (int y = 0; y < h; ++y) {
    rowStart_.push_back(static_cast<int>(runs_.size()));
    const auto* line = reinterpret_cast<const quint32*>(image_.constScanLine(y));
    int x = 0;
    while (x < w) {
      const quint32 a = opaqueFormat ? 255 : line[x] >> 24;
      int end = x + 1;
      if (a == 0) {
        end = sameAlphaUntil(line, end, w, 0);
      } else if (a == 255) {
        end = opaqueFormat ? w : sameAlphaUntil(line, end, w, 255);
        runs_.push_back({x, end, true});
      } else {
        while (end < w && (line[end] >> 24) != 0 && (line[end] >> 24) != 255) ++end;
        runs_.push_back({x, end, false});
      }
      x = end;
    }
    const int first = rowStart_.back();
    const int count = static_cast<int>(runs_.size()) - first;
    if (count > 0 && visibleFrom_ == h) visibleFrom_ = y;
    opaqueRow[static_cast<std::size_t>(y)] =
        count == 1 && runs_[first].opaque && runs_[first].begin == 0 && runs_[first].end == w;
  }
  rowStart_.push_back(static_cast<int>(runs_.size()));
  while (opaqueFrom_ > 0 && opaqueRow[static_cast<std::size_t>(opaqueFrom_ - 1)]) --opaqueFrom_;
}

namespace {

// Places a layer in `area`: its target columns and rows and its column tables. None when it
// covers no pixel there.
std::optional<Placed> place(const NearestLayer& layer, const QRect& area) {
  const LayerRuns* runs = layer.runs;
  const QRectF& r = layer.rect;
  if (runs == nullptr || runs->isNull() || !(r.width() > 0) || !(r.height() > 0)) return std::nullopt;
  Placed p;
  p.runs = runs;
  p.x0 = std::max(area.left(), firstCentreFrom(r.left()));
  p.x1 = std::min(area.right() + 1, firstCentreFrom(r.right()));
  p.y0 = std::max({area.top(), firstCentreFrom(r.top()), layer.fromRow});
  p.y1 = std::min({area.bottom() + 1, firstCentreFrom(r.bottom()), layer.toRow});
  if (p.x0 >= p.x1 || p.y0 >= p.y1) return std::nullopt;
  const int w = runs->width();
  p.top = r.top();
  p.rowStep = runs->height() / r.height();
  p.sourceHeight = runs->height();
  const double columnStep = w / r.width();
  const int n = p.x1 - p.x0;
  p.column.resize(static_cast<std::size_t>(n));
  for (int x = p.x0; x < p.x1; ++x) {
    const int c = sampleAt((x + 0.5 - r.left()) * columnStep);
    p.column[static_cast<std::size_t>(x - p.x0)] = std::clamp(c, 0, w - 1);
  }
  const int from = p.column.front();
  p.firstColumn.assign(static_cast<std::size_t>(p.column.back() - from) + 2, n);
  for (int i = 0, c = from; i < n; ++i)
    while (c <= p.column[static_cast<std::size_t>(i)]) p.firstColumn[static_cast<std::size_t>(c++ - from)] = i;
  p.unit = p.column.back() - p.column.front() == n - 1;
  p.offset.resize(p.column.size());
  for (std::size_t i = 0; i < p.column.size(); ++i) p.offset[i] = p.column[i] - p.column[i & ~std::size_t{7}];
  return p;
}

// Target columns [lo, hi).
struct Span {
  int lo;
  int hi;
};

// The target columns of a row a set of layers covers opaquely: sorted, apart and not touching.
class Cover {
 public:
  void clear() { spans_.clear(); }
  bool covers(int lo, int hi) const { return spans_.size() == 1 && spans_.front().lo <= lo && spans_.front().hi >= hi; }
  // Adds `opaque`: non-empty spans, sorted.
  void add(std::span<const Span> opaque) {
    if (opaque.empty()) return;
    merged_.clear();
    std::size_t k = 0;
    const auto push = [&](Span s) {
      if (!merged_.empty() && s.lo <= merged_.back().hi)
        merged_.back().hi = std::max(merged_.back().hi, s.hi);
      else
        merged_.push_back(s);
    };
    for (const Span& s : opaque) {
      for (; k < spans_.size() && spans_[k].lo <= s.lo; ++k) push(spans_[k]);
      push(s);
    }
    for (; k < spans_.size(); ++k) push(spans_[k]);
    spans_.swap(merged_);
  }
  // Calls `piece(lo, hi)` for each part of [lo, hi) no span covers.
  template <typename Piece>
  void uncovered(int lo, int hi, Piece piece) const {
    // The first span that ends past lo.
    auto it = std::upper_bound(spans_.begin(), spans_.end(), lo, [](int x, const Span& s) { return x < s.hi; });
    for (; lo < hi && it != spans_.end() && it->lo < hi; ++it) {
      if (it->lo > lo) piece(lo, it->lo);
      lo = std::max(lo, it->hi);
    }
    if (lo < hi) piece(lo, hi);
  }

 private:
  std::vector<Span> spans_;
  std::vector<Span> merged_;
};

}  // namespace

void drawNearest(QImage& target, const QRect& clip, std::span<const NearestLayer> layers, bool clear) {
  const QRect area = clip & target.rect();
  if (area.isEmpty()) return;
  std::vector<Placed> placed;
  placed.reserve(layers.size());
  int rowsFrom = area.bottom() + 1;
  int rowsTo = area.top();
  for (const NearestLayer& layer : layers) {
    std::optional<Placed> p = place(layer, area);
    if (!p) continue;
    rowsFrom = std::min(rowsFrom, p->y0);
    rowsTo = std::max(rowsTo, p->y1);
    placed.push_back(std::move(*p));
  }
  if (clear) {
    rowsFrom = area.top();
    rowsTo = area.bottom() + 1;
  }
#ifdef PELU_NEAREST_AVX2
  const bool avx2 = hasAvx2();
#endif
  // The pieces of one row to draw: the parts of each layer's runs that nothing in front of it
  // covers. Each layer's pieces are pieces[range[i].first, range[i].second).
  struct Piece {
    int lo;
    int hi;
    bool opaque;
  };
  std::vector<Piece> pieces;
  std::vector<std::pair<std::size_t, std::size_t>> range(placed.size());
  Cover cover;
  std::vector<Span> opaque;  // one layer's opaque spans on the row
  const int left = area.left();
  const int right = area.right() + 1;
  // A row is composed in a buffer that stays in the cache, then stored once.
  std::vector<quint32> buffer(static_cast<std::size_t>(right - left));
  for (int y = rowsFrom; y < rowsTo; ++y) {
    // From the front layer back: the parts of each layer's runs not covered by those in front.
    cover.clear();
    pieces.clear();
    std::fill(range.begin(), range.end(), std::pair<std::size_t, std::size_t>{0, 0});
    for (std::size_t i = placed.size(); i-- > 0;) {
      const Placed& p = placed[i];
      if (y < p.y0 || y >= p.y1) continue;
      if (cover.covers(left, right)) break;
      range[i].first = pieces.size();
      opaque.clear();
      for (const LayerRuns::Run& run : p.runs->runsOf(p.sourceRow(y))) {
        const int lo = p.x0 + p.firstAt(run.begin);
        const int hi = p.x0 + p.firstAt(run.end);
        if (lo >= hi) continue;
        cover.uncovered(lo, hi, [&](int a, int b) { pieces.push_back({a, b, run.opaque}); });
        if (run.opaque) opaque.push_back({lo, hi});
      }
      range[i].second = pieces.size();
      cover.add(opaque);
    }
    if (pieces.empty() && !clear) continue;
    auto* line = reinterpret_cast<quint32*>(target.scanLine(y)) + left;
    quint32* row = buffer.data();
    // What no opaque piece covers starts as the target's pixels, or cleared.
    cover.uncovered(left, right, [&](int a, int b) {
      if (clear)
        std::fill(row + (a - left), row + (b - left), 0u);
      else
        std::copy(line + (a - left), line + (b - left), row + (a - left));
    });
    // Back to front.
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const auto [from, to] = range[i];
      if (from == to) continue;
      const Placed& p = placed[i];
      const quint32* source = p.runs->line(p.sourceRow(y));
      // Target column x of the layer is index x - x0 of its tables.
      quint32* out = row + (p.x0 - left);
      const int* column = p.column.data();
      const int* offset = p.offset.data();
      const int width = p.runs->width();
      for (std::size_t k = from; k < to; ++k) {
        const int lo = pieces[k].lo - p.x0;
        const int hi = pieces[k].hi - p.x0;
        if (pieces[k].opaque) {
          if (p.unit) std::memcpy(out + lo, source + column[lo], static_cast<std::size_t>(hi - lo) * sizeof(quint32));
#ifdef PELU_NEAREST_AVX2
          else if (avx2)
            copyColumnsAvx2(out, source, column, offset, lo, hi, width);
#endif
          else
            copyColumns(out, source, column, lo, hi);
        } else {
#ifdef PELU_NEAREST_AVX2
          if (avx2) {
            blendColumnsAvx2(out, source, column, offset, lo, hi, width);
            continue;
          }
#endif
          blendColumns(out, source, column, lo, hi);
        }
      }
    }
    std::memcpy(line, row, static_cast<std::size_t>(right - left) * sizeof(quint32));
  }
}

}  // namespace pelu
