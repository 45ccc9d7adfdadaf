#pragma once
// Paints one cat into its box: the ground shadow (full cats), an optional 1.5 px rim in the
// outline colour around the silhouette (the dark look), and one or more frames from the sprite
// sheets, cross-faded when there are several (the first layer is always opaque under a fade).
//
// A painter is a cheap value made afresh whenever the view's inputs change. It is either driven
// by a CatController (it asks the controller for the frame of its clock's now at paint time;
// the controller's frameChanged is its repaint signal) or given fixed layers. shouldRepaint()
// tells a view whether a new painter must repaint over the previous one.
//
// CatPaintCache, kept by the view between paints, holds the reusable offscreen layers and the
// frames already scaled to device pixels (proper area-averaged downscaling, so small cats stay
// crisp; drawing a cached frame is a plain blit).

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <list>
#include <optional>
#include <vector>

#include "ui/cat/cat_atlas.h"
#include "ui/cat/cat_frames.h"
#include "ui/painters/offscreen_layer.h"

namespace pelu {

class CatController;

struct CatLayer {
  CatFrame frame;
  double opacity = 1;
  bool operator==(const CatLayer&) const = default;
};

class CatPaintCache {
 public:
  explicit CatPaintCache(int capacity = 96) : capacity_(capacity) {}
  // The part `src` of `image`, scaled to `pixels` for a device of `ratio` pixels per unit; made
  // once and kept (least recently used go).
  const QImage& scaled(const SharedImage& image, const QRectF& src, QSize pixels, double ratio = 1.0);
  // The rim of that part: its silhouette moved by +-`offset` pixels in the eight directions,
  // in `color`, on an image `margin` pixels larger on every side. Made once and kept.
  const QImage& rim(const SharedImage& image, const QRectF& src, QSize pixels, const QColor& color, int margin,
                    double offset, double ratio = 1.0);
  void clear() { entries_.clear(); }
  int size() const { return static_cast<int>(entries_.size()); }

  OffscreenLayer rimLayer;
  OffscreenLayer fade;

 private:
  struct Entry {
    const QImage* image;
    QRectF src;
    QSize pixels;
    QRgb rim;          // 0 for the picture itself, else the rim's colour
    SharedImage keep;  // holds the sheet while its cut is cached
    QImage scaled;
  };
  const QImage* find(const SharedImage& image, const QRectF& src, QSize pixels, QRgb rim, double ratio);
  const QImage& keep(Entry entry);
  int capacity_;
  std::list<Entry> entries_;
};

class CatPainter {
 public:
  CatPainter(CatVariant variant, std::vector<CatLayer> layers, std::optional<CatSheets> sheets,
             std::optional<QColor> outline, QColor shadow);
  // Driven by `controller` (not owned; it must outlive the paints).
  static CatPainter controlled(CatController* controller, std::optional<QColor> outline, QColor shadow,
                               std::optional<CatSheets> sheets);

  CatVariant variant() const { return variant_; }
  CatController* controller() const { return controller_; }
  const std::optional<CatSheets>& sheets() const { return sheets_; }
  // The controller's frame now at opacity 1, or the fixed layers.
  std::vector<CatLayer> layers() const;

  void paint(QPainter& painter, QSizeF size, CatPaintCache* cache = nullptr) const;
  bool shouldRepaint(const CatPainter& previous) const;

 private:
  void drawComposite(QPainter& p, const QRectF& box, const std::vector<CatLayer>& visible, CatPaintCache* cache) const;
  void drawFrame(QPainter& p, const QRectF& box, const CatFrame& frame, CatPaintCache* cache) const;
  void drawRim(QPainter& p, const QRectF& box, const CatFrame& frame, CatPaintCache& cache) const;

  CatVariant variant_;
  std::vector<CatLayer> layers_;
  std::optional<CatSheets> sheets_;
  std::optional<QColor> outline_;
  QColor shadow_;
  CatController* controller_ = nullptr;
};

// Draws `src` of `image` into `dst` with high-quality sampling; through the cache when given.
void drawSpritePart(QPainter& p, const SharedImage& image, const QRectF& src, const QRectF& dst, CatPaintCache* cache);

}  // namespace pelu
