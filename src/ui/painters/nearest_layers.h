#pragma once
// Unfiltered (nearest-neighbour) drawing of premultiplied layer pictures into a 32-bit picture,
// for scenes whose layers change scale every frame.
//
// LayerRuns reads a picture once into a table of its runs per row: transparent runs are dropped,
// opaque ones are copied and translucent ones blended (source over). drawNearest() then draws a
// stack of layers row by row (every layer of one target row before the next row, so the row
// stays in the cache) through a column table made once per layer and call: a layer costs only
// the pixels it covers, and its clear parts cost nothing.
//
// Sampling as QPainter's unfiltered scaling samples: the target pixel (x, y) whose centre lies
// inside a layer's target rectangle R (edges rounded to whole pixels) takes the source pixel
// (ceil((x + 0.5 - R.left) * w / R.width) - 1, ceil((y + 0.5 - R.top) * h / R.height) - 1) of a
// w x h picture, clamped to it. Blending rounds as QPainter's source-over does.

#include <QImage>
#include <QRect>
#include <QRectF>
#include <span>
#include <vector>

namespace pelu {

class LayerRuns;

struct NearestLayer {
  const LayerRuns* runs = nullptr;
  QRectF rect;      // where the whole picture lands, in target pixels
  int fromRow = 0;  // the target rows drawn: [fromRow, toRow), within the clip
  int toRow = 0;
};

// Draws `layers` in order (back to front) over `target` (premultiplied ARGB32, or RGB32 when
// every pixel drawn ends up opaque) inside `clip`. A pixel that an opaque pixel of a layer in
// front covers is not drawn at all, and each target row is composed in a buffer, then stored
// once. With `clear` set, the pixels of the clip that no opaque pixel covers are first cleared
// to transparent.
void drawNearest(QImage& target, const QRect& clip, std::span<const NearestLayer> layers, bool clear = false);

// Draws `half` (opaque pixels) at twice its size with bilinear filtering into `target` (premultiplied
// ARGB32 or RGB32): its pixel (i, j) covers the target pixels from origin + (2i, 2j), two by two,
// and every target pixel takes the blend of the half-size pixels around its centre (weights 3/4
// and 1/4 each way, edges clamped). Only the target pixels inside `clip` and the doubled picture
// are written; they are replaced, not blended.
void drawDoubled(QImage& target, const QRect& clip, const QImage& half, QPoint origin);

class LayerRuns {
 public:
  LayerRuns() = default;
  // Any format; a picture that is neither premultiplied ARGB32 nor RGB32 is converted once.
  explicit LayerRuns(const QImage& image);

  bool isNull() const { return image_.isNull(); }
  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  // The first row with any coverage (the height when there is none).
  int visibleFrom() const { return visibleFrom_; }
  // The first row from which every row is fully opaque across the picture (the height when
  // there is none).
  int opaqueFrom() const { return opaqueFrom_; }

  // A run of row pixels with coverage: columns [begin, end), all opaque or all translucent.
  struct Run {
    int begin;
    int end;
    bool opaque;
  };
  std::span<const Run> runsOf(int y) const {
    const auto first = static_cast<std::size_t>(rowStart_[static_cast<std::size_t>(y)]);
    const auto last = static_cast<std::size_t>(rowStart_[static_cast<std::size_t>(y) + 1]);
    return std::span(runs_).subspan(first, last - first);
  }
  const quint32* line(int y) const { return reinterpret_cast<const quint32*>(image_.constScanLine(y)); }

 private:
  QImage image_;
  std::vector<Run> runs_;
  std::vector<int> rowStart_;  // each row's first run; one more entry than rows
  int visibleFrom_ = 0;
  int opaqueFrom_ = 0;
};

}  // namespace pelu
