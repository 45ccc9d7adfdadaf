/*
 * Holds process-wide UI settings and announces changes to them. The setters emit only when the
 * value really changes, and once watchInput() has installed the application event filter, input
 * events drive setHighlightMode() too.
 */
#include "ui/kernel/ui_environment.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace pelu {

UiEnvironment::UiEnvironment() = default;

UiEnvironment& UiEnvironment::instance() {
  static UiEnvironment* env = new UiEnvironment;
  return *env;
}

void UiEnvironment::setReducedMotion(bool on) {
  if (reducedMotion_ == on) return;
  reducedMotion_ = on;
  emit reducedMotionChanged(on);
}

void UiEnvironment::setTextScale(double scale) {
  // Written as a negation so that NaN also becomes 1.
  if (!(scale > 0)) scale = 1.0;
  if (textScale_ == scale) return;
  textScale_ = scale;
  emit textScaleChanged(scale);
}

void UiEnvironment::setHighlightMode(HighlightMode mode) {
  if (highlightMode_ == mode) return;
  highlightMode_ = mode;
  emit highlightModeChanged(mode);
}

void UiEnvironment::watchInput() {
  // Without an application nothing is marked as watched, so a later call can still install the
  // filter.
  if (watching_ || !QCoreApplication::instance()) return;
  watching_ = true;
  QCoreApplication::instance()->installEventFilter(this);
}

bool UiEnvironment::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
      setHighlightMode(HighlightMode::touch);
      break;
    case QEvent::KeyPress:
      setHighlightMode(HighlightMode::traditional);
      break;
    case QEvent::MouseButtonPress: {
      const auto* me = static_cast<QMouseEvent*>(event);
      // A mouse press synthesized from touch counts as touch; otherwise it would switch the mode
      // straight back.
      setHighlightMode(me->source() == Qt::MouseEventNotSynthesized ? HighlightMode::traditional
                                                                    : HighlightMode::touch);
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace pelu
