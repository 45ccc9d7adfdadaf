/*
 * Renders drawing commands into an image sized in device pixels, then scales that image back into
 * the target's coordinates. An existing painter marks the layer as open: begin() creates it and
 * records the area, pixel size and scale, which tint(), maskRounded() and end() reuse. Without an
 * open layer, those three return at once.
 */
#include "ui/painters/offscreen_layer.h"

#include <QPaintDevice>
#include <QPainterPath>
#include <cmath>

namespace pelu {

OffscreenLayer::~OffscreenLayer() {
  if (painter_) painter_->end();
}

QPainter& OffscreenLayer::begin(const QPainter& target, const QRectF& rect) {
  // A layer left open must release the image before the code below may replace it.
  if (painter_) painter_->end();
  painter_.reset();
  const double dpr = target.device() != nullptr ? target.device()->devicePixelRatioF() : 1.0;
  const QTransform& t = target.worldTransform();
  // The square root of the area factor gives one scale for both axes: 2 x 3 becomes about 2.45, a
  // pure rotation 1.
  const double worldScale = std::sqrt(std::abs(t.determinant()));
  scale_ = std::max(0.01, dpr * (worldScale > 0 ? worldScale : 1.0));
  rect_ = rect;
  pixels_ = QSize(std::max(1, static_cast<int>(std::ceil(rect.width() * scale_))),
                  std::max(1, static_cast<int>(std::ceil(rect.height() * scale_))));
  // Each side grows separately: a 100 x 50 buffer asked for 80 x 60 becomes 100 x 60.
  if (buffer_.width() < pixels_.width() || buffer_.height() < pixels_.height()) {
    buffer_ = QImage(pixels_.expandedTo(buffer_.size()), QImage::Format_ARGB32_Premultiplied);
  }
  painter_ = std::make_unique<QPainter>(&buffer_);
  // Source mode overwrites old pixels; blending transparent over them would change nothing.
  painter_->setCompositionMode(QPainter::CompositionMode_Source);
  painter_->fillRect(QRect(QPoint(0, 0), pixels_), Qt::transparent);
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->setClipRect(QRect(QPoint(0, 0), pixels_));
  painter_->setRenderHints(target.renderHints());
  painter_->scale(scale_, scale_);
  painter_->translate(-rect.topLeft());
  return *painter_;
}

void OffscreenLayer::tint(const QColor& color) {
  if (!painter_) return;
  painter_->save();
  painter_->resetTransform();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter_->fillRect(QRect(QPoint(0, 0), pixels_), color);
  painter_->restore();
}

void OffscreenLayer::maskRounded(const QRectF& rect, double radius) {
  if (!painter_) return;
  painter_->save();
  painter_->setRenderHint(QPainter::Antialiasing, true);
  // Clear what lies outside the rounded rectangle; anti-aliased edge pixels keep their share.
  painter_->setCompositionMode(QPainter::CompositionMode_DestinationOut);
  QPainterPath outside;
  // The extra unit keeps the outer path's own edge off the layer.
  outside.addRect(rect_.united(rect).adjusted(-1, -1, 1, 1));
  QPainterPath inside;
  inside.addRoundedRect(rect, radius, radius);
  painter_->fillPath(outside.subtracted(inside), Qt::black);
  painter_->restore();
}

void OffscreenLayer::end(QPainter& target, double opacity) {
  if (!painter_) return;
  painter_->end();
  painter_.reset();
  if (opacity <= 0) return;
  target.save();
  target.setOpacity(target.opacity() * std::min(1.0, opacity));
  const QRectF source(0, 0, pixels_.width(), pixels_.height());
  // Uses the rounded-up pixel size, so 15.3 pixels stored as 16 are not squeezed.
  const QRectF dest(rect_.topLeft(), QSizeF(pixels_.width() / scale_, pixels_.height() / scale_));
  target.drawImage(dest, buffer_, source);
  target.restore();
}

}  // namespace pelu
