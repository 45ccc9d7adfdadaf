/*
 * Paints the box and its text at full strength into an off-screen image the size of the widget,
 * then draws that image once at the wanted opacity.
 */
#include "ui/widgets/faded_sticker_label.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "ui/theme/pelu_text.h"

namespace pelu {

void paintFadedStickerLabel(QWidget* widget, double opacity, const StickerDecoration& decoration,
                            const QPointF& padding, const QString& text, const PeluTextStyle& style,
                            const QColor& textColor) {
  if (opacity <= 0) return;
  const double dpr = widget->devicePixelRatioF();
  // The image is sized in device pixels, so 100 × 30 at ratio 2 makes 200 × 60; setting the ratio
  // below lets the painting go on in widget coordinates.
  QImage layer(widget->size() * dpr, QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(dpr);
  // A new QImage holds undefined pixels, so it must be cleared before anything is blended onto it.
  layer.fill(Qt::transparent);
  QPainter p(&layer);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(widget->rect());
  decoration.paint(&p, box);
  PeluText::paint(&p, box.adjusted(padding.x(), padding.y(), -padding.x(), -padding.y()), text, style, textColor,
                  Qt::AlignHCenter | Qt::AlignVCenter);
  p.end();
  QPainter out(widget);
  out.setOpacity(opacity);
  out.drawImage(QPointF(0, 0), layer);
}

}  // namespace pelu
