#pragma once
// Follows the graphics effects of the views around a widget, for views that paint opaque only
// while no effect around them needs the background under them (the break's fades).

#include <QGraphicsEffect>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace pelu {

class AncestorEffects {
 public:
  // Whether a view around `widget` draws through an enabled graphics effect. Each effect found
  // is followed from then on: `onChange` runs (in `widget`'s context) whenever it is enabled or
  // disabled, so one enabled while nothing else changes is still seen at once.
  bool anyEnabled(QWidget* widget, const std::function<void()>& onChange) {
    bool any = false;
    for (const QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
      QGraphicsEffect* effect = w->graphicsEffect();
      if (effect == nullptr) continue;
      if (!watched_.contains(effect)) {
        watched_.removeAll(nullptr);
        watched_.push_back(effect);
        QObject::connect(effect, &QGraphicsEffect::enabledChanged, widget, onChange);
      }
      any = any || effect->isEnabled();
    }
    return any;
  }

 private:
  QList<QPointer<QGraphicsEffect>> watched_;
};

}  // namespace pelu
