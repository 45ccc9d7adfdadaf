#pragma once
// An offscreen layer for QPainter, which has no save-layer, colour filter or anti-aliased clip
// path of its own.
//
// begin() opens a transparent buffer over a rectangle of the target (in the target's logical
// coordinates, at its device pixel ratio) and answers a painter whose coordinates match the
// target's. Draw into it, optionally tint() what was drawn (source-in: every covered pixel
// takes the colour, keeping its coverage) or maskRounded() it (anti-aliased rounded-rectangle
// mask), then end() blits it onto the target at an opacity. The buffer is kept between paints
// and reallocated only when it must grow, so a layer held by a view costs no allocation per
// frame.
//
//   OffscreenLayer layer;                       // kept by the view
//   QPainter& lp = layer.begin(target, box);
//   lp.drawImage(...);
//   layer.tint(Qt::black);                      // optional
//   layer.end(target, 0.7);

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <memory>

namespace pelu {

class OffscreenLayer {
 public:
  OffscreenLayer() = default;
  OffscreenLayer(const OffscreenLayer&) = delete;
  OffscreenLayer& operator=(const OffscreenLayer&) = delete;
  ~OffscreenLayer();

  // Opens the layer over `rect` of `target`'s coordinates (with its current transform's scale
  // and the device pixel ratio). The previous content is cleared.
  QPainter& begin(const QPainter& target, const QRectF& rect);
  void tint(const QColor& color);
  void maskRounded(const QRectF& rect, double radius);
  // Draws the layer onto the target at `opacity` and closes it.
  void end(QPainter& target, double opacity = 1.0);

  bool isOpen() const { return painter_ != nullptr; }
  // Bytes held by the buffer (for benches).
  qsizetype bufferBytes() const { return buffer_.sizeInBytes(); }

 private:
  QImage buffer_;
  std::unique_ptr<QPainter> painter_;
  QRectF rect_;       // in the target's coordinates
  QSize pixels_;      // the used part of the buffer
  double scale_ = 1;  // buffer pixels per target unit
};

}  // namespace pelu
