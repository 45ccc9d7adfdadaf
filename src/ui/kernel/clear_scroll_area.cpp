/*
 * Builds a scroll area with its frame, background fills and horizontal bar turned off; the area
 * and its viewport are separate widgets, so both need the fill disabled and the transparent
 * palette.
 */
#include "ui/kernel/clear_scroll_area.h"

#include <QPalette>
#include <QScrollArea>

namespace pelu {

QScrollArea* clearScrollArea(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  QPalette clear = scroll->palette();
  clear.setColor(QPalette::Window, Qt::transparent);
  clear.setColor(QPalette::Base, Qt::transparent);
  scroll->setPalette(clear);
  scroll->viewport()->setPalette(clear);
  return scroll;
}

}  // namespace pelu
