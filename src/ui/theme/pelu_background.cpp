/*
 * Paints the background colour of the tokens in force for this widget and lets one child fill it,
 * deleting the former child when another is set.
 */
#include "ui/theme/pelu_background.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/theme/pelu_tokens.h"

namespace pelu {

PeluBackground::PeluBackground(QWidget* child, QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the area first, so paintEvent has to cover the whole exposed rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  if (child) setChild(child);
}

void PeluBackground::setChild(QWidget* child) {
  if (child_) {
    layout()->removeWidget(child_);
    child_->deleteLater();
  }
  child_ = child;
  if (child_) layout()->addWidget(child_);
}

void PeluBackground::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), PeluTokens::of(this).background);
}

}  // namespace pelu
