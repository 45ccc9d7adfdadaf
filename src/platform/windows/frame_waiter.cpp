#include "platform/windows/frame_waiter.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "platform/windows/qt_host_window_service.h"

namespace pelu {

namespace {

// Lives until the paint was seen or the limit passed, then deletes itself.
class PaintWatcher final : public QObject {
 public:
  PaintWatcher(QWidget* widget, std::chrono::milliseconds limit) : widget_(widget) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PaintWatcher::finish);
    widget->installEventFilter(this);
    timer_.start(limit);
    widget->update();
  }
  Job<void> job() const { return job_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window's repaint: its own paint, or the update request in which it repaints (the
    // window's own paint event does not come when opaque children cover it all).
    const bool repaint = event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest;
    if (!seen_ && watched == widget_.data() && repaint) {
      seen_ = true;
      // The filter runs before the paint: finish once it has been handled.
      QTimer::singleShot(0, this, &PaintWatcher::finish);
    }
    return false;
  }

 private:
  void finish() {
    if (finished_) return;
    finished_ = true;
    timer_.stop();
    if (widget_) widget_->removeEventFilter(this);
    deleteLater();
    job_.complete();
  }

  QPointer<QWidget> widget_;
  QTimer timer_;
  Job<void> job_;
  bool seen_ = false;
  bool finished_ = false;
};

}  // namespace

Job<void> waitForNextPaint(QWidget* widget, std::chrono::milliseconds limit) {
  if (widget == nullptr || !widget->isVisible()) return Job<void>::fromValue();
  auto* watcher = new PaintWatcher(widget, limit);
  return watcher->job();
}

QWidget* hostTopLevelWidget() {
  QWindow* window = QtHostWindowService::shared().window();
  if (window == nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == window) return w;
  return nullptr;
}

}  // namespace pelu
