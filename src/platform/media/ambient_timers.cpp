#include "platform/media/ambient_timers.h"

#include <algorithm>

#include <QPointer>
#include <QTimer>

namespace pelu {

namespace {

class QtTimer final : public AmbientTimer {
 public:
  QtTimer(std::chrono::milliseconds interval, bool single, std::function<void()> callback) : timer_(new QTimer) {
    timer_->setSingleShot(single);
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(interval);
    QObject::connect(timer_, &QTimer::timeout, timer_, [cb = std::move(callback)] {
      try {
        cb();
      } catch (...) {
        // Timer callbacks handle their own failures; nothing may escape into the event loop.
      }
    });
    timer_->start();
  }
  ~QtTimer() override {
    if (timer_) {
      timer_->stop();
      timer_->deleteLater();  // safe when destroyed from inside its own timeout
    }
  }

 private:
  QPointer<QTimer> timer_;
};

}  // namespace

std::unique_ptr<AmbientTimer> QtAmbientTimers::periodic(std::chrono::milliseconds every,
                                                         std::function<void()> callback) {
  return std::make_unique<QtTimer>(every, false, std::move(callback));
}

std::unique_ptr<AmbientTimer> QtAmbientTimers::once(std::chrono::milliseconds after, std::function<void()> callback) {
  return std::make_unique<QtTimer>(after, true, std::move(callback));
}

}  // namespace pelu
