#pragma once
// Shared pieces of the cat tests: a decoder the test completes by hand, and sheets painted in
// flat colours so painters can be checked at a few pixels.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <deque>
#include <memory>
#include <utility>

#include "ui/cat/cat_atlas.h"

namespace pelu::testing {

// Records every decode asked for; the test completes or fails them.
struct FakeSheetDecoder {
  struct Call {
    CatSheet sheet;
    CatTier tier;
    Job<SharedImage> job;
  };
  std::deque<Call> calls;

  CatAtlas::Decoder decoder() {
    return [this](CatSheet sheet, CatTier tier) {
      Job<SharedImage> job;
      calls.push_back(Call{sheet, tier, job});
      return job;
    };
  }
  int count(CatSheet sheet, CatTier tier) const {
    int n = 0;
    for (const Call& c : calls) n += (c.sheet == sheet && c.tier == tier) ? 1 : 0;
    return n;
  }
};

// A sheet at `scale` whose every picture cell is filled with `color` (opaque), the gaps
// transparent. With insetX the fill leaves that many design units clear left and right.
inline SharedImage flatSheet(CatSheet sheet, double scale, QColor color, double insetX = 0) {
  const CatSheetLayout& layout = CatSheetLayout::of(sheet);
  const QSize size = (layout.size() * scale).toSize();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  for (int slot = 0; slot < layout.frames; ++slot)
    p.fillRect(layout.slotRect(slot, scale).adjusted(insetX * scale, 0, -insetX * scale, 0), color);
  p.end();
  return std::make_shared<const QImage>(std::move(image));
}

// A tiny stand-in image (the atlas only checks that it is not null).
inline SharedImage tinyImage() {
  QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::red);
  return std::make_shared<const QImage>(std::move(image));
}

}  // namespace pelu::testing
