#include "ui/screens/common/screen_scroll.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/kernel/ui_environment.h"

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
  // A new text size changes every control's size: their cached size hints are dropped and the
  // column is laid out again (controls that follow the size themselves do no harm).
  connect(&UiEnvironment::instance(), &UiEnvironment::textScaleChanged, this, [this] {
    for (QWidget* w : content_->findChildren<QWidget*>()) w->updateGeometry();
    column_->invalidate();
    content_->updateGeometry();
  });
}

void ScreenScroll::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  fit();
}

void ScreenScroll::fit() {
  if (fillHeight_) content_->setMinimumHeight(viewport()->height());
}

}  // namespace pelu
