#include "ui/screens/common/screen_scroll.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace pelu {

ScreenScroll::ScreenScroll(const QMargins& margins, bool fillHeight, QWidget* parent)
    : QScrollArea(parent), fillHeight_(fillHeight) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidgetResizable(true);
  // The window's background shows through.
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  content_ = new QWidget;
  content_->setAutoFillBackground(false);
  column_ = new QVBoxLayout(content_);
  column_->setContentsMargins(margins);
  column_->setSpacing(0);
  setWidget(content_);
}

void ScreenScroll::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  fit();
}

void ScreenScroll::fit() {
  if (fillHeight_) content_->setMinimumHeight(viewport()->height());
}

}  // namespace pelu
